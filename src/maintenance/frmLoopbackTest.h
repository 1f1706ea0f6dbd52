#pragma once
// "Loopback Test": checks a serial port and the RS-232 cable or interface board on it by echo.
// With a jumper between the two lower terminals of the interface board (where the sensor's
// yellow and grey wires go), every byte sent comes straight back: Test sends 250 random bytes
// one at a time at each of the sensors' five baud rates and compares every echo. A port that
// passes a rate becomes the program's preferred COM port. The status line is the only report.
//
// Opened modally while no sensor is connected; no close box, Close is the way out. While a test
// runs, Test and Change are disabled and Close stops the test at its next byte, then closes.
#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

class frmLoopbackTest : public QDialog {
    Q_OBJECT
public:
    explicit frmLoopbackTest(QWidget* parent = nullptr);
    ~frmLoopbackTest() override;

    // The connection dialog's call-back in its loopback mode: the port to test.
    void ComPortInfo(short port);

    void cmdSelectPort_Click();
    void cmdTest_Click();
    void cmdCancel_Click();
    void timBlink_Timer();

    // The instructions, lines joined by CR LF.
    static QString Description();
    // The drawing of the test circuit.
    static QPixmap CircuitPicture();

    // Uniform numbers in [0, 1) for the test bytes; tests may set their own.
    std::function<double()> Rnd;

    bool Running() const { return m_running; }

    static constexpr int kBytesPerRate = 250;
    static constexpr int kEchoWaitMs = 20;
    static constexpr int kBlinkMs = 500;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void setStatus(const QString& text);
    void setStatusColor(const QColor& color);
    void endFailed();
    void Unload();

    QLabel* lblDesc = nullptr;
    QLabel* image11 = nullptr;
    QGroupBox* fraFoundSensor = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblComPort = nullptr;
    QPushButton* cmdSelectPort = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblStatus = nullptr;
    QTimer* timBlink = nullptr;

    short m_port = 0;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_checkingSensor = false;
    bool m_unloaded = false;
};

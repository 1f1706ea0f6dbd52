#pragma once
// "Connect Sensor - Advanced Functions": switches one sensor's serial protocol between Modbus
// and the ASCII stream (five digits and a carriage return, sent unasked). It talks to the
// sensor through gModbus directly and changes nothing else: no preference, no set-up, no
// connection of the program. The caller sets Port, SlaveID and BaudRate, then SetASCIIMode with
// what its probe found, and shows the dialog modally.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;

class frmConnectAdvanced : public QDialog {
    Q_OBJECT
public:
    explicit frmConnectAdvanced(QWidget* parent = nullptr);
    ~frmConnectAdvanced() override;

    // Set by the caller before SetASCIIMode.
    short Port = 0;       // COM port number
    short SlaveID = 1;    // Modbus address 1 to 247
    int32_t BaudRate = 0; // bit/s

    // Shows the mode text in the status line and the three values in the frame.
    void SetASCIIMode(const QString& ModeText);

    // True while a switch runs (the buttons do nothing meanwhile).
    bool Switching() const { return m_switching; }

    void cmdEnable_Click();
    void cmdDisable_Click();
    void cmdExit_Click();

    // The protocol values of register 0's low four bits.
    static constexpr int16_t kProtocolModbus = 1;
    static constexpr int16_t kProtocolAscii = 4;
    // How often the first write (of the RAM command register) is tried.
    static constexpr int kFirstWriteTries = 50;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void SwitchProtocol(int16_t protocol);
    void RunSwitch(int16_t protocol);
    void SetStatus(const QString& text);
    void SetErrorStatus();

    QLabel* lblInfo = nullptr;
    QGroupBox* fraParameters = nullptr;
    QLabel* lblPort = nullptr;
    QLabel* lblBaudRate = nullptr;
    QLabel* lblSlaveID = nullptr;
    QPushButton* cmdEnable = nullptr;
    QPushButton* cmdDisable = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblStatus = nullptr;

    // The data of the single-register requests, indexed by register (0 to 256).
    std::array<int16_t, 257> m_image{};
    bool m_switching = false;
    bool m_unloaded = false;
};

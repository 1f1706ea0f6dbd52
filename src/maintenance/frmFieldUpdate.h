#pragma once
// "Update Sensor Firmware": the wizard that updates the firmware of one sensor on a COM port.
// The user chooses the port (the connection dialog in its firmware-update mode), the sensor is
// identified through its boot loader (or its series chosen by hand in "Select Sensor"), a
// firmware file of that series is chosen from the update folder, and the transfer runs: after a
// reset broadcast, or after a power cycle the user makes (Continue). All protocol work is
// gFieldUpdate's; the wizard shows its progress and status from a 150 ms timer. Before the
// reset an identified sensor is asked again who it is; a sensor swapped in meanwhile, or a boot
// loader of another series than the one chosen, stops the update before any block is written.
//
// Opened modally while no sensor is connected; its first activation then starts Select Sensor.
// While the identification or the transfer runs, the close box and Esc do nothing (Cancel ends
// a transfer).
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

class frmFieldUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmFieldUpdate(QWidget* parent = nullptr);
    ~frmFieldUpdate() override;

    // Call-backs of the connection dialog (the chosen port) and the chooser (a series by hand).
    void ComPortInfo(short port);
    void ManualSensorSelectInfo(short productId, short hwVersion);

    void cmdFindSensor_Click();
    void cmdBack1_Click();
    void cmdUpdate_Click();
    void cmdContinue_Click();
    void cmdCancel_Click();
    void cmdRepeat_Click();
    void cmdExit_Click();
    void Timer1_Timer();

    // The firmware files of a folder for a prefix's patterns ("*.fwu" appended; a prefix may
    // hold two patterns joined by "*.fwu;"): matched and sorted without regard to letter case.
    static QStringList FirmwareFiles(const QString& folder, const QString& pattern);
    // The entry to preselect: the last name without "REMOTE" (letter case counts), else the
    // last; -1 for none.
    static int PreselectedFile(const QStringList& names);

    // True while the identification, the reset search or the transfer runs.
    bool Busy() const { return m_busy; }
    // The series and hardware version the wizard works with.
    short ModelIndex() const { return m_modelIndex; }
    short HardwareVersion() const { return m_hwVersion; }

    static constexpr int kTimerMs = 150;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void ShowStartPage();
    void RunTransfer();
    void ShowProgress();

    QGroupBox* fraFoundSensor = nullptr;
    QLabel* lblComPort = nullptr;
    QLabel* lblModel = nullptr;
    QPushButton* cmdFindSensor = nullptr;
    QLabel* lblAutoSearch = nullptr;
    QGroupBox* fraUpdateFiles = nullptr;
    QListWidget* filUpdateFiles = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdBack1 = nullptr;
    QGroupBox* fraFactoryDefaults = nullptr;
    QCheckBox* chkParameters = nullptr;
    QGroupBox* fraProgress = nullptr;
    QLineEdit* txtStatus = nullptr;
    QProgressBar* pbarProgress = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdRepeat = nullptr;
    QPushButton* cmdExit = nullptr;
    QTimer* Timer1 = nullptr;

    short m_port = 0;
    bool m_portChosen = false;
    short m_modelIndex = 0;
    short m_hwVersion = 0;
    bool m_manualSelect = false;
    bool m_firstActivation = true;
    bool m_busy = false;
    QString m_fileFolder;
};

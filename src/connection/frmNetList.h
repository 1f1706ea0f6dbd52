#pragma once
// "Group Control": several sensors on one bus while no sensor is connected. The window scans a
// range of addresses into a list of up to 32 sensors, tests for a SYNC master and switches master
// SYNC off and on for the whole bus, copies chosen groups of settings from the Workspace or one
// listed sensor into every checked sensor, saves the listed sensors as set-up files plus a group
// file and loads them back, and lets the user pick one listed sensor for the main window to
// connect to (DoQuickConnectOnExit).
//
// The window keeps no bus open: each step opens gModbus for one sensor and closes it again, with
// gSensorSetup as scratch. What it keeps between openings lives in GroupControlState; the
// controls are rebuilt at every opening. One operation runs at a time (BeginGroupOperation);
// while it waits on the bus the message loop runs, so Stop and the blink timer work, and the
// buttons that would start another operation, and Close, are hidden.
//
// Implemented in one file per group: frmNetList.cpp (window, opening, list, pick, bars, blink),
// frmNetListScan.cpp (scan and re-check), frmNetListSync.cpp (SYNC master),
// frmNetListTransfer.cpp (parameter transfer) and frmNetListGroupFiles.cpp (Save and Load Group).
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class ChoiceList;
class CommandScope;
class GroupControlState;
class MyLabel;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class StagedFileSet;
class clsSensor;

class frmNetList : public QDialog {
    Q_OBJECT
public:
    explicit frmNetList(QWidget* parent = nullptr);
    ~frmNetList() override;

    // The connection dialog's hand-back in its group-control chooser mode: only stores it.
    void SensorInfo(bool Cancel, bool UsingIP, short PortNumber, int32_t BaudRate,
                    const QString& IPAddressFull, short TCIPPort);
    // Read by the main window after the window has closed.
    bool DoQuickConnectOnExit() const;
    // The transfer source (set by the source dialog).
    bool UseAlternateSource() const;
    void UseAlternateSource(bool value);
    clsSensor& AlternateSource();

    // The state the window works on: the program's (gGroupControlState) or, without it, its own.
    GroupControlState& State() const { return *m_state; }
    bool GroupBusy() const { return m_groupBusy; }
    bool StartupCheckDone() const { return m_startupCheckDone; }
    bool MasterActive() const;

    // --- rules free of devices and widgets ---

    // The role tag of a sensor by its MasterSlaveMode, RunMode and SlaveID.
    static QString RoleTag(int masterSlaveMode, int runMode, int slaveID);
    // "#", the address, a blank, the model's name and a blank and the role tag.
    static QString SensorCaption(short address, int modelIndex, const QString& roleTag);

    // One step of a busy bar (twips): the bar's new left edge; `direction` (1 right, -1 left)
    // turns at either end, where the bar stays for that step.
    static int BounceBar(int backgroundLeft, int backgroundWidth, int barLeft, int barWidth,
                         int step, short& direction);

    // The scan range from the preferences, each kept within 1 to 247 and the limit not below
    // the start.
    static void ClampScanRange(short& start, short& limit);

    // A group member's set-up file: the group file's path without its extension when it ends in
    // "." and three characters, then "-ID", the address and ".cfg".
    static QString SensorConfigFileName(short address, const QString& groupFile);
    // That path when no such file exists, "" when it does.
    static QString MissingConfigFileName(short address, const QString& groupFile);
    // A key of a group file, trimmed; "NFG" when it is missing.
    static QString ReadGroupKey(const QString& section, const QString& key, const QString& file);
    // The whole number before the first comma (the whole text without one), removed from the
    // list with its comma; nullopt when that item is not a whole number.
    static std::optional<int> PopCommaItem(QString& list);

    static constexpr int kAddressCount = 247;
    static constexpr int kStartupCheckMs = 50;
    static constexpr int kBlinkMs = 500;
    static constexpr int kBarStepTwips = 100;

Q_SIGNALS:
    // A SYNC test has listened to the line (not sent when it could not open the port).
    void MasterSyncTested(bool heard);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QGroupBox* buildCommunicationsFrame();
    QGroupBox* buildScanningFrame();
    QGroupBox* buildSyncFrame();
    QGroupBox* buildSensorFrame();
    QGroupBox* buildParametersFrame();
    QGroupBox* buildWritingFrame();

    // --- window, list and pick (frmNetList.cpp) ---
    void Form_Load();
    void Unload(int result);
    void timStartupOneshot_Timer();
    void timBlink_Timer();
    void cmdClose_Click();
    void cmdChangeConnection_Click();
    void cmdAll_Click() { SelectAllSensors(); }
    void cmdNone_Click() { ClearAllSensors(); }
    void cboScanStart_SelectionChange();
    void cboScanLimit_SelectionChange();
    // True when the press picked the sensor (the window is closing).
    bool chkID_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    bool BeginGroupOperation();
    void EndGroupOperation();
    void SetMasterStatusText(const QString& text);
    void ClearSensorList();
    void SelectAllSensors();
    void ClearAllSensors();
    void AnimateScanBar();
    void AnimateWritingBar();
    void ApplyConnection();
    void SetOperationControlsVisible(bool visible);

    // --- scan (frmNetListScan.cpp) ---
    void cmdScanCP_Click();
    bool TestSensorAtAddress(short address);
    QString SensorRoleTag() const;
    QString CaptionOfIdentifiedSensor(short address) const;
    bool RecheckListedSensor(int index);

    // --- SYNC master (frmNetListSync.cpp) ---
    void cmdMasterOff_Click();
    void cmdMasterOn_Click();
    void TestMasterSync();
    void MasterSyncOff();
    void MasterSyncOn();

    // --- transfer (frmNetListTransfer.cpp) ---
    void cmdWriteParameters_Click();
    void chkMeasurementActivation_Click();
    void TransferToSensor(short address);
    bool CopySelectedParameterGroups(short address);
    bool AnyParameterGroupChecked() const;

    // --- group files (frmNetListGroupFiles.cpp) ---
    void cmdSaveGroup_Click();
    void cmdLoadGroup_Click();
    // Reads the sensor and writes its set-up file under a temporary name of `staged`.
    bool SaveSensorConfigFile(short address, const QString& groupFile, short& modelIndex,
                              StagedFileSet& staged);
    bool LoadSensorConfigFile(short address, const QString& groupFile);
    bool BuildMismatchReport(const QString& fileSensors, const QString& fileProducts,
                             QString& report) const;
    static QString GroupFileFilter();

    // Opens the bus for one sensor under the general time-out and checks that it answers.
    bool OpenSensor(short address);
    // The text for a sensor's failed read or write: `ownText`, unless the bus ended because
    // another sensor answers at that address, which is then said in its place.
    static QString FailureText(short address, const QString& ownText);

    // Controls.
    QGroupBox* fraCommunications = nullptr;
    QLabel* lblLastConnection = nullptr;
    MyLabel* lblComInfo1 = nullptr;
    MyLabel* lblComInfo2 = nullptr;
    QPushButton* cmdChangeConnection = nullptr;
    ChoiceList* cboScanStart = nullptr;
    ChoiceList* cboScanLimit = nullptr;
    QPushButton* cmdScanCP = nullptr;
    QGroupBox* frmScanningDisplay = nullptr;
    QLineEdit* txtCheckingID = nullptr;
    QPushButton* cmdStopScan = nullptr;
    QFrame* shpBackground = nullptr;
    QFrame* shpBar = nullptr;
    QGroupBox* fraSyncNetwork = nullptr;
    MyLabel* lblMasterStatus = nullptr;
    QPushButton* cmdMasterOff = nullptr;
    QPushButton* cmdMasterOn = nullptr;
    QGroupBox* fraSensors = nullptr;
    std::array<QCheckBox*, 32> chkID{};
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdNone = nullptr;
    QPushButton* cmdSaveGroup = nullptr;
    QPushButton* cmdLoadGroup = nullptr;
    QGroupBox* fraParameters = nullptr;
    QLabel* lblMainScreen = nullptr;
    QLabel* lblToolbar = nullptr;
    QCheckBox* chkWiring = nullptr;
    QCheckBox* chkRangeEndpoints = nullptr;
    QCheckBox* chkAnalogEndpoints = nullptr;
    QCheckBox* chkSwitchEndpoints = nullptr;
    QCheckBox* chkMeasurementActivation = nullptr;
    QCheckBox* chkMeasurement = nullptr;
    QCheckBox* chkGains = nullptr;
    QCheckBox* chkFilters = nullptr;
    QCheckBox* chkAnalog = nullptr;
    QCheckBox* chkAnalogMaxMin = nullptr;
    QCheckBox* chkSwitches = nullptr;
    QCheckBox* chkTeach = nullptr;
    QCheckBox* chkDescription = nullptr;
    QPushButton* cmdWriteParameters = nullptr;
    QGroupBox* frmWritingDisplay = nullptr;
    QLineEdit* txtWritingID = nullptr;
    QPushButton* cmdStopWriting = nullptr;
    QFrame* shpWritingBackground = nullptr;
    QFrame* shpBarWriting = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer* timStartupOneshot = nullptr;
    QTimer* timBlink = nullptr;

    // The state kept for the run, and this window's own when the program has none.
    std::unique_ptr<GroupControlState> m_ownState;
    GroupControlState* m_state = nullptr;

    // Per opening.
    bool m_groupBusy = false;
    bool m_scanStop = false;
    bool m_writeStop = false;
    bool m_startupCheckDone = false;
    bool m_syncTestRunning = false;
    bool m_opening = false;
    bool m_loaded = false;
    bool m_unloaded = false;
    short m_scanBarDirection = 1;
    short m_writingBarDirection = 1;
    int m_scanBarLeft = 0;    // twips
    int m_writingBarLeft = 0; // twips
    std::unique_ptr<CommandScope> m_operationScope;
};

#pragma once
// "Connect Sensor": the one place that connects the program to a sensor. The user picks a COM
// port, baud rate and network address, or an IP address and port; Connect checks the port,
// listens for a sensor that streams ASCII or runs as a SYNC master, identifies the sensor, opens
// the bus, reads the whole set-up into gSensorSetup, checks the firmware, stores the settings
// and starts the cyclic read of the live registers. The bus stays open when the dialog closes.
//
// The same dialog chooses a connection for Group Control, the firmware update and the loopback
// test without talking to a sensor: the caller sets the mode before showing the dialog and takes
// the choice (Choice()) after it has closed.
//
// It also searches for a sensor whose settings the user does not know ("Find Sensor") and opens
// the protocol switch for the selected port ("Advanced").
//
// Implemented in three files: frmConnectSensor.cpp (load, layout, port survey, buttons),
// frmConnectSensorConnect.cpp (the connect sequence) and frmConnectSensorSearch.cpp (the
// sensor search).
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class ChoiceList;
class IPAddressEntry;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// What a chooser mode hands back to its caller.
struct ConnectChoice {
    enum class Mode { None, GroupControl, FieldUpdate, Loopback };
    // None: nothing chosen (the plain mode, or Cancel in the firmware-update or loopback mode).
    Mode mode = Mode::None;
    // Group Control: Cancel pressed (the other values are then empty).
    bool Cancel = false;
    bool UsingIP = false;
    short Port = 0;
    int32_t BaudRate = 0; // bit/s
    QString IPAddress;
    short IPPort = 0;
};

class frmConnectSensor : public QDialog {
    Q_OBJECT
public:
    explicit frmConnectSensor(QWidget* parent = nullptr);
    ~frmConnectSensor() override;

    // Modes; each only sets its flag and is called before the dialog is shown.
    void SetControlGroupConnect() { GroupControlMode = true; }
    void SetQuickConnect() { QuickConnectPending = true; }
    void SetFieldUpdateConnect() { FieldUpdateMode = true; }
    void SetLoopbackConnect() { LoopbackMode = true; }

    // The chooser's hand-back, read after the dialog has closed.
    const ConnectChoice& Choice() const { return m_choice; }

    // True while the connect sequence, the sensor search or the Advanced probe runs (the
    // buttons other than Stop, Esc and the close box do nothing).
    bool Connecting() const { return m_connecting; }
    // True while the sensor search runs.
    bool Searching() const { return m_searching; }

    // The port number of the port list's text: the text from its fourth character on, read as a
    // number ("COM7" gives 7); 0 for nothing selected or no port number.
    static short PortNumberOfText(const QString& text);
    // "9600 baud" .. "115200 baud" by baud index 0 to 4, "Unknown baud" otherwise.
    static QString BaudText(short baudIndex);
    // The poll period of the Polled Hold run mode in ms: the preference in seconds, kept within
    // 0.025 to 600 s, rounded to the nearest millisecond (halves to even).
    static int32_t PolledHoldPeriodMs(double seconds);

    // One step of the search bar bouncing inside its background (all in twips): moving right
    // (+1) it steps right while its right edge plus the step stays left of the background's
    // right edge, else it turns; moving left likewise against the left edge.
    struct BarPosition {
        int left;
        short direction;
        bool operator==(const BarPosition&) const = default;
    };
    static BarPosition BounceSearchBar(int barLeft, int barWidth, int backgroundLeft,
                                       int backgroundWidth, short direction, short step);
    static constexpr int kBarWidthTwips = 135;
    static constexpr int kBarBackgroundTwips = 4575;

    // Button handlers (the buttons' clicks; public for the main window's quick connect).
    void cmdConnect_Click();
    void cmdCancel_Click();
    void cmdCPInfo_Click();
    void cmdScan_Click();
    void cmdStop_Click();
    void cmdAdvanced_Click();

    static constexpr int kQuickConnectMs = 500;
    static constexpr double kMinPollPeriodS = 0.025;
    static constexpr double kMaxPollPeriodS = 600;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The layout, run at the first showing and again when TCP/IP is ticked or unticked.
    void Form_Activate();
    void chkUseIP_Click();
    void chkCopyWorkspace_Click();
    void timQuickConnect_Timer();

    void SurveyComPorts();
    QString BuildComPortReport();
    void ShowComPortReport();
    void FillPortList();
    short SelectedPort() const;
    bool ChooserMode() const { return GroupControlMode || FieldUpdateMode || LoopbackMode; }
    // The Part of the survey offer that follows every "port not usable" message.
    static QString SurveyOffer();
    void OfferSurvey(const QString& caption, const QString& text);

    // The connect sequence (frmConnectSensorConnect.cpp); each step returns false when the
    // attempt ended there.
    void RunConnect();
    bool CheckSerialPort(short port);
    void FinishFailedAttempt();
    void SetConnectStatus(const QString& text);
    void Unload(bool accepted);
    void HandBack(const ConnectChoice& choice);

    // The sensor search (frmConnectSensorSearch.cpp).
    void RunSearch();
    void cmdScan_MouseDown(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers);
    void DisableConnectControls();
    void EnableConnectControls();
    void ShowSearchingDisplay();
    void HideSearchingDisplay();
    void AnimateSearchBar();
    void PlaceSearchBar();
    bool PortIsAvailable(int port) const;
    // Points gModbus at the IP control's address and port; false (with its box) when the
    // address is not valid.
    bool SetSearchIP();
    // The found question; true when the user takes the sensor.
    bool AskFound(short address, short port, int32_t baudRate);
    // Marks the dialog busy (and the TCP/IP choice off) for the life of a command.
    class BusyScope;

    // Controls.
    QCheckBox* chkUseIP = nullptr;
    QGroupBox* fraCommPort = nullptr;
    QComboBox* cboPorts = nullptr;
    ChoiceList* cboBaudRate = nullptr;
    IPAddressEntry* ipAddress = nullptr;
    ChoiceList* cboNetworkAddress = nullptr;
    ChoiceList* cboSensorModel = nullptr;
    QGroupBox* fraScan = nullptr;
    QPushButton* cmdScan = nullptr;
    QPushButton* cmdCPInfo = nullptr;
    QLabel* lblSearchRange = nullptr;
    QLabel* lblOptions = nullptr;
    QCheckBox* chkAllPorts = nullptr;
    QCheckBox* chkAllBaudRates = nullptr;
    QGroupBox* fraScanningDisplay = nullptr;
    QPushButton* cmdStop = nullptr;
    QFrame* shpBackground = nullptr;
    QFrame* shpBar = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdAdvanced = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdCancel = nullptr;
    QCheckBox* chkCopyWorkspace = nullptr;
    QTimer* timQuickConnect = nullptr;

    // State.
    bool GroupControlMode = false;
    bool FieldUpdateMode = false;
    bool LoopbackMode = false;
    bool QuickConnectPending = false;
    bool ActivationPending = true;
    bool ConnectOverIP = false;
    std::array<bool, 256> PortAvailable{};
    bool AnyPortAvailable = false;
    short SavedMousePointer = 0;
    QString ConnectTipKey;
    // The search bar's direction and step (twips), reset by each layout.
    short m_barDirection = 1;
    short m_barStep = 100;
    int m_barLeft = 0; // twips inside shpBackground
    // A stop of the search was asked for.
    bool SearchStop = true;

    bool m_connecting = false;
    bool m_searching = false;
    bool m_unloaded = false;
    ConnectChoice m_choice;
};

class frmConnectSensor::BusyScope {
public:
    explicit BusyScope(frmConnectSensor& form);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    frmConnectSensor& form_;
    bool useIPEnabled_;
};

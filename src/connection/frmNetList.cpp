// Group Control: the window, its opening and start-up check, the sensor list, the pick of a
// listed sensor, the busy bars and the blinking status text.
#include "connection/frmNetList.h"

#include "connection/GroupControlState.h"
#include "connection/frmConnectSensor.h"
#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/ChoiceList.h"
#include "ui/Module1Windows.h"
#include "ui/MyLabel.h"
#include "ui/ScreenPointer.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Line break used between the two lines of the sensor-list warning in timStartupOneshot_Timer.
const QString kCrLf = QStringLiteral("\r\n");

// The busy bars and their backgrounds (twips).
constexpr int kBarWidth = 135;
// Shared by both bars and both backgrounds, so each bar fills its background's height and only
// ever moves sideways.
constexpr int kBarHeight = 495;
// Passed to BounceBar as the scan background's width. With kBarWidth 135 and kBarStepTwips 100,
// the bar goes 0, 100, … 2800, turns there because 2800 + 135 + 100 = 3035 is not below 3015, and
// its right edge never passes 2935.
constexpr int kScanBackgroundWidth = 3015;
// Same rule for the writing bar: it turns at a left edge of 3700, because 3700 + 235 = 3935 is not
// below 3855, so its right edge stays at or before 3835.
constexpr int kWritingBackgroundWidth = 3855;

// The longest caption a listed sensor can get, for the width of the list's boxes.
const QString kWidestCaption = QStringLiteral("#247 Quarrotone ARMR 12 <Serial Only> M-5");

// Auto-default is switched off so that Enter in the dialog does not press whichever button
// currently has focus.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Like the other helpers, it sets the object name to the same text as the member that will store
// the control.
QGroupBox* makeFrame(QWidget* parent, const char* name, const char* caption) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

// One line of text: the label control has no size of its own to offer a layout.
MyLabel* makeMyLabel(QWidget* parent, const char* name, const QString& widestText) {
    auto* label = new MyLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Starts empty; Form_Load and SetMasterStatusText fill the captions later.
    label->setCaption(QString());
    label->setMinimumSize(label->fontMetrics().horizontalAdvance(widestText) + 16,
                          label->fontMetrics().height() + 6);
    // The maximum height equals the minimum height, so a layout can never stretch the label beyond
    // one line.
    label->setMaximumHeight(label->fontMetrics().height() + 6);
    return label;
}

// A bar moving inside its background, both drawn as shapes.
QFrame* makeBackground(QWidget* parent, const char* name, int widthTwips) {
    auto* background = new QFrame(parent);
    background->setObjectName(QString::fromLatin1(name));
    background->setFrameShape(QFrame::Box);
    // The sizes are kept in twips and converted once here, so the bar arithmetic in BounceBar
    // stays in twips.
    background->setFixedSize(Geometry::twipsToPixels(widthTwips),
                             Geometry::twipsToPixels(kBarHeight));
    return background;
}

QFrame* makeBar(QFrame* background, const char* name, const char* color) {
    auto* bar = new QFrame(background);
    bar->setObjectName(QString::fromLatin1(name));
    // The bar is a child of the background, so its position is relative to the background's left
    // edge. That is why the Animate methods call BounceBar with backgroundLeft 0.
    bar->setGeometry(0, 0, Geometry::twipsToPixels(kBarWidth), Geometry::twipsToPixels(kBarHeight));
    // The colour goes in through a style sheet; both a named colour ("cyan") and a hex one
    // ("#90ee90") are passed in.
    bar->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(color)));
    return bar;
}

QLineEdit* makeTextBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    // The width holds five digits plus 12 pixels of margin, and the box is fixed at that width.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return box;
}

// The window keeps its layout while controls come and go with the operations.
void keepPlaceWhenHidden(QWidget* w) {
    // With retainSizeWhenHidden, a hidden widget keeps its cell in the layout. Hiding the
    // operation controls therefore never reflows the fixed-size window.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// Returns 0 when gPreferences is absent. Form_Load then clamps those zeros to 1, giving a scan
// range of 1 to 1.
short prefInt(short n) {
    return gPreferences ? gPreferences->IntParameter(n) : 0;
}

} // namespace

// Builds and styles the controls once; everything that depends on the preferences or the
// connection is filled in later by Form_Load, on the first show.
frmNetList::frmNetList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNetList"));
    setWindowTitle(QStringLiteral("Group Control"));
    // Fixed border, no control box: the window is left through Close or the pick of a sensor.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // With a program-wide gGroupControlState, the list, connection and transfer source outlive
    // this window. Without one, m_ownState owns a fresh state that dies with the window. m_state
    // points at whichever is used, and State() dereferences it.
    if (gGroupControlState) {
        m_state = gGroupControlState;
    } else {
        m_ownState = std::make_unique<GroupControlState>();
        m_state = m_ownState.get();
    }
    buildControls();
    // The styling calls run after buildControls so that every control already exists when the form
    // is styled.
    WindowRegistry::add(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // Fixed border: the size the styled controls need with everything shown.
    setFixedSize(sizeHint());
}

frmNetList::~frmNetList() {
    // Unload already removes the tooltips and resets the pointer. The guard covers a window
    // destroyed without Unload, and resets the hourglass only if an operation was still marked
    // busy.
    if (!m_unloaded) {
        modSetControlStyles::RemoveFormToolTips(this);
        if (m_groupBusy)
            ScreenPointer::SetMousePointer(ScreenPointer::Default);
    }
}

// --- controls ---

void frmNetList::buildControls() {
    // The frames are built first, because the connect calls and the keepPlaceWhenHidden list below
    // use controls that only exist once their frames are built.
    fraCommunications = buildCommunicationsFrame();
    frmScanningDisplay = buildScanningFrame();
    fraSyncNetwork = buildSyncFrame();
    fraSensors = buildSensorFrame();
    fraParameters = buildParametersFrame();
    frmWritingDisplay = buildWritingFrame();
    cmdClose = makeButton(this, "cmdClose", "Close");

    // A single-shot timer that Form_Load starts last, so the start-up check runs 50 ms after the
    // opening has returned to the event loop.
    timStartupOneshot = new QTimer(this);
    timStartupOneshot->setObjectName(QStringLiteral("timStartupOneshot"));
    timStartupOneshot->setSingleShot(true);
    timStartupOneshot->setInterval(kStartupCheckMs);
    // A repeating 500 ms timer, started once in showEvent; timBlink_Timer decides whether anything
    // blinks.
    timBlink = new QTimer(this);
    timBlink->setObjectName(QStringLiteral("timBlink"));
    timBlink->setInterval(kBlinkMs);

    // The scanning frame lies over the communications frame, the writing frame over the
    // parameters: each pair shares one cell, and the busy one is shown on top.
    auto* main = new QGridLayout(this);
    // The two addWidget calls on cell 0,0 stack fraCommunications and frmScanningDisplay in the
    // same cell.
    main->addWidget(fraCommunications, 0, 0);
    main->addWidget(frmScanningDisplay, 0, 0);
    main->addWidget(fraSyncNetwork, 1, 0);
    // The sensor list spans rows 0 and 1 of column 1, beside both the communications and the SYNC
    // frames.
    main->addWidget(fraSensors, 0, 1, 2, 1);
    main->addWidget(fraParameters, 2, 0, 1, 2);
    // The writing frame spans the same two columns of row 2 as fraParameters, so it covers it
    // exactly when shown.
    main->addWidget(frmWritingDisplay, 2, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    // The Close row sits below all the frames, across both columns.
    main->addLayout(bottom, 3, 0, 1, 2);
    // Any extra height goes to row 1, the SYNC frame's row.
    main->setRowStretch(1, 1);
    // Both busy frames start hidden, so the idle frames are what the window shows.
    frmScanningDisplay->hide();
    frmWritingDisplay->hide();
    // Every control that SetOperationControlsVisible or Form_Load hides keeps its place, and so
    // does each list box (see buildSensorFrame).
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmdClose, cmdChangeConnection, cmdAll, cmdNone, cmdMasterOff, cmdMasterOn,
             cmdWriteParameters, cmdScanCP, cboScanStart, cboScanLimit, cmdStopWriting, fraSensors,
             fraParameters, fraSyncNetwork})
        keepPlaceWhenHidden(w);

    connect(cmdClose, &QPushButton::clicked, this, &frmNetList::cmdClose_Click);
    connect(cmdChangeConnection, &QPushButton::clicked, this,
            &frmNetList::cmdChangeConnection_Click);
    connect(cmdScanCP, &QPushButton::clicked, this, &frmNetList::cmdScanCP_Click);
    // Stop only raises a flag. The running operation reads it between steps; nothing is stopped
    // here.
    connect(cmdStopScan, &QPushButton::clicked, this, [this] { m_scanStop = true; });
    connect(cmdStopWriting, &QPushButton::clicked, this, [this] { m_writeStop = true; });
    connect(cmdMasterOff, &QPushButton::clicked, this, &frmNetList::cmdMasterOff_Click);
    connect(cmdMasterOn, &QPushButton::clicked, this, &frmNetList::cmdMasterOn_Click);
    connect(cmdAll, &QPushButton::clicked, this, &frmNetList::cmdAll_Click);
    connect(cmdNone, &QPushButton::clicked, this, &frmNetList::cmdNone_Click);
    connect(cmdSaveGroup, &QPushButton::clicked, this, &frmNetList::cmdSaveGroup_Click);
    connect(cmdLoadGroup, &QPushButton::clicked, this, &frmNetList::cmdLoadGroup_Click);
    connect(cmdWriteParameters, &QPushButton::clicked, this, &frmNetList::cmdWriteParameters_Click);
    connect(chkMeasurementActivation, &QCheckBox::clicked, this,
            &frmNetList::chkMeasurementActivation_Click);
    connect(cboScanStart, &ChoiceList::SelectionChange, this,
            &frmNetList::cboScanStart_SelectionChange);
    connect(cboScanLimit, &ChoiceList::SelectionChange, this,
            &frmNetList::cboScanLimit_SelectionChange);
    // Runs the start-up check once per Form_Load.
    connect(timStartupOneshot, &QTimer::timeout, this, &frmNetList::timStartupOneshot_Timer);
    // Toggles the status text's boldness, but only during a SYNC test.
    connect(timBlink, &QTimer::timeout, this, &frmNetList::timBlink_Timer);
}

QGroupBox* frmNetList::buildCommunicationsFrame() {
    auto* frame = makeFrame(this, "fraCommunications", "Communications Settings");
    lblLastConnection = new QLabel(QStringLiteral("Last connection settings:"), frame);
    lblLastConnection->setObjectName(QStringLiteral("lblLastConnection"));
    // The longest text either connection label can show, used for the width of both labels.
    const QString widest = QStringLiteral("IP Address: 255.255.255.255");
    lblComInfo1 = makeMyLabel(frame, "lblComInfo1", widest);
    lblComInfo2 = makeMyLabel(frame, "lblComInfo2", widest);
    cmdChangeConnection = makeButton(frame, "cmdChangeConnection", "Change Settings");
    // The start and limit lists are filled with addresses 1 to 247 in Form_Load, where list index
    // = address − 1.
    cboScanStart = new ChoiceList(frame);
    cboScanStart->setObjectName(QStringLiteral("cboScanStart"));
    cboScanStart->setCaptionText(QStringLiteral("Scan Address Start:"));
    cboScanLimit = new ChoiceList(frame);
    cboScanLimit->setObjectName(QStringLiteral("cboScanLimit"));
    cboScanLimit->setCaptionText(QStringLiteral("Scan Address Limit:"));
    cmdScanCP = makeButton(frame, "cmdScanCP", "Scan for Sensors");

    auto* layout = new QGridLayout(frame);
    layout->addWidget(lblLastConnection, 0, 0, 1, 2);
    layout->addWidget(lblComInfo1, 1, 0, 1, 2);
    layout->addWidget(lblComInfo2, 2, 0, 1, 2);
    // Aligned left so the button keeps its own width instead of spanning both columns.
    layout->addWidget(cmdChangeConnection, 3, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(cboScanStart, 4, 0);
    layout->addWidget(cboScanLimit, 4, 1);
    layout->addWidget(cmdScanCP, 5, 0, 1, 2);
    return frame;
}

QGroupBox* frmNetList::buildScanningFrame() {
    auto* frame = makeFrame(this, "frmScanningDisplay", "Scanning.....");
    txtCheckingID = makeTextBox(frame, "txtCheckingID");
    cmdStopScan = makeButton(frame, "cmdStopScan", "Stop");
    shpBackground = makeBackground(frame, "shpBackground", kScanBackgroundWidth);
    // Animated by AnimateScanBar through BounceBar.
    shpBar = makeBar(shpBackground, "shpBar", "cyan");
    auto* layout = new QVBoxLayout(frame);
    auto* row = new QHBoxLayout;
    row->addWidget(txtCheckingID);
    row->addStretch();
    row->addWidget(cmdStopScan);
    layout->addStretch();
    layout->addLayout(row);
    // The bar's background is centred under the address box and the Stop button; the stretches
    // above and below centre the whole group vertically.
    layout->addWidget(shpBackground, 0, Qt::AlignHCenter);
    layout->addStretch();
    return frame;
}

QGroupBox* frmNetList::buildSyncFrame() {
    auto* frame = makeFrame(this, "fraSyncNetwork", "Master SYNC Control");
    // Room for the longest status in bold, which it blinks to.
    QFont bold = frame->font();
    bold.setBold(true);
    lblMasterStatus = makeMyLabel(frame, "lblMasterStatus", QString());
    lblMasterStatus->setMinimumWidth(
        QFontMetrics(bold).horizontalAdvance(QStringLiteral("Testing If Master SYNC Present...")) +
        24);
    lblMasterStatus->setAlignment(2);
    cmdMasterOff = makeButton(frame, "cmdMasterOff", "Master SYNC OFF");
    cmdMasterOn = makeButton(frame, "cmdMasterOn", "Master SYNC ON");
    auto* layout = new QGridLayout(frame);
    // The stretch rows above and below the label centre it vertically over the two buttons.
    layout->setRowStretch(0, 1);
    layout->addWidget(lblMasterStatus, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->addWidget(cmdMasterOff, 3, 0);
    layout->addWidget(cmdMasterOn, 3, 1);
    return frame;
}

QGroupBox* frmNetList::buildSensorFrame() {
    auto* frame = makeFrame(this, "fraSensors", "Sensor List");
    auto* layout = new QGridLayout(frame);
    layout->setVerticalSpacing(0);
    // Creates one box per list slot. Slot i shows the sensor at FoundSensors[i], and only slots
    // below FoundCount can be picked.
    for (int i = 0; i < GroupControlState::MaxSensors; ++i) {
        auto* box = new QCheckBox(frame);
        box->setObjectName(QStringLiteral("chkID(%1)").arg(i));
        // The size of the longest caption, whether the box shows one or not, so the list
        // never moves as sensors come and go.
        box->setText(kWidestCaption);
        box->setFixedSize(box->sizeHint());
        box->setText(QString());
        // The window watches presses on each box, so that eventFilter can turn a right click or a
        // Shift click into a pick.
        box->installEventFilter(this);
        keepPlaceWhenHidden(box); // the list keeps its two columns of 16
        chkID[i] = box;
        // Slots 0–15 fill column 0 and slots 16–31 fill column 1. For example, slot 20 lands in
        // row 4, column 1.
        layout->addWidget(box, i % 16, i / 16);
    }
    cmdAll = makeButton(frame, "cmdAll", "Select All");
    cmdNone = makeButton(frame, "cmdNone", "Clear All");
    cmdSaveGroup = makeButton(frame, "cmdSaveGroup", "Save Group...");
    cmdLoadGroup = makeButton(frame, "cmdLoadGroup", "Load Group...");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAll);
    buttons->addWidget(cmdNone);
    buttons->addStretch();
    buttons->addWidget(cmdSaveGroup);
    buttons->addWidget(cmdLoadGroup);
    // Row 16, just below the 16 rows of boxes, across both columns.
    layout->addLayout(buttons, 16, 0, 1, 2);
    return frame;
}

QGroupBox* frmNetList::buildParametersFrame() {
    auto* frame = makeFrame(this, "fraParameters", "Parameters to Transfer");
    lblMainScreen = new QLabel(QStringLiteral("Main Screen Settings"), frame);
    lblMainScreen->setObjectName(QStringLiteral("lblMainScreen"));
    lblToolbar = new QLabel(QStringLiteral("Toolbar Accessed Settings"), frame);
    lblToolbar->setObjectName(QStringLiteral("lblToolbar"));
    chkWiring = makeCheckBox(frame, "chkWiring", "Wiring Dialog");
    chkRangeEndpoints = makeCheckBox(frame, "chkRangeEndpoints", "Range (Min and Max) ");
    chkAnalogEndpoints = makeCheckBox(frame, "chkAnalogEndpoints", "Analog Endpoints");
    chkSwitchEndpoints = makeCheckBox(frame, "chkSwitchEndpoints", "Switch Distances");
    chkMeasurementActivation =
        makeCheckBox(frame, "chkMeasurementActivation", "Measure Dialog - Measurement Activation");
    chkMeasurement = makeCheckBox(frame, "chkMeasurement", "Measure Dialog - General");
    chkGains = makeCheckBox(frame, "chkGains", "Measure Dialog - Sensitivity");
    chkFilters = makeCheckBox(frame, "chkFilters", "Measure Dialog - Filter Options");
    chkAnalog = makeCheckBox(frame, "chkAnalog", "Analog Dialog");
    chkAnalogMaxMin = makeCheckBox(frame, "chkAnalogMaxMin", "Analog Output Range (I and V)");
    chkSwitches = makeCheckBox(frame, "chkSwitches", "Switches Dialog (except Distances)");
    chkTeach = makeCheckBox(frame, "chkTeach", "Teach");
    chkDescription = makeCheckBox(frame, "chkDescription", "Description");
    cmdWriteParameters = makeButton(frame, "cmdWriteParameters", "Select Source and Write...");

    // Two headings over their boxes: the main screen's five, then the toolbar's eight in two
    // columns of four.
    auto* layout = new QGridLayout(frame);
    layout->setVerticalSpacing(0);
    layout->setHorizontalSpacing(24);
    layout->addWidget(lblMainScreen, 0, 0);
    layout->addWidget(lblToolbar, 0, 1, 1, 2);
    // The main-screen boxes occupy rows 1 to 5 of column 0, in the order of this array.
    const std::array<QCheckBox*, 5> mainScreen{chkAnalogEndpoints, chkAnalogMaxMin, chkDescription,
                                               chkRangeEndpoints, chkSwitchEndpoints};
    for (int i = 0; i < int(mainScreen.size()); ++i)
        layout->addWidget(mainScreen[i], 1 + i, 0);
    // The toolbar boxes fill two columns of four. Index i goes to row 1 + i % 4, column 1 + i / 4;
    // for example, chkMeasurement (i = 5) lands in row 2, column 2.
    const std::array<QCheckBox*, 8> toolbar{chkWiring,
                                            chkAnalog,
                                            chkSwitches,
                                            chkFilters,
                                            chkGains,
                                            chkMeasurement,
                                            chkMeasurementActivation,
                                            chkTeach};
    for (int i = 0; i < int(toolbar.size()); ++i)
        layout->addWidget(toolbar[i], 1 + i % 4, 1 + i / 4);
    // Row 6 is left empty, as a gap of at least 8 pixels above the button row.
    layout->setRowMinimumHeight(6, 8);
    layout->addWidget(cmdWriteParameters, 7, 0, Qt::AlignLeft);
    // All spare width goes to the last column, so the columns stay packed to the left.
    layout->setColumnStretch(2, 1);
    return frame;
}

QGroupBox* frmNetList::buildWritingFrame() {
    auto* frame = makeFrame(this, "frmWritingDisplay", "Writing.....");
    txtWritingID = makeTextBox(frame, "txtWritingID");
    cmdStopWriting = makeButton(frame, "cmdStopWriting", "Stop");
    shpWritingBackground = makeBackground(frame, "shpWritingBackground", kWritingBackgroundWidth);
    shpBarWriting = makeBar(shpWritingBackground, "shpBarWriting", "#90ee90");
    // The stretches on both sides centre the address box, the bar and Stop in a single row.
    auto* layout = new QHBoxLayout(frame);
    layout->addStretch();
    layout->addWidget(txtWritingID);
    layout->addSpacing(12);
    layout->addWidget(shpWritingBackground);
    layout->addSpacing(12);
    layout->addWidget(cmdStopWriting);
    layout->addStretch();
    return frame;
}

// --- public interface ---

void frmNetList::SensorInfo(bool Cancel, bool UsingIP, short PortNumber, int32_t BaudRate,
                            const QString& IPAddressFull, short TCIPPort) {
    // Only writes State().ChosenConnection, always in GroupControl mode. cmdChangeConnection_Click
    // calls it with the dialog's choice and then reads the result back from the state.
    ConnectChoice& c = State().ChosenConnection;
    c.mode = ConnectChoice::Mode::GroupControl;
    c.Cancel = Cancel;
    c.UsingIP = UsingIP;
    c.Port = PortNumber;
    c.BaudRate = BaudRate;
    c.IPAddress = IPAddressFull;
    c.IPPort = TCIPPort;
}

bool frmNetList::DoQuickConnectOnExit() const {
    return State().DoQuickConnectOnExit;
}

bool frmNetList::UseAlternateSource() const {
    return State().UseAlternateSource;
}

void frmNetList::UseAlternateSource(bool value) {
    State().UseAlternateSource = value;
}

// The reference points into State(). With the window's own state, it is valid only while the
// window lives.
clsSensor& frmNetList::AlternateSource() {
    return State().AlternateSource();
}

bool frmNetList::MasterActive() const {
    return State().MasterActive;
}

// --- opening ---

void frmNetList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_loaded makes the blink timer and Form_Load start once per window, on the first show. Later
    // reloads come from cmdChangeConnection_Click calling Form_Load directly.
    if (!m_loaded) {
        m_loaded = true;
        timBlink->start();
        Form_Load();
    }
}

void frmNetList::Form_Load() {
    // While m_opening is true, Close, Change Settings, BeginGroupOperation, ClearSensorList and
    // the pick all refuse to act.
    m_opening = true;
    GroupControlState& s = State();

    // 1. The scan range.
    cboScanStart->Clear();
    cboScanLimit->Clear();
    // The lists are rebuilt on every load, so a reload never adds duplicate entries.
    for (int a = 1; a <= kAddressCount; ++a) {
        cboScanStart->AddItem(QString::number(a));
        cboScanLimit->AddItem(QString::number(a));
    }
    s.ScanStart = prefInt(Pref::GroupControlScanAddressStart);
    s.ScanLimit = prefInt(Pref::GroupControlScanAddressLimit);
    // Example: stored values 0 and 300 become 1 and 247, giving list indexes 0 and 246.
    ClampScanRange(s.ScanStart, s.ScanLimit);
    cboScanStart->setListIndex(s.ScanStart - 1);
    cboScanLimit->setListIndex(s.ScanLimit - 1);

    // 2. to 4. The connection and whether it can be used.
    s.Connection = GroupConnection::FromPreferences();
    // Timeouts are set before the TCP/IP check below, which opens the bus with the quick timeout.
    if (gTimeouts)
        gTimeouts->SetTimeouts();
    // The connection is handed to gModbus before the validity check, so OpenBus tries the address
    // that was just read.
    ApplyConnection();
    if (s.Connection.UseIP) {
        lblComInfo1->setCaption(QStringLiteral("IP Address: ") + s.Connection.IPAddress);
        lblComInfo2->setCaption(QStringLiteral("Port: ") + QString::number(s.Connection.IPPort));
        // Over TCP/IP, validity means the bus opened within the quick timeout; a successful open
        // is closed at once. Without gModbus or gTimeouts, the connection counts as invalid.
        s.ConnectionValid = gModbus && gTimeouts && gModbus->OpenBus(0, gTimeouts->QuickTimeout());
        if (s.ConnectionValid)
            gModbus->CloseBus();
        s.ValidationTitle = QStringLiteral("TCP/IP Port Validation");
        s.ValidationText = s.Connection.IPAddress + QStringLiteral("@") +
                           QString::number(s.Connection.IPPort) +
                           QStringLiteral(" does not appear to be valid!");
        // Nothing can tell over TCP/IP whether a master runs, so nothing may refuse for one.
        s.MasterActive = false;
    } else {
        lblComInfo1->setCaption(QStringLiteral("Com Port: ") +
                                QString::number(s.Connection.CommPort));
        lblComInfo2->setCaption(QStringLiteral("Baudrate: ") +
                                QString::number(s.Connection.BaudRate));
        // Over serial, validity means only that the port can be opened; no sensor is contacted
        // here.
        s.ConnectionValid = gComPort && gComPort->ComPortOpenable(s.Connection.CommPort);
        s.ValidationTitle = QStringLiteral("Com Port Validation");
        s.ValidationText = QStringLiteral("Com Port ") + QString::number(s.Connection.CommPort) +
                           QStringLiteral(" does not appear to be valid!");
    }

    // 5.
    s.DoQuickConnectOnExit = false;
    // A reload stops any check still pending and marks it not done; the check is rescheduled at
    // the end.
    timStartupOneshot->stop();
    m_startupCheckDone = false;
    Module1::CenterForm(this);
    modSetControlStyles::SetControlStyles(this);
    // Both bars restart at the left edge, moving right.
    m_scanBarDirection = 1;
    m_writingBarDirection = 1;
    m_scanBarLeft = 0;
    m_writingBarLeft = 0;
    shpBar->move(0, 0);
    shpBarWriting->move(0, 0);

    // 6. With a connection that cannot be used only Change Settings and Close remain.
    SetOperationControlsVisible(true);
    fraSensors->setVisible(s.ConnectionValid);
    fraParameters->setVisible(s.ConnectionValid);
    fraSyncNetwork->setVisible(s.ConnectionValid);

    // 7. The kept list comes back at the start-up check, once its sensors have answered.
    for (QCheckBox* box : chkID) {
        box->setText(QString());
        box->hide();
        box->setChecked(false);
    }
    for (QCheckBox* box : {chkWiring, chkRangeEndpoints, chkAnalogEndpoints, chkSwitchEndpoints,
                           chkMeasurementActivation, chkMeasurement, chkGains, chkFilters,
                           chkAnalog, chkAnalogMaxMin, chkSwitches, chkTeach, chkDescription})
        box->setChecked(false);

    // 8.
    SetMasterStatusText(QStringLiteral("Testing If Master SYNC Present..."));
    m_opening = false;
    // Started only after m_opening is cleared; otherwise BeginGroupOperation would refuse the
    // check.
    timStartupOneshot->start();
}

void frmNetList::timStartupOneshot_Timer() {
    timStartupOneshot->stop();
    m_startupCheckDone = true;
    GroupControlState& s = State();
    // With an invalid connection, the kept list is dropped and the stored validation message is
    // shown. No operation is begun, so none is ended.
    if (!s.ConnectionValid) {
        s.FoundCount = 0;
        Module1::ShowWarning(BoxError, s.ValidationTitle, s.ValidationText);
        return;
    }
    // Refused while another operation runs, in which case the kept list stays as it is.
    if (!BeginGroupOperation())
        return;
    ApplyConnection();
    TestMasterSync();
    // With an active master, the kept list is dropped without being re-checked. Its boxes were
    // already cleared by Form_Load.
    if (s.MasterActive)
        s.FoundCount = 0;
    // Each kept sensor is re-checked in list order. The first one that fails gives a single
    // warning and clears the whole list; the loop stops there.
    for (int i = 0; i < s.FoundCount; ++i) {
        if (!RecheckListedSensor(i)) {
            Module1::ShowWarning(BoxError, QStringLiteral("Sensor List Check"),
                                 QStringLiteral("One or more sensors in the list has changed!") +
                                     kCrLf + QStringLiteral("Click 'Scan' to get current list."));
            ClearSensorList();
            break;
        }
    }
    // Always reached once BeginGroupOperation has succeeded, so the controls and the pointer come
    // back.
    EndGroupOperation();
}

void frmNetList::ApplyConnection() {
    // Without gModbus, nothing is applied.
    if (gModbus)
        State().Connection.ApplyTo(*gModbus);
}

void frmNetList::ClampScanRange(short& start, short& limit) {
    // Each value is clamped to 1–247, then the limit is raised to the start. For example, start
    // 100 and limit 20 become 100 and 100.
    start = std::clamp<short>(start, 1, kAddressCount);
    limit = std::clamp<short>(limit, 1, kAddressCount);
    if (limit < start)
        limit = start;
}

void frmNetList::cboScanStart_SelectionChange() {
    GroupControlState& s = State();
    s.ScanStart = short(cboScanStart->ListIndex() + 1);
    // A start above the limit is pulled back to the limit and the list is reset. For example, with
    // limit 10, choosing 30 gives start 10.
    if (s.ScanLimit < s.ScanStart) {
        s.ScanStart = s.ScanLimit;
        cboScanStart->setListIndex(s.ScanStart - 1);
    }
    // Each change is stored in the preferences at once; Form_Load reads it back at the next
    // opening.
    if (gPreferences)
        gPreferences->IntParameter(Pref::GroupControlScanAddressStart, s.ScanStart);
}

void frmNetList::cboScanLimit_SelectionChange() {
    GroupControlState& s = State();
    s.ScanLimit = short(cboScanLimit->ListIndex() + 1);
    // A limit below the start is raised to the start. For example, with start 40, choosing 5 gives
    // limit 40.
    if (s.ScanLimit < s.ScanStart) {
        s.ScanLimit = s.ScanStart;
        cboScanLimit->setListIndex(s.ScanLimit - 1);
    }
    if (gPreferences)
        gPreferences->IntParameter(Pref::GroupControlScanAddressLimit, s.ScanLimit);
}

void frmNetList::cmdChangeConnection_Click() {
    if (m_groupBusy || m_opening)
        return;
    // The transport in use on entry, compared on Cancel with what the dialog stored.
    const bool overIPBefore = State().Connection.UseIP;
    {
        // QPointer becomes null if the dialog is deleted while exec() runs; in that case nothing
        // is read and the window stays as it is.
        QPointer<frmConnectSensor> dialog = new frmConnectSensor(this);
        dialog->SetControlGroupConnect();
        dialog->exec();
        if (!dialog)
            return;
        const ConnectChoice choice = dialog->Choice();
        // Deleted only after its choice has been copied out.
        delete dialog.data();
        // A hand-back in any mode other than GroupControl counts as a cancel.
        const bool cancel = choice.mode != ConnectChoice::Mode::GroupControl || choice.Cancel;
        SensorInfo(cancel, choice.UsingIP, choice.Port, choice.BaudRate, choice.IPAddress,
                   choice.IPPort);
    }
    const ConnectChoice& chosen = State().ChosenConnection;
    if (chosen.Cancel) {
        // The dialog stores its TCP/IP box at once, Cancel or not: the window follows it, so
        // the scan and the quick connect afterwards use the same transport.
        if (gPreferences && gPreferences->BoolParameter(Pref::CommunicationsUseIP) != overIPBefore)
            Form_Load();
        return;
    }
    if (gPreferences) {
        if (chosen.UsingIP) {
            // Over TCP/IP, only the address and port are stored. Over serial, only the port and
            // the baud rate are stored, the rate as the index BaudRateToIndex gives it.
            gPreferences->StrParameter(Pref::CommunicationsIPAddress, chosen.IPAddress);
            gPreferences->IntParameter(Pref::CommunicationsIPPort, chosen.IPPort);
        } else {
            gPreferences->IntParameter(Pref::CommunicationsCommPort, chosen.Port);
            gPreferences->IntParameter(Pref::CommunicationsBaudrate,
                                       Module1::BaudRateToIndex(chosen.BaudRate));
        }
    }
    // Reloads the window: labels, validity, controls and a new start-up check for the kept list.
    Form_Load();
}

// --- operations, status, list ---

bool frmNetList::BeginGroupOperation() {
    // One operation at a time, and none while loading. Each successful call must be paired with
    // EndGroupOperation.
    if (m_groupBusy || m_opening)
        return false;
    m_groupBusy = true;
    // The CommandScope lives for the whole operation and is released last, in EndGroupOperation.
    m_operationScope = std::make_unique<CommandScope>();
    // Hides Close, Change Settings and the buttons that would start another operation for as long
    // as the operation runs.
    SetOperationControlsVisible(false);
    ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    return true;
}

void frmNetList::EndGroupOperation() {
    m_groupBusy = false;
    SetOperationControlsVisible(true);
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    m_operationScope.reset();
}

void frmNetList::SetOperationControlsVisible(bool visible) {
    // Close and Change Settings follow `visible` alone; the other eight also need a valid
    // connection. For example, an invalid connection with visible true leaves only those two
    // shown.
    const bool valid = State().ConnectionValid;
    cmdClose->setVisible(visible);
    cmdChangeConnection->setVisible(visible);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdAll, cmdNone, cmdMasterOff, cmdMasterOn,
                                         cmdWriteParameters, cmdScanCP, cboScanStart, cboScanLimit})
        w->setVisible(visible && valid);
}

void frmNetList::SetMasterStatusText(const QString& text) {
    // Over TCP/IP, any text is replaced, since a master cannot be detected there.
    lblMasterStatus->setCaption(
        State().Connection.UseIP ? QStringLiteral("Master SYNC State Unknown") : text);
}

void frmNetList::ClearSensorList() {
    // Ignored while loading; Form_Load clears the boxes itself and keeps FoundCount.
    if (m_opening)
        return;
    State().FoundCount = 0;
    for (QCheckBox* box : chkID) {
        box->setText(QString());
        box->hide();
        box->setChecked(false);
    }
}

void frmNetList::SelectAllSensors() {
    // Checks every box, shown or hidden.
    for (QCheckBox* box : chkID)
        box->setChecked(true);
}

void frmNetList::ClearAllSensors() {
    for (QCheckBox* box : chkID)
        box->setChecked(false);
}

// --- the pick of a listed sensor ---

bool frmNetList::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on the list boxes are inspected. Returning `picked` eats a press that picked a
    // sensor; any other press reaches the box and toggles it as usual.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < GroupControlState::MaxSensors; ++i) {
            if (watched != chkID[i])
                continue;
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool picked = chkID_MouseDown(i, mouse->button(), mouse->modifiers());
            return picked; // a pick closes the window: the box is not toggled first
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmNetList::chkID_MouseDown(int index, Qt::MouseButton button,
                                 Qt::KeyboardModifiers modifiers) {
    // Only Shift, Ctrl and Alt are considered. A right press picks with any of them held. Another
    // button picks only with exactly Shift: Shift+left picks, but Ctrl+Shift+left toggles the box.
    const Qt::KeyboardModifiers keys =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (button != Qt::RightButton && keys != Qt::ShiftModifier)
        return false;
    // Never during an operation: it runs inside this window's handlers and needs the window.
    if (m_groupBusy || m_opening || m_unloaded)
        return false;
    GroupControlState& s = State();
    // Slots at or beyond FoundCount hold no sensor and cannot be picked.
    if (index >= s.FoundCount)
        return false;
    // The picked sensor's address is stored as the network address; the quick connect after
    // closing reads it together with DoQuickConnectOnExit.
    if (gPreferences)
        gPreferences->IntParameter(Pref::CommunicationsNetAddress, s.FoundSensors[index].Address);
    s.DoQuickConnectOnExit = true;
    // Closes with Accepted. Close gives Rejected.
    Unload(QDialog::Accepted);
    return true;
}

// --- leaving ---

void frmNetList::cmdClose_Click() {
    // Close is refused during an operation or while loading, the same rule as for hiding the
    // button.
    if (m_groupBusy || m_opening)
        return;
    Unload(QDialog::Rejected);
}

void frmNetList::Unload(int result) {
    // Runs once. m_unloaded also blocks later picks and makes the destructor skip its cleanup.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Both timers are stopped before the dialog ends, so neither check nor blink fires into a
    // closed window.
    timStartupOneshot->stop();
    timBlink->stop();
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    modSetControlStyles::RemoveFormToolTips(this);
    // done() ends exec() with `result`, which tells the caller whether a sensor was picked.
    done(result);
}

void frmNetList::closeEvent(QCloseEvent* event) {
    // No close box: Close and the pick of a sensor are the ways out.
    event->ignore();
}

// Because Esc is ignored, Rejected comes only from Close through Unload.
void frmNetList::reject() {
    // Esc does nothing.
}

void frmNetList::mousePressEvent(QMouseEvent* event) {
    // A right click on the window itself adds the tooltips again before normal handling.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}

// --- busy bars and blinking ---

int frmNetList::BounceBar(int backgroundLeft, int backgroundWidth, int barLeft, int barWidth,
                          int step, short& direction) {
    // Moving right, the bar advances while its right edge plus one step stays inside the
    // background; otherwise it reverses and stays put for that step. Moving left, it stops short
    // of the left edge. After the first pass, the scan bar therefore runs between 100 and 2800.
    if (direction == 1) {
        if (backgroundLeft + backgroundWidth > barLeft + barWidth + step)
            return barLeft + step;
        direction = -1;
        return barLeft;
    }
    if (barLeft - step > backgroundLeft)
        return barLeft - step;
    direction = 1;
    return barLeft;
}

void frmNetList::AnimateScanBar() {
    // The position is kept in twips and converted to pixels only when the bar is moved.
    m_scanBarLeft = BounceBar(0, kScanBackgroundWidth, m_scanBarLeft, kBarWidth, kBarStepTwips,
                              m_scanBarDirection);
    shpBar->move(Geometry::twipsToPixels(m_scanBarLeft), 0);
    // repaint() draws the bar at once rather than queuing an update.
    shpBar->repaint();
}

void frmNetList::AnimateWritingBar() {
    m_writingBarLeft = BounceBar(0, kWritingBackgroundWidth, m_writingBarLeft, kBarWidth,
                                 kBarStepTwips, m_writingBarDirection);
    shpBarWriting->move(Geometry::twipsToPixels(m_writingBarLeft), 0);
    shpBarWriting->repaint();
}

void frmNetList::timBlink_Timer() {
    // Flips between bold and normal every 500 ms while a SYNC test runs. At any other time the
    // text is forced back to normal, so it never stays bold after the test.
    lblMasterStatus->setFontBold(m_syncTestRunning ? !lblMasterStatus->FontBold() : false);
}

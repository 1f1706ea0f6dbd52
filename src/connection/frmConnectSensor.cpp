// The connection dialog: load, layout by mode and transport, the port survey and the buttons
// other than Connect.
#include "connection/frmConnectSensor.h"

#include "connection/IPAddressEntry.h"
#include "connection/SensorProbe.h"
#include "connection/frmConnectAdvanced.h"
#include "platform/ComPortMap.h"
#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsComPort.h"
#include "transport/clsTimeouts.h"
#include "ui/ChoiceList.h"
#include "ui/Fonts.h"
#include "ui/Module1Windows.h"
#include "ui/ScreenPointer.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Line break used between the paragraphs of SurveyOffer's text.
const QString kCrLf = QStringLiteral("\r\n");
// Addresses 1 to 247 fill the network address list, so the list index plus one is the address:
// index 4 is address 5.
constexpr int kAddressCount = 247;
// List order is the stored baud index: index 0 is 9600 and index 4 is 115200. Both BaudText and
// the baud list read it this way.
const char* const kBaudEntries[] = {"9600", "19200", "38400", "57600", "115200"};

// Auto-default is off, so no button becomes the default that Enter would press just by having
// focus.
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

ChoiceList* makeChoiceList(QWidget* parent, const char* name, const char* caption) {
    auto* list = new ChoiceList(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setCaptionText(QString::fromLatin1(caption));
    return list;
}

// Without a preferences object every flag reads false, which for the IP preference means a serial
// layout.
bool prefBool(short n) {
    return gPreferences && gPreferences->BoolParameter(n);
}

// Without preferences every number reads 0, so the stored list indices fall back to 0 and the
// stored address gives index -1.
short prefInt(short n) {
    return gPreferences ? gPreferences->IntParameter(n) : 0;
}

} // namespace

// The layout depends on the mode flags and the preferences, so it is not built here:
// ActivationPending makes the first showEvent run Form_Activate.
frmConnectSensor::frmConnectSensor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConnectSensor"));
    setWindowTitle(QStringLiteral("Connect Sensor"));
    // No close box, no minimise or maximise: the dialog is left through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildControls();
    WindowRegistry::add(this);

    // Load.
    timQuickConnect->stop();
    adjustSize();
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // The box starts from the stored preference, and chkCopyWorkspace_Click writes each change
    // back.
    chkCopyWorkspace->setChecked(prefBool(Pref::CommunicationsCopyWorkspace));
    ActivationPending = true;
}

frmConnectSensor::~frmConnectSensor() {
    if (!m_unloaded)
        modSetControlStyles::RemoveFormToolTips(this);
}

void frmConnectSensor::buildControls() {
    chkUseIP = makeCheckBox(this, "chkUseIP", "Use TCP/IP for Connection");

    fraCommPort = new QGroupBox(QStringLiteral("Serial Configuration"), this);
    fraCommPort->setObjectName(QStringLiteral("fraCommPort"));
    cboPorts = new QComboBox(fraCommPort);
    cboPorts->setObjectName(QStringLiteral("cboPorts"));
    // Editable with NoInsert: a typed port stays only as edit text, and SelectedPort reads it just
    // as it reads a listed entry.
    cboPorts->setEditable(true);
    cboPorts->setInsertPolicy(QComboBox::NoInsert);
    // Shown until FillPortList replaces the list on a serial activation.
    cboPorts->setEditText(QStringLiteral("Scan ..."));
    cboBaudRate = makeChoiceList(fraCommPort, "cboBaudRate", "Baudrate:");
    auto* commLayout = new QVBoxLayout(fraCommPort);
    commLayout->addWidget(cboPorts);
    commLayout->addWidget(cboBaudRate);

    ipAddress = new IPAddressEntry(this);

    cboNetworkAddress = makeChoiceList(this, "cboNetworkAddress", "Network Address:");
    cboSensorModel = makeChoiceList(this, "cboSensorModel", "Sensor Series:");
    cboSensorModel->hide(); // never shown

    fraScan = new QGroupBox(QStringLiteral("Sensor Search"), this);
    fraScan->setObjectName(QStringLiteral("fraScan"));
    cmdScan = makeButton(fraScan, "cmdScan", "Find Sensor");
    cmdCPInfo = makeButton(fraScan, "cmdCPInfo", "COM Port Survey");
    lblSearchRange = new QLabel(fraScan);
    lblSearchRange->setObjectName(QStringLiteral("lblSearchRange"));
    lblSearchRange->setWordWrap(true);
    lblOptions = new QLabel(QStringLiteral("Optionally select:"), fraScan);
    lblOptions->setObjectName(QStringLiteral("lblOptions"));
    chkAllPorts = makeCheckBox(fraScan, "chkAllPorts", "All Ports");
    chkAllBaudRates = makeCheckBox(fraScan, "chkAllBaudRates", "All Baudrates");
    cmdScan->installEventFilter(this); // the unlock gesture
    auto* scanLayout = new QGridLayout(fraScan);
    scanLayout->addWidget(cmdScan, 0, 0);
    scanLayout->addWidget(cmdCPInfo, 0, 1);
    scanLayout->addWidget(lblSearchRange, 1, 0, 1, 2);
    scanLayout->addWidget(lblOptions, 2, 0);
    scanLayout->addWidget(chkAllPorts, 3, 0);
    scanLayout->addWidget(chkAllBaudRates, 3, 1);

    fraScanningDisplay = new QGroupBox(QStringLiteral("Searching for Sensor....."), this);
    fraScanningDisplay->setObjectName(QStringLiteral("fraScanningDisplay"));
    cmdStop = makeButton(fraScanningDisplay, "cmdStop", "Stop");
    // A fixed box of kBarBackgroundTwips converted to pixels. The cyan shpBar is its child, so the
    // bar is clipped to the box wherever it is placed.
    shpBackground = new QFrame(fraScanningDisplay);
    shpBackground->setObjectName(QStringLiteral("shpBackground"));
    shpBackground->setFrameShape(QFrame::Box);
    shpBackground->setFixedSize(Geometry::twipsToPixels(kBarBackgroundTwips), 12);
    shpBar = new QFrame(shpBackground);
    shpBar->setObjectName(QStringLiteral("shpBar"));
    shpBar->setGeometry(0, 0, Geometry::twipsToPixels(kBarWidthTwips), 12);
    shpBar->setStyleSheet(QStringLiteral("background-color: cyan;"));
    auto* searchLayout = new QVBoxLayout(fraScanningDisplay);
    searchLayout->addWidget(shpBackground);
    searchLayout->addWidget(cmdStop);
    fraScanningDisplay->resize(fraScanningDisplay->sizeHint()); // whole while still hidden
    fraScanningDisplay->hide();

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFont(Fonts::dialogFont(8.25, true));
    // Empty until a connect or search reports: a line's height from the start.
    lblStatus->setMinimumHeight(Fonts::lineHeight(lblStatus->font()));

    cmdAdvanced = makeButton(this, "cmdAdvanced", "Advanced");
    cmdConnect = makeButton(this, "cmdConnect", "Connect");
    cmdCancel = makeButton(this, "cmdCancel", "Cancel");
    chkCopyWorkspace = makeCheckBox(this, "chkCopyWorkspace", "Update Workspace");

    // Single-shot; kQuickConnectMs is the delay between Form_Activate starting it and the
    // automatic button press.
    timQuickConnect = new QTimer(this);
    timQuickConnect->setObjectName(QStringLiteral("timQuickConnect"));
    timQuickConnect->setInterval(kQuickConnectMs);
    timQuickConnect->setSingleShot(true);

    auto* connection = new QHBoxLayout;
    connection->addWidget(fraCommPort);
    connection->addWidget(ipAddress, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* address = new QVBoxLayout;
    address->addWidget(cboNetworkAddress);
    address->addWidget(cboSensorModel);
    address->addStretch();
    connection->addLayout(address);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdvanced);
    buttons->addStretch();
    buttons->addWidget(chkCopyWorkspace);
    buttons->addWidget(cmdConnect);
    buttons->addWidget(cmdCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(chkUseIP);
    main->addLayout(connection);
    main->addWidget(fraScan);
    main->addWidget(fraScanningDisplay);
    main->addWidget(lblStatus);
    main->addLayout(buttons);
    // The modes and transports hide different controls: the window always takes the size of
    // what it shows, so nothing that stays is stretched into the room of what went.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // clicked fires only on user clicks and not on setChecked, so Form_Activate setting chkUseIP
    // does not loop back into chkUseIP_Click.
    connect(cmdConnect, &QPushButton::clicked, this, &frmConnectSensor::cmdConnect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConnectSensor::cmdCancel_Click);
    connect(cmdCPInfo, &QPushButton::clicked, this, &frmConnectSensor::cmdCPInfo_Click);
    connect(cmdScan, &QPushButton::clicked, this, &frmConnectSensor::cmdScan_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmConnectSensor::cmdStop_Click);
    connect(cmdAdvanced, &QPushButton::clicked, this, &frmConnectSensor::cmdAdvanced_Click);
    connect(chkUseIP, &QCheckBox::clicked, this, &frmConnectSensor::chkUseIP_Click);
    connect(chkCopyWorkspace, &QCheckBox::clicked, this, &frmConnectSensor::chkCopyWorkspace_Click);
    connect(timQuickConnect, &QTimer::timeout, this, &frmConnectSensor::timQuickConnect_Timer);
}

// --- activation and layout ---

void frmConnectSensor::showEvent(QShowEvent* event) {
    // Form_Activate runs after each show but returns at once unless ActivationPending was set.
    QDialog::showEvent(event);
    Form_Activate();
}

// Builds the whole layout in numbered steps. Later steps hide controls that earlier ones showed,
// so the order matters: in loopback mode step 3 shows the baud list for the serial transport and
// step 4 hides it again.
void frmConnectSensor::Form_Activate() {
    if (!ActivationPending)
        return;
    ActivationPending = false;
    ConnectTipKey.clear();

    // 1. The search bar back at its start; the transport from the preferences.
    m_barDirection = 1;
    // The search bar starts at the left, moving right, with a step of 100.
    m_barStep = 100;
    m_barLeft = 0;
    PlaceSearchBar();
    // The transport is read from the preference each time. This is how chkUseIP_Click switches it:
    // it stores the box's state, then calls here.
    ConnectOverIP = prefBool(Pref::CommunicationsUseIP);

    // 2. The firmware update and the loopback test always use a serial port.
    if (FieldUpdateMode || LoopbackMode) {
        ConnectOverIP = false;
        chkUseIP->hide();
        chkCopyWorkspace->hide();
    } else {
        chkUseIP->show();
        chkCopyWorkspace->show();
    }

    // 3. Transport layout.
    if (ConnectOverIP) {
        // The IP entry takes the header background colour from the preferences.
        if (gPreferences)
            ipAddress->BackColor(gPreferences->LongParameter(Pref::SystemHeaderBackground));
        chkUseIP->setChecked(true);
        fraCommPort->hide();
        cboBaudRate->hide();
        chkAllPorts->hide();
        chkAllBaudRates->hide();
        lblOptions->hide();
        lblSearchRange->setText(QStringLiteral(
            "Search range is address 1 to 247, using the current IP Address and Port."));
        ipAddress->show();
        cmdAdvanced->hide();
    } else {
        chkUseIP->setChecked(false);
        fraCommPort->show();
        cboBaudRate->show();
        chkAllPorts->show();
        chkAllBaudRates->show();
        lblOptions->show();
        cmdAdvanced->show();
        lblSearchRange->setText(QStringLiteral(
            "Search range is address 1 to 247, using the current COM Port and Baudrate."));
        ipAddress->hide();
    }
    // Quick connect hides the buttons a user could press and leaves the timer to press Connect or
    // Cancel; cmdAdvanced is hidden here after step 3 showed it.
    if (QuickConnectPending) {
        cmdConnect->hide();
        cmdCancel->hide();
        cmdScan->hide();
        cmdAdvanced->hide();
    } else {
        cmdConnect->show();
        cmdCancel->show();
        cmdScan->show();
    }

    // 4. Mode.
    if (GroupControlMode) {
        ConnectTipKey = QStringLiteral("cmdConnectAlt1");
        modSetControlStyles::AddControlToolTips(this, cmdConnect, ConnectTipKey);
        cmdConnect->setText(QStringLiteral("Select"));
        cmdAdvanced->hide();
        fraScan->hide();
        cboNetworkAddress->hide();
        cboSensorModel->hide();
        setWindowTitle(QStringLiteral("Select Group Control Connection"));
    } else if (LoopbackMode || FieldUpdateMode) {
        ConnectTipKey =
            LoopbackMode ? QStringLiteral("cmdConnectAlt2") : QStringLiteral("cmdConnectAlt3");
        modSetControlStyles::AddControlToolTips(this, cmdConnect, ConnectTipKey);
        cmdConnect->setText(LoopbackMode ? QStringLiteral("Select") : QStringLiteral("Next"));
        cboSensorModel->hide();
        cmdAdvanced->hide();
        fraScan->hide();
        cboBaudRate->hide();
        cboNetworkAddress->hide();
        setWindowTitle(LoopbackMode ? QStringLiteral("Select Loopback Connection")
                                    : QStringLiteral("Select Update Connection"));
    } else {
        cmdConnect->setText(QStringLiteral("Connect"));
        fraScan->show();
        cboNetworkAddress->show();
        if (ConnectOverIP)
            ipAddress->show();
        else
            cboBaudRate->show();
        setWindowTitle(QStringLiteral("Connect Sensor"));
    }

    // 5. The lists.
    cboNetworkAddress->Clear();
    for (int a = 1; a <= kAddressCount; ++a)
        cboNetworkAddress->AddItem(QString::number(a));
    // The stored address is one-based: a stored 5 selects index 4.
    cboNetworkAddress->setListIndex(prefInt(Pref::CommunicationsNetAddress) - 1);
    cboSensorModel->Clear();
    for (const QString& name : gModelNames)
        cboSensorModel->AddItem(name);
    // Unknown comes after the model names, so a stored index equal to their count selects it.
    cboSensorModel->AddItem(QStringLiteral("Unknown"));
    cboSensorModel->setListIndex(prefInt(Pref::SensorSensorModel));
    cboBaudRate->Clear();
    for (const char* entry : kBaudEntries)
        cboBaudRate->AddItem(QString::fromLatin1(entry));
    // The baud preference is stored as a list index, not as a rate.
    cboBaudRate->setListIndex(prefInt(Pref::CommunicationsBaudrate));

    // 6. The address and port, or the serial ports.
    if (ConnectOverIP) {
        if (gPreferences) {
            ipAddress->IPAddressFull(gPreferences->StrParameter(Pref::CommunicationsIPAddress));
            ipAddress->TCIPPort(gPreferences->IntParameter(Pref::CommunicationsIPPort));
        }
    } else {
        FillPortList();
    }

    // 7. Quick connect presses a button once the layout has been on screen for a moment.
    if (QuickConnectPending) {
        QuickConnectPending = false;
        timQuickConnect->start();
    }

    // The window has taken the size of this layout: centred again at that size.
    layout()->activate();
    Module1::CenterForm(this);

    // 8. The choosers open beside the window that asked.
    if ((FieldUpdateMode || LoopbackMode) && QGuiApplication::primaryScreen())
        move(QGuiApplication::primaryScreen()->geometry().width() / 2, y());
}

// Lists only the ports the survey marked available, each with its device path as tooltip, then
// selects the stored port. If the stored port lies in the range, the first entry is chosen, then
// the stored one if it is listed; a port outside the range leaves nothing selected. With range 1
// to 16 and stored 5 unavailable, the first listed port is selected.
void frmConnectSensor::FillPortList() {
    if (!gComPort)
        return;
    // The limits are set before the survey, which reads StartingPort and EndingPort for its range.
    gComPort->SetPortLimits();
    SurveyComPorts();
    cboPorts->clear();
    const short first = gComPort->StartingPort();
    const short last = gComPort->EndingPort();
    if (AnyPortAvailable) {
        for (int p = first; p <= last; ++p) {
            if (!PortAvailable[p - first])
                continue;
            cboPorts->addItem(QStringLiteral("COM%1").arg(p));
            cboPorts->setItemData(cboPorts->count() - 1, ComPortMap::instance().devicePath(p),
                                  Qt::ToolTipRole);
        }
        cboPorts->setCurrentIndex(-1);
        const short stored = prefInt(Pref::CommunicationsCommPort);
        if (stored >= first && stored <= last) {
            cboPorts->setCurrentIndex(0);
            // findText finds the entry here, because every available port in the range was listed
            // under this same COM name.
            if (PortAvailable[stored - first])
                cboPorts->setCurrentIndex(cboPorts->findText(QStringLiteral("COM%1").arg(stored)));
        }
    } else {
        // With no usable port, the user is offered the survey report instead of an empty list.
        OfferSurvey(QStringLiteral("Com Port Scan"),
                    QStringLiteral("There are no available Communication Ports in the current "
                                   "range of %1 to %2 on this PC!")
                        .arg(first)
                        .arg(last));
    }
}

// --- port survey ---

void frmConnectSensor::SurveyComPorts() {
    // Results are reset first, so a port that has vanished since the last survey is no longer
    // listed.
    AnyPortAvailable = false;
    PortAvailable.fill(false);
    const short first = gComPort->StartingPort();
    const short last = gComPort->EndingPort();
    // PortAvailable is indexed from the first port: with ports 3 to 10, port 3 is entry 0.
    for (int p = first; p <= last; ++p) {
        // The survey does not yield; repainting keeps the window drawn meanwhile.
        if (isVisible())
            repaint();
        // A port counts only if it both exists and can be opened.
        if (gComPort->ComPortExists(short(p)) && gComPort->ComPortOpenable(short(p))) {
            PortAvailable[p - first] = true;
            AnyPortAvailable = true;
        }
    }
}

// Without a port object the report is empty.
QString frmConnectSensor::BuildComPortReport() {
    return gComPort ? gComPort->SurveyReport() : QString();
}

// Appended below a message's own text, so it starts with two blank lines.
QString frmConnectSensor::SurveyOffer() {
    return kCrLf + kCrLf +
           QStringLiteral("Would you like to run a Com Port Survey to establish available ports?") +
           kCrLf + kCrLf +
           QStringLiteral("Note: If ports are found they you wish to use, the 'Starting Com Port' "
                          "value may need to be changed in Edit-User Preferences.");
}

// The answer is read from gAnswer after the box returns; when it is true, the port report follows.
void frmConnectSensor::OfferSurvey(const QString& caption, const QString& text) {
    Module1::ShowBigWarning(BoxQuestion, caption, text + SurveyOffer());
    if (gAnswer)
        ShowComPortReport();
}

void frmConnectSensor::ShowComPortReport() {
    Module1::ShowWarning(BoxInfo, QStringLiteral("Com-Port Report"), BuildComPortReport());
}

void frmConnectSensor::cmdCPInfo_Click() {
    if (m_connecting)
        return;
    ShowComPortReport();
}

// Serial only, and never while connecting: probes the selected port, address and baud rate, names
// the mode it finds, and opens frmConnectAdvanced with those values.
void frmConnectSensor::cmdAdvanced_Click() {
    if (m_connecting || m_unloaded || ConnectOverIP)
        return;
    BusyScope busy(*this);
    const short port = SelectedPort();
    // 0 is SelectedPort's no-port value, given for empty text or text that holds no port number.
    if (port == 0) {
        Module1::ShowWarning(BoxError, QStringLiteral("Modbus Connect"),
                             QStringLiteral("There are no available Communication Ports on this "
                                            "PC!"));
        return;
    }
    const int32_t baudRate = Module1::BaudIndexToRate(short(cboBaudRate->ListIndex()));
    const short address = short(cboNetworkAddress->ListIndex() + 1);

    ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    QString mode;
    switch (SensorProbe::LookAtStream(port, address, baudRate)) {
    case StreamProbeAscii:
        mode = QStringLiteral("ASCII Stream");
        break;
    case StreamProbeNormal:
        mode = QStringLiteral("Modbus (") + MessageService::programTitle() +
               QStringLiteral(" compatible)");
        break;
    // No sensor answered. The pointer is reset here because this path returns before the reset
    // below.
    case StreamProbeError:
        Module1::ShowWarning(BoxWarning, QStringLiteral("Advanced Connect"),
                             QStringLiteral("No Sensor Found at selected parameters."));
        ScreenPointer::SetMousePointer(ScreenPointer::Default);
        return;
    // A SYNC master leaves the mode empty, so the advanced dialog's status line shows only its
    // prefix.
    case StreamProbeMaster:
        break; // a SYNC master: no mode to name
    }
    ScreenPointer::SetMousePointer(ScreenPointer::Default);

    // Modal and on the stack: exec returns when Exit closes it, and the dialog is destroyed when
    // this method ends.
    frmConnectAdvanced advanced(this);
    advanced.Port = port;
    advanced.SlaveID = address;
    advanced.BaudRate = baudRate;
    advanced.SetASCIIMode(mode);
    advanced.exec();
}

// Skips the first three characters, the "COM" of a listed entry, and reads a number from the rest;
// "COM12" leaves "12" for the parse.
short frmConnectSensor::PortNumberOfText(const QString& text) {
    const double value = Numbers::leadingValue(text.mid(3));
    // Not a port number (a fraction, a negative or an overlong number): no port.
    if (value < 1 || value > 32767 || value != std::floor(value))
        return 0;
    return short(value);
}

short frmConnectSensor::SelectedPort() const {
    return PortNumberOfText(cboPorts->currentText());
}

// --- check boxes, timer, Cancel ---

void frmConnectSensor::chkCopyWorkspace_Click() {
    if (gPreferences)
        gPreferences->BoolParameter(Pref::CommunicationsCopyWorkspace,
                                    chkCopyWorkspace->isChecked());
}

// While connecting, the box is set back to the transport in use and nothing else changes.
void frmConnectSensor::chkUseIP_Click() {
    if (m_connecting) {
        chkUseIP->setChecked(ConnectOverIP);
        return;
    }
    if (gPreferences) {
        gPreferences->BoolParameter(Pref::CommunicationsUseIP, chkUseIP->isChecked());
        gPreferences->Save();
    }
    // The time-outs follow the transport at once, so the next connection is identified and
    // polled with the right ones.
    if (gTimeouts)
        gTimeouts->SetTimeouts();
    // Rebuilds the whole layout at once; Form_Activate reads the new transport from the preference
    // just stored.
    ActivationPending = true;
    Form_Activate();
}

// Connect needs a transport, either IP or a port found by the last survey; without one the dialog
// cancels itself.
void frmConnectSensor::timQuickConnect_Timer() {
    timQuickConnect->stop();
    if (ConnectOverIP || AnyPortAvailable)
        cmdConnect_Click();
    else
        cmdCancel_Click();
}

// Ignored while connecting or once unloaded. Group control hands back a cancelled choice, all
// three mode flags are cleared so the next load starts in normal mode, and the dialog closes as
// rejected.
void frmConnectSensor::cmdCancel_Click() {
    if (m_connecting || m_unloaded)
        return;
    if (GroupControlMode) {
        ConnectChoice choice;
        choice.mode = ConnectChoice::Mode::GroupControl;
        choice.Cancel = true;
        HandBack(choice);
        GroupControlMode = false;
    }
    FieldUpdateMode = false;
    LoopbackMode = false;
    Unload(false);
}

void frmConnectSensor::HandBack(const ConnectChoice& choice) {
    m_choice = choice;
}

// Runs only once. The timer is stopped so a pending quick connect cannot fire into a closed
// dialog, and the tooltips are removed before done() ends exec.
void frmConnectSensor::Unload(bool accepted) {
    if (m_unloaded)
        return;
    m_unloaded = true;
    timQuickConnect->stop();
    modSetControlStyles::RemoveFormToolTips(this);
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

// --- leaving only through the buttons ---

void frmConnectSensor::closeEvent(QCloseEvent* event) {
    // No close box: a close from the window system is refused; Unload closes through done().
    event->ignore();
}

void frmConnectSensor::reject() {
    // Esc: as Cancel, when Cancel is there to press, and never while connecting.
    if (m_connecting || !cmdCancel->isVisible() || !cmdCancel->isEnabled())
        return;
    cmdCancel_Click();
}

// While connecting, every key is accepted and dropped, so neither Esc nor Enter reaches the
// dialog's own handling.
void frmConnectSensor::keyPressEvent(QKeyEvent* event) {
    if (m_connecting) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmConnectSensor::mousePressEvent(QMouseEvent* event) {
    // The right button on the free surface registers the tips again.
    if (event->button() == Qt::RightButton) {
        modSetControlStyles::AddFormToolTips(this);
        if (!ConnectTipKey.isEmpty())
            modSetControlStyles::AddControlToolTips(this, cmdConnect, ConnectTipKey);
    }
    QDialog::mousePressEvent(event);
}

// Indices 0 to 4 name a rate from kBaudEntries: 4 gives "115200 baud", while -1 or 5 gives
// "Unknown baud".
QString frmConnectSensor::BaudText(short baudIndex) {
    if (baudIndex >= 0 && baudIndex <= 4)
        return QString::fromLatin1(kBaudEntries[baudIndex]) + QStringLiteral(" baud");
    return QStringLiteral("Unknown baud");
}

// Clamps the period to the range kMinPollPeriodS through kMaxPollPeriodS, then converts it to
// milliseconds and rounds it through Numbers::roundHalfEven.
int32_t frmConnectSensor::PolledHoldPeriodMs(double seconds) {
    if (!(seconds >= kMinPollPeriodS)) // also a value that is not a number
        seconds = kMinPollPeriodS;
    // A value above the maximum is held at the maximum.
    if (seconds > kMaxPollPeriodS)
        seconds = kMaxPollPeriodS;
    return int32_t(Numbers::roundHalfEven(seconds * 1000));
}

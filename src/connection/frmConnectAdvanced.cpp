/*
 * Switches one sensor between Modbus and ASCII streaming from a fixed-size modal dialog, and its
 * status line reports the result. The constructor builds the controls, then sizes and centres the
 * window. The caller fills Port, SlaveID and BaudRate and calls SetASCIIMode before exec. Each
 * protocol button goes through SwitchProtocol, which uses m_switching to keep switches from
 * overlapping and hands the work to RunSwitch. RunSwitch opens the bus, reaches the sensor through
 * the RAM command register, rewrites the low four bits of register 0 and closes the bus. Exit, Esc
 * and the window system's close either end at cmdExit_Click or are refused, and m_unloaded keeps
 * the tooltips from being removed twice.
 */
#include "connection/frmConnectAdvanced.h"

#include "platform/MessageService.h"
#include "platform/WindowRegistry.h"
#include "services/GlobalObjects.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/Fonts.h"
#include "ui/Module1Windows.h"
#include "ui/ScreenPointer.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Register written first to reach the sensor and again last with the new setting; it is the last
// index of the 257-entry m_image.
constexpr int kRamCommandRegister = 256;
// Mask of register 0's low four bits, which hold the protocol value (kProtocolModbus 1,
// kProtocolAscii 4).
constexpr int16_t kProtocolBits = 0x000F;
// The word-wrapped explanation gets a fixed width, so its wrapping, and with it the dialog's fixed
// size, is settled before the window is measured.
constexpr int kInfoWidthPx = 430;

// Every status text gets the same prefix; an empty mode gives just "Status: ".
QString statusText(const QString& text) {
    return QStringLiteral("Status: ") + text;
}

// Names the Modbus mode with the program title, in the same wording frmConnectSensor uses when its
// probe finds a Modbus sensor.
QString modbusModeText() {
    return QStringLiteral("Modbus (") + MessageService::programTitle() +
           QStringLiteral(" compatible)");
}

// Auto-default is off, so a button that has focus does not become the dialog's default for Enter
// to press.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// The dialog takes its fixed size before SetASCIIMode fills the labels: each keeps a line's
// height from the start, or the filled ones would take it from the explanation above them.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setMinimumHeight(Fonts::lineHeight(label->font()));
    return label;
}

} // namespace

// The steps keep an order: the controls exist before adjustSize measures them, the size is fixed
// from that measure, and only then is the window centred at its final size.
frmConnectAdvanced::frmConnectAdvanced(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConnectAdvanced"));
    setWindowTitle(QStringLiteral("Connect Sensor - Advanced Functions"));
    // Fixed border, no control box: Exit is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildControls();
    WindowRegistry::add(this);

    // Load.
    adjustSize();
    // Fixed from the layout while the frame labels are still empty; they already hold a line's
    // height, so filling them later needs no more room.
    setFixedSize(size());
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
}

// Exit has already removed the tooltips when m_unloaded is set; otherwise the destructor removes
// them, so each dialog does it only once.
frmConnectAdvanced::~frmConnectAdvanced() {
    if (!m_unloaded)
        modSetControlStyles::RemoveFormToolTips(this);
}

void frmConnectAdvanced::buildControls() {
    const QString product = MessageService::programTitle();
    const QString info =
        QStringLiteral("Using the buttons below, the serial data interface protocol can be "
                       "selected as either Modbus (") +
        product +
        QStringLiteral(" compatible), or ASCII streaming to connect with simpler devices.\n"
                       "\n"
                       "The 6-byte ASCII streaming protocol is defined as follows:\n"
                       "\n"
                       "      Byte5 Byte4 Byte3 Byte2 Byte1 CR\n"
                       "            Byte5 is the most significant digit (0-9)\n"
                       "            Byte1 is the least significant digit (0-9)\n"
                       "            CR is a carriage return (13 Decimal / 0x0D Hex)\n"
                       "\n"
                       "If using ASCII streaming, remember to reenable it after using ") +
        product + QStringLiteral(".");
    // Plain text that carries its own blank and indented lines; word wrap breaks only the long
    // paragraphs.
    lblInfo = makeLabel(this, "lblInfo", info);
    lblInfo->setWordWrap(true);
    lblInfo->setFixedWidth(kInfoWidthPx);

    fraParameters =
        new QGroupBox(QStringLiteral("Currently Connected Sensor Communications Parameters"), this);
    fraParameters->setObjectName(QStringLiteral("fraParameters"));
    lblPort = makeLabel(fraParameters, "lblPort");
    lblBaudRate = makeLabel(fraParameters, "lblBaudRate");
    lblSlaveID = makeLabel(fraParameters, "lblSlaveID");
    auto* parameters = new QVBoxLayout(fraParameters);
    parameters->addWidget(lblPort);
    parameters->addWidget(lblBaudRate);
    parameters->addWidget(lblSlaveID);

    cmdEnable = makeButton(this, "cmdEnable", "Select ASCII Streaming");
    cmdDisable = makeButton(this, "cmdDisable", "Select Modbus");
    cmdExit = makeButton(this, "cmdExit", "Exit");

    // Bold and centred, it shows the mode from SetASCIIMode until a switch replaces it with the
    // outcome.
    lblStatus = makeLabel(this, "lblStatus", QStringLiteral("Status:"));
    lblStatus->setAlignment(Qt::AlignCenter);
    QFont bold = lblStatus->font();
    bold.setBold(true);
    lblStatus->setFont(bold);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdEnable);
    buttons->addWidget(cmdDisable);
    buttons->addStretch();
    buttons->addWidget(cmdExit);

    auto* main = new QVBoxLayout(this);
    main->addWidget(lblInfo);
    main->addWidget(fraParameters);
    main->addLayout(buttons);
    main->addWidget(lblStatus);

    connect(cmdEnable, &QPushButton::clicked, this, &frmConnectAdvanced::cmdEnable_Click);
    connect(cmdDisable, &QPushButton::clicked, this, &frmConnectAdvanced::cmdDisable_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmConnectAdvanced::cmdExit_Click);
}

// Reads Port, BaudRate and SlaveID at the moment of the call, so they must be set first: with Port
// 3 the frame shows "Port: COM3".
void frmConnectAdvanced::SetASCIIMode(const QString& ModeText) {
    lblStatus->setText(statusText(ModeText));
    lblPort->setText(QStringLiteral("Port: COM") + QString::number(Port));
    lblBaudRate->setText(QStringLiteral("Baudrate: ") + QString::number(BaudRate));
    lblSlaveID->setText(QStringLiteral("Network Address: ") + QString::number(SlaveID));
}

void frmConnectAdvanced::SetStatus(const QString& text) {
    lblStatus->setText(statusText(text));
}

void frmConnectAdvanced::SetErrorStatus() {
    SetStatus(QStringLiteral("Error communicating with sensor."));
}

void frmConnectAdvanced::cmdEnable_Click() {
    SwitchProtocol(kProtocolAscii);
}

void frmConnectAdvanced::cmdDisable_Click() {
    SwitchProtocol(kProtocolModbus);
}

// m_unloaded is set before done(), so a later Exit or Esc returns at the check instead of removing
// the tooltips and closing a second time.
void frmConnectAdvanced::cmdExit_Click() {
    // Not while a switch runs: the dialog would close under its own request.
    if (m_switching || m_unloaded)
        return;
    m_unloaded = true;
    modSetControlStyles::RemoveFormToolTips(this);
    done(QDialog::Accepted);
}

// The flag is cleared after RunSwitch returns on any path, because every early exit there is a
// plain return.
void frmConnectAdvanced::SwitchProtocol(int16_t protocol) {
    // One switch at a time: a second click would nest a sequence inside the first one's tries.
    if (m_switching || m_unloaded)
        return;
    m_switching = true;
    RunSwitch(protocol);
    m_switching = false;
}

// Every failure sets the error status and returns; once OpenBus has succeeded, each failure closes
// the bus first, so no path leaves it open.
void frmConnectAdvanced::RunSwitch(int16_t protocol) {
    if (!gModbus || !gTimeouts) {
        SetErrorStatus();
        return;
    }
    // 1., 2.
    gModbus->PortType(1);
    gModbus->BaudRate(BaudRate);
    gModbus->ComPort(Port);
    // Opened with the fast time-out, which also limits how long each of the repeated first writes
    // can wait.
    if (!gModbus->OpenBus(SlaveID, gTimeouts->FastTimeout())) {
        SetErrorStatus();
        return;
    }

    // 3., 4. A streaming sensor may take many tries before it hears the request.
    m_image[kRamCommandRegister] = 1;
    ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    bool written = false;
    // Stops at the first successful write; with kFirstWriteTries at 50, a silent sensor costs up
    // to fifty time-outs under the hourglass.
    for (int i = 0; i < kFirstWriteTries && !written; ++i)
        written = gModbus->WriteRegisters(kRamCommandRegister, 1, m_image);
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    if (!written) {
        SetErrorStatus();
        gModbus->CloseBus();
        return;
    }

    // 5. to 8.
    if (!gModbus->ReadRegisters(0, 1, m_image)) {
        SetErrorStatus();
        gModbus->CloseBus();
        return;
    }
    // Only the low four bits change: a register 0 of 0x0031 with the ASCII value 4 becomes (0x0031
    // & ~0x000F) | 4 = 0x0034.
    m_image[0] = int16_t((m_image[0] & ~kProtocolBits) | protocol);
    // The same value also goes to the RAM command register; register 0 is written before it.
    m_image[kRamCommandRegister] = m_image[0];
    if (!gModbus->WriteRegisters(0, 1, m_image) ||
        !gModbus->WriteRegisters(kRamCommandRegister, 1, m_image)) {
        SetErrorStatus();
        gModbus->CloseBus();
        return;
    }

    // 9.
    SetStatus(protocol == kProtocolModbus ? modbusModeText() : QStringLiteral("ASCII Stream"));
    gModbus->CloseBus();
}

void frmConnectAdvanced::closeEvent(QCloseEvent* event) {
    // No control box: a close from the window system is refused; Exit closes through done().
    event->ignore();
}

void frmConnectAdvanced::reject() {
    // Esc: as Exit (which does nothing while a switch runs).
    cmdExit_Click();
}

// A right click registers the form's tooltips again, and the base class still handles the press.
void frmConnectAdvanced::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}

/*
 * Reads the sensor's address, baud index and interface index from gSensorSetup into its controls,
 * and on OK checks them and writes them back. Construction builds the controls, fixes the dialog
 * size to fit them and then loads the values. OK runs Apply under a busy flag, and only OK or
 * Cancel reach Unload, which ends the dialog once. Apply works in this order: the baud rule, the
 * address range, the no-change and duplicate checks, the write, then a forced disconnect that sets
 * gReconnectNeeded.
 */
#include "connection/frmCommunication.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/modComboOption.h"
#include "sensor/modEnums.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsModbus.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Communication");
const QString kCommunications = QStringLiteral("Communications");
// Parameter numbers passed to gSensorSetup->Parameter and to the option lists.
constexpr short kNetworkAddress = 93;
constexpr short kInterface = 94;
constexpr short kBaudrate = 95;
constexpr short kRunMode = 16;
// List index of 115200 in the baud list, as the warning in Apply states.
constexpr int kBaud115200 = 4;

} // namespace

frmCommunication::frmCommunication(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCommunication"));
    setWindowTitle(kCaption);
    // Fixed single border, no control box: OK and Cancel are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildControls();
    WindowRegistry::add(this);
    adjustSize();
    // Fixed after adjustSize, so the dialog keeps the size its controls asked for.
    setFixedSize(size());
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // Values are loaded last, after the styles and tooltips are set up.
    Form_Load();
}

frmCommunication::~frmCommunication() {
    // Unload has already removed the tooltips when the dialog closed through OK or Cancel.
    if (!m_unloaded)
        modSetControlStyles::RemoveFormToolTips(this);
}

void frmCommunication::buildControls() {
    numNetworkAddress = new MaskedEdit(this);
    numNetworkAddress->setObjectName(QStringLiteral("numNetworkAddress"));
    numNetworkAddress->setCaptionText(QStringLiteral("Network Address:"));
    numNetworkAddress->setMask(QStringLiteral("$3"));

    cboBaudRate = new ChoiceList(this);
    cboBaudRate->setObjectName(QStringLiteral("cboBaudRate"));
    cboBaudRate->setCaptionText(QStringLiteral("Baudrate:"));

    // Carried along unchanged; never shown.
    cboInterface = new ChoiceList(this);
    cboInterface->setObjectName(QStringLiteral("cboInterface"));
    cboInterface->setCaptionText(QStringLiteral("Interface:"));
    cboInterface->resize(cboInterface->sizeHint());
    cboInterface->hide();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cndCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cndCancel->setObjectName(QStringLiteral("cndCancel"));
    cndCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cndCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(numNetworkAddress);
    main->addWidget(cboBaudRate);
    main->addWidget(cboInterface);
    main->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmCommunication::cmdOK_Click);
    connect(cndCancel, &QPushButton::clicked, this, &frmCommunication::cndCancel_Click);
}

void frmCommunication::Form_Load() {
    for (const QString& text : modComboOption::ParameterOptionList(kInterface))
        cboInterface->AddItem(text);
    for (const QString& text : modComboOption::ParameterOptionList(kBaudrate))
        cboBaudRate->AddItem(text);
    if (!gSensorSetup)
        return;
    // The lists are filled above first, so these indexes refer to existing items; without
    // gSensorSetup the opening values stay 0.
    cboInterface->setListIndex(int(gSensorSetup->Parameter(kInterface)));
    cboBaudRate->setListIndex(int(gSensorSetup->Parameter(kBaudrate)));
    m_openingAddress = short(gSensorSetup->Parameter(kNetworkAddress));
    // Compared in Apply to tell whether anything changed.
    m_openingBaudIndex = short(gSensorSetup->Parameter(kBaudrate));
    numNetworkAddress->setText(QString::number(m_openingAddress));
}

void frmCommunication::cmdOK_Click() {
    // While the probe or the write waits, a second OK would write twice and a Cancel would
    // close the dialog under its own request.
    if (m_busy || m_unloaded)
        return;
    m_busy = true;
    const bool close = Apply();
    // Cleared before Unload, so Busy() is false once the dialog has ended.
    m_busy = false;
    if (close)
        Unload();
}

bool frmCommunication::Apply() {
    if (!gSensorSetup || !gParameterDB || !gModbus)
        return false;
    const int baudIndex = cboBaudRate->ListIndex();

    // 1. 115200 only when the sensor measures on poll.
    const short runMode = short(gSensorSetup->Parameter(kRunMode));
    if (baudIndex == kBaud115200 &&
        (runMode == RunModeOption::ModbusStreaming || runMode == RunModeOption::ContinuousData)) {
        Module1::ShowWarning(BoxError, QStringLiteral("New Baudrate Error"),
                             QStringLiteral("A Baudrate of 115200 is only allowed if Measurement "
                                            "Activation = Start On Poll."));
        return false;
    }

    // 2. An address in range (also: a number at all).
    const ParameterEntry entry{numNetworkAddress->Text(), numNetworkAddress->Tag(),
                               numNetworkAddress->CaptionText()};
    if (!gParameterDB->InRange(entry, kNetworkAddress)) {
        Module1::ShowWarning(BoxError, kCaption, gParameterDB->RangeError());
        return false;
    }
    const short address =
        short(Numbers::roundHalfEven(Numbers::parseDouble(numNetworkAddress->Text()).value_or(0)));

    // 3., 4.
    if (address == m_openingAddress) {
        if (baudIndex == m_openingBaudIndex) {
            Module1::ShowWarning(BoxWarning, kCommunications, QStringLiteral(" No changes made."));
            gReconnectNeeded = false;
            return true;
        }
    } else if (gSensorSetup->TestSensorAddress(address)) {
        Module1::ShowWarning(BoxError, QStringLiteral("New Network Address"),
                             QStringLiteral(" Address already present on bus. Use anothor "
                                            "address."));
        return false;
    }

    // Another sensor answering has ended the connection (it may have come with the probe):
    // that has been said, and the sensor has no new settings to reconnect with.
    const auto otherSensorEnded = [] {
        if (!gModbus->OtherSensorEnded())
            return false;
        gReconnectNeeded = false;
        return true;
    };
    // Checked again after a failed write; in both cases the dialog closes without the disconnect
    // message.
    if (otherSensorEnded())
        return true;

    // 5., 6.
    (void)gSensorSetup->Parameter(kNetworkAddress, address);
    (void)gSensorSetup->Parameter(kInterface, cboInterface->ListIndex());
    (void)gSensorSetup->Parameter(kBaudrate, baudIndex);
    if (gSensorSetup->WriteSensorCOMM()) {
        // Preferences are stored only after a successful write.
        if (gPreferences) {
            gPreferences->IntParameter(Pref::CommunicationsBaudrate, short(baudIndex));
            gPreferences->IntParameter(Pref::CommunicationsNetAddress, address);
        }
    } else if (otherSensorEnded()) {
        return true;
    } else {
        Module1::ShowWarning(BoxError, QStringLiteral("Write to Sensor"),
                             gSensorSetup->ErrorString());
    }

    // 7. Disconnected whatever the outcome: the sensor may already listen elsewhere.
    gModbus->CloseBus();
    gSensorSetup->SensorConnected(false);
    Module1::ShowWarning(BoxTimedInfo, kCommunications,
                         QStringLiteral("Sensor Disconnected, please reconnect!\r\n(This is an "
                                        "intended operation and not an error!)   "));
    gReconnectNeeded = true;
    // True even after a failed write, so the dialog closes and a reconnect is asked for.
    return true;
}

void frmCommunication::cndCancel_Click() {
    if (m_busy || m_unloaded)
        return;
    // Cancel closes without a write, so no reconnect is asked for.
    gReconnectNeeded = false;
    Unload();
}

void frmCommunication::Unload() {
    if (m_unloaded)
        return;
    // Set first, so the destructor and any second call leave the tooltips alone.
    m_unloaded = true;
    modSetControlStyles::RemoveFormToolTips(this);
    // Accepted for both OK and Cancel; callers tell them apart by gReconnectNeeded.
    done(QDialog::Accepted);
}

void frmCommunication::closeEvent(QCloseEvent* event) {
    // No control box: only OK and Cancel close the dialog.
    event->ignore();
}

void frmCommunication::reject() {
    // Esc does not close it either.
}

void frmCommunication::mousePressEvent(QMouseEvent* event) {
    // A right click puts the form's tooltips back.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}

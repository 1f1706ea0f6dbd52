// The connect sequence of the connection dialog: Connect, and the chooser hand-backs it makes.
#include "connection/IPAddressEntry.h"
#include "connection/SensorProbe.h"
#include "connection/frmConnectSensor.h"

#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "sensor/modEnums.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/ChoiceList.h"
#include "ui/ScreenPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kModbusConnect = QStringLiteral("Modbus Connect");
constexpr int32_t kProblemBaudRate = 115200;
constexpr short kPolledHold = RunModeOption::PolledHold;

// Returns the 115200 bit/s warning when baudRate equals kProblemBaudRate, otherwise the given
// text. Over TCP/IP RunConnect leaves baudRate at 0, so the caller's own text is always used
// there.
QString connectErrorText(int32_t baudRate, const QString& otherwise) {
    if (baudRate == kProblemBaudRate)
        return QStringLiteral("Error connecting to sensor at specified parameters. You are "
                              "attempting to connect at 115200bps, ") +
               QStringLiteral("which may be problematic in some cases.");
    return otherwise;
}

// When the user may not open the port's device, a sentence naming the device and who may open
// it: the device's group only when that group may read and write it (joining any other group
// cannot help), otherwise its owner alone. Empty when the user may open it.
QString permissionNote(short port) {
    // A port with no device path gets no note, because there is nothing to check or name.
    const QString path = ComPortMap::instance().devicePath(port);
    if (path.isEmpty())
        return {};
    const QByteArray native = QFile::encodeName(path);
    // The check uses the effective user and group IDs (AT_EACCESS). A note follows only a refusal
    // with EACCES; success or any other error, such as a missing device, returns empty.
    if (::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) == 0 || errno != EACCES)
        return {};
    QString note = QStringLiteral("You have no permission to open %1.").arg(path);
    struct stat info {};
    // If stat fails, the note stays the bare sentence, without saying who may open the device.
    if (::stat(native.constData(), &info) != 0)
        return note;
    // Both group bits must be set. For example, mode 0660 names the group, while 0640 or 0600
    // names the owner.
    if ((info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        const struct group* g = ::getgrgid(info.st_gid);
        // When the group has no entry, its numeric gid is shown instead.
        const QString groupName =
            g ? QString::fromLocal8Bit(g->gr_name) : QString::number(info.st_gid);
        note += QStringLiteral(" Members of the group '%1' may open it: ask for your user to be "
                               "added to that group, then log in again.")
                    .arg(groupName);
    } else {
        const struct passwd* owner = ::getpwuid(info.st_uid);
        const QString ownerName =
            owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(info.st_uid);
        note += QStringLiteral(" Only its owner '%1' may open it.").arg(ownerName);
    }
    return note;
}

} // namespace

// Non-empty text marks a busy step with the hourglass. Empty text ends it and restores
// SavedMousePointer, which RunConnect records before its first status.
void frmConnectSensor::SetConnectStatus(const QString& text) {
    lblStatus->setText(text);
    if (!text.isEmpty())
        ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    else
        ScreenPointer::SetMousePointer(SavedMousePointer);
}

// Clears the status, which restores the saved pointer. Advanced comes back only for a plain serial
// connection.
void frmConnectSensor::FinishFailedAttempt() {
    // Only the buttons this mode shows come back.
    cmdConnect->show();
    cmdCancel->show();
    const bool plain = !ChooserMode();
    if (plain)
        cmdScan->show();
    SetConnectStatus(QString());
    if (plain && !ConnectOverIP)
        cmdAdvanced->show();
}

void frmConnectSensor::cmdConnect_Click() {
    // One attempt at a time: a second Connect would put two requests on the line, and a
    // Cancel or a close would pull the dialog away under the running sequence.
    if (m_connecting || m_unloaded)
        return;
    m_connecting = true;
    // The enabled states from before the click are restored after RunConnect returns, whichever
    // step ended it.
    const bool enabled[] = {cmdConnect->isEnabled(), cmdCancel->isEnabled(), cmdCPInfo->isEnabled(),
                            chkUseIP->isEnabled()};
    cmdConnect->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdCPInfo->setEnabled(false);
    chkUseIP->setEnabled(false);

    RunConnect();

    cmdConnect->setEnabled(enabled[0]);
    cmdCancel->setEnabled(enabled[1]);
    cmdCPInfo->setEnabled(enabled[2]);
    chkUseIP->setEnabled(enabled[3]);
    m_connecting = false;
}

// Returns true only when the port exists and can be opened. A missing port goes through
// OfferSurvey. A port in use gets a question with the survey offer, plus the permission note when
// there is one, and a yes (gAnswer) shows the port report.
bool frmConnectSensor::CheckSerialPort(short port) {
    if (!gComPort->ComPortExists(port)) {
        OfferSurvey(kModbusConnect,
                    QStringLiteral("Com Port %1 not available to use for connection!").arg(port));
        return false;
    }
    if (!gComPort->ComPortOpenable(port)) {
        QString text =
            QStringLiteral("Com Port %1 is available, but appears to be in use!").arg(port) +
            SurveyOffer();
        const QString note = permissionNote(port);
        if (!note.isEmpty())
            text += kCrLf + kCrLf + note;
        Module1::ShowBigWarning(BoxQuestion, kModbusConnect, text);
        if (gAnswer)
            ShowComPortReport();
        return false;
    }
    return true;
}

void frmConnectSensor::RunConnect() {
    // A missing global object ends the attempt silently, before the status, the pointer or any
    // button is touched.
    if (!gPreferences || !gSensorSetup || !gModbus || !gComPort || !gTimeouts)
        return;

    // 1.
    gPreferences->Save();
    SavedMousePointer = ScreenPointer::MousePointer();
    SetConnectStatus(QStringLiteral("Connecting..."));
    // The sensor is marked not connected first, so every failed attempt below leaves it that way.
    gSensorSetup->SensorConnected(false);

    // 2. A port to use.
    short port = 0;
    if (!ConnectOverIP) {
        port = SelectedPort();
        // SelectedPort gives 0 when nothing usable is selected.
        if (port == 0) {
            Module1::ShowWarning(BoxError, kModbusConnect,
                                 QStringLiteral("There are no available Communication Ports on "
                                                "this PC!"));
            FinishFailedAttempt();
            return;
        }
        // 3. The firmware update and the loopback test only want the port.
        if (FieldUpdateMode || LoopbackMode) {
            // This choice carries only the mode and the port. No baud rate, address or probe is
            // involved.
            ConnectChoice choice;
            choice.mode =
                FieldUpdateMode ? ConnectChoice::Mode::FieldUpdate : ConnectChoice::Mode::Loopback;
            choice.Port = port;
            HandBack(choice);
            FieldUpdateMode = false;
            LoopbackMode = false;
            SetConnectStatus(QString());
            Unload(true);
            return;
        }
    }

    // 4., 5.
    const short address = short(cboNetworkAddress->ListIndex() + 1);
    int32_t baudRate = 0;
    // The lambda captures port and baudRate by reference, so it hands back their values at the
    // time it is called. Over TCP/IP both are 0, and the IP fields are always read from the
    // control.
    auto groupControlChoice = [&] {
        ConnectChoice choice;
        choice.mode = ConnectChoice::Mode::GroupControl;
        choice.Cancel = false;
        choice.UsingIP = ConnectOverIP;
        choice.Port = port;
        choice.BaudRate = baudRate;
        choice.IPAddress = ipAddress->IPAddressFull();
        choice.IPPort = ipAddress->TCIPPort();
        HandBack(choice);
        GroupControlMode = false;
        SetConnectStatus(QString());
        Unload(true);
    };
    if (!ConnectOverIP) {
        // The same baud index is turned into a rate here and saved as an index at step 14.
        baudRate = Module1::BaudIndexToRate(short(cboBaudRate->ListIndex()));
        if (GroupControlMode) {
            groupControlChoice(); // no port is checked for Group Control
            return;
        }
        // 6. The port is there and free.
        if (!CheckSerialPort(port)) {
            FinishFailedAttempt();
            return;
        }
        // 7. Listen for a sensor that talks by itself.
        SetConnectStatus(QStringLiteral("Searching for Sensor..."));
        const QString product = MessageService::programTitle();
        // Every result except StreamProbeNormal shows its message and ends the attempt before any
        // transport is set on gModbus.
        switch (SensorProbe::LookAtStream(port, address, baudRate)) {
        case StreamProbeAscii:
            Module1::ShowBigWarning(
                BoxError, kModbusConnect,
                product + QStringLiteral(" detects a sensor running in ASCII stream mode.") +
                    kCrLf + kCrLf +
                    QStringLiteral("Use the 'Advanced' button and enable Modbus for ") + product +
                    QStringLiteral(" compatibility.") + kCrLf + kCrLf +
                    QStringLiteral("NOTE: After using ") + product +
                    QStringLiteral(", remember to use the 'Advanced' button again to enable the "
                                   "ASCII streaming protocol if needed."));
            FinishFailedAttempt();
            return;
        case StreamProbeMaster:
            Module1::ShowWarning(
                BoxError, kModbusConnect,
                product + QStringLiteral(" has detected a sensor running in Master mode.") + kCrLf +
                    kCrLf +
                    QStringLiteral("Go to [Sensor][Group Control...] and disable the master "
                                   "before continuing!"));
            FinishFailedAttempt();
            return;
        case StreamProbeError:
            Module1::ShowWarning(
                BoxError, kModbusConnect,
                connectErrorText(baudRate, QStringLiteral("Error connecting to sensor at "
                                                          "specified parameters.")));
            FinishFailedAttempt();
            return;
        case StreamProbeNormal:
            break;
        }
    }

    // 8. The transport of the bus.
    if (ConnectOverIP) {
        gModbus->PortType(2);
        const QString text = ipAddress->IPAddressFull();
        gModbus->ipAddress(text);
        if (!ipAddress->IsValidIP(text)) {
            Module1::ShowWarning(BoxError, kModbusConnect, QStringLiteral("Invalid IP Address."));
            FinishFailedAttempt();
            return;
        }
        gModbus->ipAddress(text);
        gModbus->IPPort(ipAddress->TCIPPort());
    } else {
        gModbus->PortType(1);
        gModbus->BaudRate(baudRate);
        gModbus->ComPort(port);
    }

    // 9. Group Control over TCP/IP only wants the settings.
    if (GroupControlMode) {
        groupControlChoice();
        return;
    }

    // 10. Who is there; then the bus for good.
    SetConnectStatus(QStringLiteral("Identifying Sensor found..."));
    // OpenBus runs only after a successful identification. Either failure gives the same message,
    // and no bus was left open to close.
    if (!SensorProbe::IdentifySensor(address, true) ||
        !gModbus->OpenBus(address, gTimeouts->GeneralTimeout())) {
        Module1::ShowWarning(BoxError, kModbusConnect,
                             QStringLiteral("Error connecting to sensor at specified parameters."));
        FinishFailedAttempt();
        return;
    }

    // 11. The model the sensor named.
    const int identified = int(gSensorSetup->Parameter(99));
    // The list follows the model the identification left. The model is written back only while the
    // list has a selection (index 0 or more).
    if (cboSensorModel->ListIndex() != identified)
        cboSensorModel->setListIndex(identified);
    if (cboSensorModel->ListIndex() >= 0)
        (void)gSensorSetup->Parameter(99, cboSensorModel->ListIndex());

    // 12. The whole set-up.
    if (!gSensorSetup->ReadSensor()) {
        Module1::ShowWarning(
            BoxError, kModbusConnect,
            connectErrorText(baudRate, QStringLiteral("Error during initial sensor read!")));
        gModbus->CloseBus();
        FinishFailedAttempt();
        return;
    }
    // From here the bus serves this sensor alone: after any break, the next request waits for
    // its identity. Before the next command, which may already meet another sensor.
    gSensorSetup->ExpectOnBus();
    gSensorSetup->ClearDeltaTeach();

    // 13. Firmware this program can work with.
    if (!gSensorSetup->ValidFirmware()) {
        Module1::ShowWarning(
            BoxError, QStringLiteral("Sensor Firmware Error"),
            QStringLiteral("Sensor Firmware Version ") +
                Numbers::shortestText(gSensorSetup->Parameter(98)) +
                QStringLiteral(" is not compatable with this version of ") +
                MessageService::programTitle() + QStringLiteral(".") + kCrLf +
                QStringLiteral("Use menu selections: 'Help/Sensor Update' to update the attached "
                               "sensor!"));
        gModbus->CloseBus();
        FinishFailedAttempt();
        return;
    }

    // 14. Remember the connection.
    if (ConnectOverIP) {
        const QString text = ipAddress->IPAddressFull();
        gPreferences->StrParameter(Pref::CommunicationsIPAddress, text);
        gPreferences->IntParameter(Pref::CommunicationsIPPort, ipAddress->TCIPPort());
        gConnectionDescription = QStringLiteral("IP:") + text + QStringLiteral(" Port:") +
                                 QString::number(ipAddress->TCIPPort());
    } else {
        const short baudIndex = short(cboBaudRate->ListIndex());
        gPreferences->IntParameter(Pref::CommunicationsCommPort, port);
        gPreferences->IntParameter(Pref::CommunicationsBaudrate, baudIndex);
        gConnectionDescription = QStringLiteral("Port:") + QString::number(port) +
                                 QStringLiteral(" @ ") + BaudText(baudIndex);
    }
    gPreferences->IntParameter(Pref::CommunicationsNetAddress, address);
    gPreferences->IntParameter(Pref::SensorSensorModel, short(cboSensorModel->ListIndex()));

    // 15., 16. Live polling.
    int32_t period;
    // In any run mode but Polled Hold, polling is switched on and runs at the update-rate timeout.
    // Polled Hold uses the stored poll period, for example 0.5 s gives 500 ms, and polling then
    // follows the stored preference.
    if (short(gSensorSetup->Parameter(16)) != kPolledHold) {
        period = gTimeouts->UpdateRateTimeout();
        gPreferences->BoolParameter(Pref::MainScreenDoPolling, true);
    } else {
        period = PolledHoldPeriodMs(gPreferences->DoubParameter(Pref::SensorPollPeriod));
    }
    if (gPreferences->BoolParameter(Pref::MainScreenDoPolling)) {
        // A read task that fails to start only shows a box. The connection still completes.
        if (!gModbus->ProcReadTask(period))
            MessageService::plainMessageBox(QStringLiteral("Proc Task Error"));
    } else {
        gModbus->KillReadTask();
    }

    // 17.
    gSensorSetup->SensorConnected(true);
    SetConnectStatus(QString());
    Unload(true);
}

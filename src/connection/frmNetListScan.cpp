// Group Control: the scan of an address range, the re-check of a kept list and the captions of
// listed sensors.
#include "connection/GroupControlState.h"
#include "connection/SensorProbe.h"
#include "connection/frmNetList.h"

#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

void frmNetList::cmdScanCP_Click() {
    GroupControlState& s = State();
    if (s.MasterActive) {
        Module1::ShowWarning(BoxError, QStringLiteral("Scan For Sensors"),
                             QStringLiteral("The bus may not be scanned while the Master Sensor "
                                            "is active!"));
        return;
    }
    if (!BeginGroupOperation())
        return;
    ClearSensorList();
    m_scanStop = false;
    frmScanningDisplay->show();
    frmScanningDisplay->raise();
    ApplyConnection();

    // Both ends of the range are probed, ScanStart and ScanLimit included. The list is cleared
    // first, so a scan always starts from an empty list.
    for (int address = s.ScanStart; address <= s.ScanLimit; ++address) {
        txtCheckingID->setText(QString::number(address));
        txtCheckingID->repaint();
        SensorProbe::ProbeUnlockSensor(short(address));
        if (TestSensorAtAddress(short(address))) {
            // n is the next free slot. The entry and its check box are filled before FoundCount
            // grows, and the break at MaxSensors keeps n below MaxSensors.
            const int n = s.FoundCount;
            GroupSensorEntry& entry = s.FoundSensors[n];
            entry.Address = short(address);
            // TestSensor has just read the sensor, so parameter 99 holds its model index.
            entry.ModelIndex = short(gSensorSetup->Parameter(99));
            chkID[n]->setText(CaptionOfIdentifiedSensor(short(address)));
            // The caption is kept so RecheckListedSensor can later tell whether the sensor at this
            // address still looks the same.
            entry.Caption = chkID[n]->text();
            chkID[n]->show();
            s.FoundCount = short(n + 1);
            if (s.FoundCount >= GroupControlState::MaxSensors)
                break;
        }
        AnimateScanBar();
        // The stop flag is read once per address, after that address has been handled.
        if (m_scanStop)
            break;
    }

    // The port and baud rate are remembered only when the scan found at least one sensor.
    if (s.FoundCount > 0 && gPreferences) {
        gPreferences->IntParameter(Pref::CommunicationsCommPort, s.Connection.CommPort);
        gPreferences->IntParameter(Pref::CommunicationsBaudrate, s.Connection.BaudIndex);
    }
    frmScanningDisplay->hide();
    EndGroupOperation();
}

bool frmNetList::TestSensorAtAddress(short address) {
    if (!gModbus || !gTimeouts || !gSensorSetup)
        return false;
    if (!gModbus->OpenBus(address, gTimeouts->QuickTimeout()))
        return false;
    const short result = gSensorSetup->TestSensor();
    gModbus->CloseBus();
    // TestSensor returns 0 for a sensor that answered. The bus is closed whatever the result.
    return result == 0;
}

// Example: master/slave mode 0 with run mode 3 gives "P". Mode 1 with slave ID 0 gives "M-1". Mode
// 2 with slave ID 5 is out of range and gives "C".
QString frmNetList::RoleTag(int masterSlaveMode, int runMode, int slaveID) {
    constexpr int kNone = 0;
    constexpr int kMaster = 1;
    constexpr int kSlave = 2;
    constexpr int kStreaming = 0;
    constexpr int kPolledHold = 3;
    if (masterSlaveMode == kNone) {
        if (runMode == kPolledHold)
            return QStringLiteral("P");
        if (runMode == kStreaming)
            return QStringLiteral("S");
        return QStringLiteral("C"); // continuous data, the reserved mode and anything else
    }
    if ((masterSlaveMode == kMaster || masterSlaveMode == kSlave) && slaveID >= 0 && slaveID <= 4)
        return (masterSlaveMode == kMaster ? QStringLiteral("M-") : QStringLiteral("S-")) +
               QString::number(slaveID + 1);
    return QStringLiteral("C");
}

QString frmNetList::SensorRoleTag() const {
    if (!gSensorSetup)
        return QStringLiteral("C");
    return RoleTag(int(gSensorSetup->Parameter(60)), int(gSensorSetup->Parameter(16)),
                   int(gSensorSetup->Parameter(61)));
}

QString frmNetList::SensorCaption(short address, int modelIndex, const QString& roleTag) {
    // Example: address 5 with role tag "S-2" gives "#5 " followed by the model name and " S-2".
    return QStringLiteral("#") + QString::number(address) + QStringLiteral(" ") +
           gModelNames.value(modelIndex) + QStringLiteral(" ") + roleTag;
}

QString frmNetList::CaptionOfIdentifiedSensor(short address) const {
    return SensorCaption(address, gSensorSetup ? int(gSensorSetup->Parameter(99)) : 0,
                         SensorRoleTag());
}

// Returns true only if the sensor answers and its new caption matches the stored one, so a changed
// model or role counts as a failed re-check. The box is unchecked and shown whenever the sensor
// answers.
bool frmNetList::RecheckListedSensor(int index) {
    const GroupSensorEntry& entry = State().FoundSensors[index];
    SensorProbe::ProbeUnlockSensor(entry.Address);
    if (!TestSensorAtAddress(entry.Address))
        return false;
    QCheckBox* box = chkID[index];
    box->setText(CaptionOfIdentifiedSensor(entry.Address));
    box->setChecked(false);
    box->show();
    return box->text() == entry.Caption;
}

// Group Control: the transfer of chosen groups of settings from the Workspace or one listed
// sensor into every checked sensor, each keeping all its other settings.
#include "connection/GroupControlState.h"
#include "connection/frmNetList.h"
#include "connection/frmSensorSource.h"

#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"
#include "sensor/modValidate.h"
#include "services/GlobalObjects.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kParameterTransfer = QStringLiteral("Parameter Transfer");

} // namespace

void frmNetList::chkMeasurementActivation_Click() {
    if (!chkMeasurementActivation->isChecked())
        return;
    Module1::ShowWarning(BoxQuestion, QStringLiteral("Measurement Activation"),
                         QStringLiteral("Writing this parameter may overwrite Slave Phases.") +
                             kCrLf + QStringLiteral("Are you sure you want to do this?"));
    if (!gAnswer)
        chkMeasurementActivation->setChecked(false);
}

void frmNetList::cmdWriteParameters_Click() {
    if (m_groupBusy || m_opening)
        return;
    GroupControlState& s = State();

    // 1. The targets: the checked boxes among the listed sensors, in list order.
    QList<short> listed;
    QList<short> targets;
    for (int i = 0; i < s.FoundCount; ++i) {
        listed << s.FoundSensors[i].Address;
        if (chkID[i]->isChecked())
            targets << s.FoundSensors[i].Address;
    }
    if (targets.isEmpty()) {
        Module1::ShowWarning(BoxError, kParameterTransfer,
                             QStringLiteral("There are no Sensors available and selected!"));
        return;
    }

    // 2. The source.
    {
        QPointer<frmSensorSource> source = new frmSensorSource(this);
        source->SetState(&s);
        source->SetInfo(short(listed.size()), listed, short(targets.size()), targets,
                        s.Connection.CommPort, s.Connection.BaudRate);
        source->exec();
        const bool cancelled = !source || source->UserCancel();
        delete source.data();
        if (cancelled)
            return;
    }

    // 3. to 7.
    if (!BeginGroupOperation())
        return;
    if (s.MasterActive) {
        Module1::ShowWarning(BoxError, kParameterTransfer,
                             QStringLiteral("Parameters may not be written while the Master "
                                            "Sensor is active!"));
    } else {
        Module1::ShowWarning(BoxQuestion, kParameterTransfer,
                             QStringLiteral("Are you sure that you want to transfer these") +
                                 kCrLf + QStringLiteral("parameters to the selected sensors?"));
        if (gAnswer) {
            if (!AnyParameterGroupChecked()) {
                Module1::ShowWarning(BoxError, kParameterTransfer,
                                     QStringLiteral("There are no Parameters selected for "
                                                    "transfer!"));
            } else {
                m_writeStop = false;
                frmWritingDisplay->show();
                frmWritingDisplay->raise();
                for (short address : targets) {
                    txtWritingID->setText(QString::number(address));
                    txtWritingID->repaint();
                    TransferToSensor(address);
                    AnimateWritingBar();
                    if (m_writeStop)
                        break;
                }
                frmWritingDisplay->hide();
            }
        }
    }
    // 8.
    EndGroupOperation();
}

namespace {

// The transfer groups in the order they are copied, each with its parameters in order.
struct TransferGroup {
    QCheckBox* box;
    std::vector<short> parameters; // empty: the description text
};

} // namespace

bool frmNetList::AnyParameterGroupChecked() const {
    for (const QCheckBox* box :
         {chkWiring, chkRangeEndpoints, chkAnalogEndpoints, chkSwitchEndpoints,
          chkMeasurementActivation, chkMeasurement, chkGains, chkFilters, chkAnalog,
          chkAnalogMaxMin, chkSwitches, chkTeach, chkDescription})
        if (box->isChecked())
            return true;
    return false;
}

bool frmNetList::CopySelectedParameterGroups(short address) {
    const TransferGroup groups[] = {
        {chkWiring, {96, 97, 91, 90}},
        {chkRangeEndpoints, {32, 31}},
        {chkAnalogEndpoints, {34, 33}},
        {chkSwitchEndpoints, {45, 55, 46, 56}},
        {chkMeasurementActivation, {16, 60, 61}},
        {chkMeasurement, {11, 13, 29, 62, 30}},
        {chkGains, {63, 64, 65, 66, 67, 0, 30}},
        {chkFilters, {24, 26, 27, 25, 28, 23, 68, 69, 70, 71}},
        {chkAnalog, {19, 21, 20, 22, 17, 18, 39}},
        {chkAnalogMaxMin, {38, 37, 36, 35}},
        {chkSwitches, {41, 51, 44, 54, 40, 50, 43, 53, 42, 52, 47, 48, 57, 58, 49, 59}},
        {chkTeach, {12}},
        {chkDescription, {}},
    };
    const clsSensor& source =
        State().UseAlternateSource ? State().AlternateSource() : *gWorkspaceSetup;
    clsSensor& target = *gSensorSetup;
    // Between sensors of one model the register values go across as they are: a trip through
    // user units would round them.
    const bool sameModel = source.Fields().ModelID == target.Fields().ModelID;
    auto refuse = [&](short n, const QString& reason) {
        Module1::ShowWarning(
            BoxError, QStringLiteral("Transfer Write to Sensor"),
            QStringLiteral("Parameter %1 (%2) does not fit the sensor at ID #%3: %4.")
                    .arg(n)
                    .arg(target.ParameterDescription(n))
                    .arg(address)
                    .arg(reason) +
                kCrLf + QStringLiteral("That sensor was not written."));
        return false;
    };
    for (const TransferGroup& group : groups) {
        if (!group.box->isChecked())
            continue;
        if (group.parameters.empty())
            target.Description(source.Description());
        for (short n : group.parameters) {
            if (sameModel) {
                clsSensor::CopyParameterField(n, source, target);
                continue;
            }
            // In user units, so a distance keeps its length between models; a value the
            // target's field cannot hold, or its model does not allow (by the limits Connect
            // corrects a set-up against), stops this target before anything is written.
            const double sourceValue = source.Parameter(n);
            const ParameterStatus status = target.Parameter(n, sourceValue);
            if (status != ParameterStatus::Ok)
                return refuse(n, ParameterStatusText(status));
            const double value = target.Parameter(n);
            const modValidate::ParameterLimits limits = modValidate::LimitsOf(n, &target);
            // Quoted as the source holds it, not as squeezed into the target's field; only a
            // value the field's steps take over a limit is quoted as the field holds it.
            const QString valueText = limits.Allows(sourceValue)
                                          ? modValidate::ValueText(target, n, value)
                                          : modValidate::ValueText(source, n, sourceValue);
            if (!limits.Allows(value))
                return refuse(n,
                              QStringLiteral("%1 is outside the range %2 to %3 of the %4")
                                  .arg(valueText, modValidate::ValueText(target, n, limits.minimum),
                                       modValidate::ValueText(target, n, limits.maximum),
                                       modModelModule::ProductName(short(target.Parameter(99)))));
        }
    }
    return true;
}

void frmNetList::TransferToSensor(short address) {
    if (!gModbus || !gSensorSetup || !gWorkspaceSetup)
        return;
    ApplyConnection();
    if (!OpenSensor(address)) {
        Module1::ShowWarning(BoxError, QStringLiteral("Transfer Connect"),
                             QStringLiteral("Error connecting to ID #%1!").arg(address));
        gModbus->CloseBus();
        return;
    }
    if (!gSensorSetup->ReadSensor()) {
        Module1::ShowWarning(BoxError, QStringLiteral("Read of Current Sensor Values"),
                             FailureText(address, gSensorSetup->ErrorString()));
        gModbus->CloseBus();
        return;
    }
    if (!CopySelectedParameterGroups(address)) {
        gModbus->CloseBus();
        return;
    }
    // Both writes are always attempted.
    const bool flash = gSensorSetup->WriteSensorFLASH();
    const bool outputs = gSensorSetup->WriteSensorOUTPUTS();
    if (!flash || !outputs) {
        Module1::ShowWarning(BoxError, QStringLiteral("Transfer Write to Sensor"),
                             FailureText(address, gSensorSetup->ErrorString()));
        gModbus->CloseBus();
        return;
    }
    if (gSensorSetup->ReadSensor()) {
        GroupControlState& s = State();
        for (int i = 0; i < s.FoundCount; ++i) {
            if (s.FoundSensors[i].Address != address)
                continue;
            chkID[i]->setText(
                SensorCaption(address, int(gSensorSetup->Parameter(99)), SensorRoleTag()));
            s.FoundSensors[i].Caption = chkID[i]->text();
            break;
        }
    } else {
        Module1::ShowWarning(BoxError, QStringLiteral("Re-Read of Current Sensor Values"),
                             FailureText(address, gSensorSetup->ErrorString()));
    }
    gModbus->CloseBus();
}

QString frmNetList::FailureText(short address, const QString& ownText) {
    if (!gModbus || !gModbus->OtherSensorEnded())
        return ownText;
    // The failed request's own text would name a request that never went out: the other
    // sensor got the identity read alone.
    return QStringLiteral("Another sensor answers at %1, address %2, in place of the sensor "
                          "read there. Nothing more was written to it.")
               .arg(gModbus->PlaceText())
               .arg(address) +
           kCrLf + QStringLiteral("Scan for Sensors again to list what answers there now.");
}

bool frmNetList::OpenSensor(short address) {
    if (!gModbus || !gTimeouts || !gSensorSetup)
        return false;
    if (!gModbus->OpenBus(address, gTimeouts->GeneralTimeout()))
        return false;
    // Opening a serial port says nothing about the sensor: ask it who it is. From then on the
    // bus serves that sensor alone, also after a break between its reads and writes.
    if (!gSensorSetup->ServeOnBus(address)) {
        gModbus->CloseBus();
        return false;
    }
    return true;
}

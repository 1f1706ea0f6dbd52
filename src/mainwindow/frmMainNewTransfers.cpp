// Group Control and the moves of a set-up between the Workspace and the connected sensor. The
// status timer is paused while they run, so its watchdog and its re-read after a change made at
// the sensor stay out of the way, and it runs again on every path out.
#include "connection/frmNetList.h"
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "connection/GroupControlState.h"
#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "sensor/modValidate.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "transport/clsModbus.h"

#include <QAction>
#include <QTimer>

namespace {

constexpr short kModel = 99;
constexpr short kRAMRefresh = 15;
constexpr short kRunMode = 16;
constexpr short kBaudrate = 95;
constexpr int kBaud115200 = 4;
constexpr int kEnabled = 1;

bool connected() {
    return gSensorSetup && gWorkspaceSetup && gSensorSetup->SensorConnected();
}

// The connection was ended by another sensor answering: that has been said already.
bool otherSensorEnded() {
    return gModbus && gModbus->OtherSensorEnded();
}

bool differ(short number) {
    return gSensorSetup->Parameter(number) != gWorkspaceSetup->Parameter(number);
}

} // namespace

// ---- Group Control ---------------------------------------------------------------------------

void frmMainNew::mnuNetList_Click() {
    if (CommandBlocked())
        return;
    CommandScope scope;
    timSensorConnected->stop();
    bool quickConnect = false;
    ShowModalWindow(QStringLiteral("frmNetList"), [&](QWidget* window) {
        if (auto* list = qobject_cast<frmNetList*>(window))
            quickConnect = list->DoQuickConnectOnExit();
        else if (gGroupControlState)
            quickConnect = gGroupControlState->DoQuickConnectOnExit;
    });
    timSensorConnected->start();
    if (quickConnect) {
        // The picked sensor's address is stored; the connection dialog connects by itself.
        quickConnectNext_ = true;
        Trace("mnuConnect_Click");
        Connect();
    }
}

// ---- Move Sensor to Workspace ----------------------------------------------------------------

void frmMainNew::mnuReadSensor_Click() {
    if (CommandBlocked() || !connected())
        return;
    CommandScope scope;
    timSensorConnected->stop();
    ReadSensorToWorkspace();
    timSensorConnected->start();
}

void frmMainNew::ReadSensorToWorkspace() {
    if (!gSensorSetup->ReadSensor()) {
        if (!otherSensorEnded())
            Module1::ShowWarning(BoxError, QStringLiteral("Read from Sensor"),
                                 gSensorSetup->ErrorString());
        UpdateCompareIcons();
        return;
    }
    if (differ(kModel)) {
        Module1::ShowWarning(
            BoxQuestion, QStringLiteral("Read Sensor"),
            QStringLiteral("The current Workspace Sensor series does not match the sensor series "
                           "being read from the Sensor.\r\nContinue?"));
        if (!gAnswer)
            return; // the Sensor set-up keeps what was just read
    }
    StartTransferAnimation(QStringLiteral("Sensor"), QStringLiteral("Workspace"));
    clsSensor::Copy(*gSensorSetup, *gWorkspaceSetup);
    modValidate::CorrectOutOfRangeParameters();
    tbrWorkspace->setState(true);
    UpdateCompareIcons();
}

// ---- Move Workspace to Sensor ----------------------------------------------------------------

void frmMainNew::mnuWriteSensor_Click() {
    if (CommandBlocked() || !connected())
        return;
    CommandScope scope;
    WriteWorkspaceToSensor();
}

void frmMainNew::WriteWorkspaceToSensor() {
    timSensorConnected->stop();
    const QString caption = QStringLiteral("Write to Sensor");
    bool failed = false;
    const auto write = [&] {
        if (differ(kModel)) {
            Module1::ShowWarning(
                BoxError, caption,
                QStringLiteral("Sensor and Workspace Sensor series are different."));
            return;
        }
        const int runMode = int(gWorkspaceSetup->Parameter(kRunMode));
        if (gSensorSetup->Parameter(kBaudrate) == kBaud115200 && (runMode == 0 || runMode == 1)) {
            Module1::ShowWarning(
                BoxError, caption,
                QStringLiteral("The currently connected sensor is running at 115200 bps and may "
                               "not be transitioned to 'Continuous' mode. Operation aborted!"));
            return;
        }
        const bool indicatorsDiffer = differ(96) || differ(97);
        const bool outputsDiffer = differ(90) || differ(91);
        if (outputsDiffer) {
            Module1::ShowWarning(
                BoxQuestion, windowTitle(),
                QStringLiteral("Changing outputs/switches while connected to an active system "
                               "may cause device/system damage if an improper configuration is "
                               "selected!\r\nARE YOU SURE?"));
            if (!gAnswer)
                return;
        }
        const bool writeOutputs = outputsDiffer || indicatorsDiffer;
        (void)gWorkspaceSetup->Parameter(kRAMRefresh, kEnabled);

        StartTransferAnimation(QStringLiteral("Workspace"), QStringLiteral("Sensor"));
        clsSensor::Copy(*gWorkspaceSetup, *gSensorSetup);
        bool ok = gSensorSetup->WriteSensorFLASH();
        if (ok && writeOutputs)
            ok = gSensorSetup->WriteSensorOUTPUTS();
        if (ok) {
            tbrSensor->setState(true);
        } else {
            // Another sensor answering has been reported and has ended the connection; an
            // error of the write's own would only contradict that message.
            if (!otherSensorEnded())
                Module1::ShowWarning(BoxError, caption, gSensorSetup->ErrorString());
            failed = true;
        }
        UpdateCompareIcons();
        ApplyUpdateRate();
        ReinitializeLiveWindows();
        mnuRTCompCal->setVisible(gSensorSetup->Parameter(13) == kEnabled &&
                                 gSensorSetup->Parameter(1) == kEnabled);
    };
    write();
    timSensorConnected->start();
    if (!failed || otherSensorEnded())
        return;
    Module1::ShowWarning(
        BoxError, QStringLiteral("Terminal Error"),
        QStringLiteral(
            "This is a terminal error.\r\nPlease reconnect to Sensor.\r\nDo not transfer "
            "the Sensor to the Workspace if you wish to compare what you attempted to "
            "write (Workspace) to what is in the Sensor."));
    Trace("mnuDisconnect_Click");
    Disconnect(); // the Workspace keeps what was to be written
}

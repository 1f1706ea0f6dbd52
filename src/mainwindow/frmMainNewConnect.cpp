// The main window's Connect and Disconnect commands. The views, toolbar and compare icons that
// follow a connection belong to their own groups; these commands do the connection's own steps.
#include "connection/frmConnectSensor.h"
#include "diagram/ProgressBar.h"
#include "mainwindow/frmMainNew.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "sensor/modValidate.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/clsToolBarItem.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>

void frmMainNew::mnuConnect_Click() {
    if (CommandBlocked()) {
        quickConnectNext_ = false; // no dialog opens to take the arming
        return;
    }
    CommandScope scope; // a close asked for meanwhile runs after the command
    Connect();
}

void frmMainNew::Connect() {
    if (!gSensorSetup || !gWorkspaceSetup)
        return;
    const bool quick = quickConnectNext_;
    quickConnectNext_ = false;
    {
        QPointer<frmConnectSensor> dialog = new frmConnectSensor(this);
        if (quick)
            dialog->SetQuickConnect();
        dialog->exec();
        delete dialog.data();
    }
    activateWindow();
    UpdateConnectMenus();
    // The dialog stores the polling preference for the sensor's run mode: the box shows it
    // again, without its handler (the dialog has applied the polling itself).
    if (gPreferences) {
        const QSignalBlocker quiet(chkDoPolling);
        chkDoPolling->setChecked(gPreferences->BoolParameter(Pref::MainScreenDoPolling));
    }
    if (!gSensorSetup->SensorConnected())
        return;

    if (gPreferences && gPreferences->BoolParameter(Pref::CommunicationsCopyWorkspace)) {
        StartTransferAnimation(QStringLiteral("Sensor"), QStringLiteral("Workspace"));
        clsSensor::Copy(*gSensorSetup, *gWorkspaceSetup);
        modValidate::CorrectOutOfRangeParameters();
    }
    // While the correction report waited for the user, another sensor answering may have ended
    // the connection: then no Sensor view comes up for it.
    if (!gSensorSetup->SensorConnected())
        return;
    const double p31 = gSensorSetup->Parameter(31);
    const double p32 = gSensorSetup->Parameter(32);
    lastGoodDistance = p31 + (p32 - p31) / 2;
    if (gSensorSetup->Parameter(16) == 3 && gPreferences) {
        const auto ms =
            Numbers::toInt32(gPreferences->DoubParameter(Pref::SensorPollPeriod) * 1000);
        updatePeriod = ms ? *ms : 0;
    } else if (gTimeouts) {
        updatePeriod = gTimeouts->UpdateRateTimeout();
    }
    // Echo strength: shown from firmware 47 on, the bar back at 0.
    if (gSensorSetup->Parameter(98) > 46) {
        lblPWText->show();
        pbPulseWidth1->show();
        pbPulseWidth1->setValue(0);
    } else {
        lblPWText->hide();
        pbPulseWidth1->hide();
        pbPulseWidth2->hide();
    }
    SetItemEnabled(tbrSensor, true);
    tbrSensor->setState(true); // the Sensor view
    UpdateCompareIcons();
}

void frmMainNew::mnuDisconnect_Click() {
    if (CommandBlocked())
        return;
    CommandScope scope; // closing the bus may wait
    Disconnect();
}

void frmMainNew::OtherSensorAnswered() {
    // Only a connected sensor's bus: Group Control and Connect report their own failures.
    if (IsUnloaded() || !gModbus || !gSensorSetup || !gSensorSetup->SensorConnected())
        return;
    // Where it answered, as the bus was set when it closed.
    const QString where = gModbus->PlaceText();
    const QString text =
        QStringLiteral("Another sensor answers at %1, address %2, where the connected sensor "
                       "was. The connection has ended and nothing was written to it.\r\n"
                       "Use Connect to read the sensor that answers there.");
    const QString message = text.arg(where).arg(gModbus->SlaveAddress());
    // At once, also while a command or a window waits on the sensor: its request has failed
    // already (the bus is closed), and it leaves the telling to this message. Disconnect
    // takes nothing from under it: the set-ups stay, and the live windows it closes are
    // deleted only once the message loop is back where they were closed.
    Disconnect();
    Module1::ShowWarning(BoxError, QStringLiteral("Sensor Connect"), message);
}

void frmMainNew::Disconnect() {
    if (gModbus)
        gModbus->CloseBus();
    if (gSensorSetup)
        gSensorSetup->SensorConnected(false);
    UpdateConnectMenus();
    if (!tbrSensor)
        return;
    SetItemEnabled(tbrSensor, false);
    // A live toggle switched off unloads its window.
    for (clsToolBarItem* toggle : {tbrLargeDisplay, tbrStripChart, tbrStatistics}) {
        if (toggle->State())
            toggle->setState(false);
    }
    tbrWorkspace->setState(true); // the Workspace view, with the Defaults of no sensor
}

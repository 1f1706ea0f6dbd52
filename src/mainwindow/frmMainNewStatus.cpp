// The main window's status timer (menus by connection, blinking compare icons, the Polling
// frame, the lost-communication watchdog, the teach status and the re-read after a change made at
// the sensor), the poll period, and the entry of live data.
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "diagram/AmpMeter.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/Module1Visibility.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/ImageControl.h"
#include "ui/MaskedEdit.h"
#include "ui/PictureButton.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <cmath>

namespace {

constexpr int kPolledHold = 3;
constexpr int kEnabled = 1;

bool isConnected() {
    return gSensorSetup && gSensorSetup->SensorConnected();
}

// Flips a widget between shown and hidden (as set, whether or not its window is shown).
void toggleShown(QWidget* w) {
    w->setVisible(w->isHidden());
}

} // namespace

// ---- Status timer ------------------------------------------------------------------------------

void frmMainNew::ApplyConnectionTable(bool connected) {
    SetItemEnabled(mnuConnect, !connected);
    SetItemEnabled(mnuDisconnect, connected);
    SetItemEnabled(mnuCommunication, connected);
    SetItemEnabled(mnuNetList, !connected);
    SetItemEnabled(mnuReadSensor, connected);
    SetItemEnabled(mnuWriteSensor, connected);
    SetItemEnabled(mnuRangeTest, connected);
    SetItemEnabled(mnuEmailDiag, connected);
    SetItemEnabled(mnuAnalogTest,
                   connected && !modModelModule::IsREMOTE(short(gSensorSetup->Parameter(99))));
    if (!connected)
        mnuRTCompCal->setVisible(false);
    tickRemembersConnected_ = connected;
}

void frmMainNew::UpdateConnectMenus() {
    // The status timer's table, at once rather than at its next tick.
    ApplyConnectionTable(isConnected());
}

void frmMainNew::timSensorConnected_Timer() {
    if (!gSensorSetup) {
        timSensorConnected->stop();
        return;
    }
    // Blinking: one phase per tick while a set-up differs from the Workspace.
    if (sensorNotEqual)
        toggleShown(imgSensorNotEqual);
    if (fileNotEqual)
        toggleShown(imgFileNotEqual);

    const bool connected = gSensorSetup->SensorConnected();
    if (!tickedOnce_ || connected != tickRemembersConnected_) {
        tickedOnce_ = true;
        ApplyConnectionTable(connected);
    }

    const bool sensorView = gCurrentView == 1;
    mnuRTCompCal->setVisible(connected && sensorView && gSensorSetup->Parameter(13) == kEnabled &&
                             gSensorSetup->Parameter(1) == kEnabled);

    const bool polledHold = gSensorSetup->Parameter(16) == kPolledHold;
    const bool pollingShown = connected && sensorView && polledHold;
    fraPolling->setVisible(pollingShown);
    if (pollingShown && !gPreferences->BoolParameter(Pref::MainScreenDoPolling))
        noDataTime = 0; // a sensor that is not polled is not lost

    // Watchdog.
    if (Module1::IsFormVisible(QStringLiteral("frmLogging")) || !connected || !sensorView) {
        lblNoCommunications->hide();
        noDataTime = 0;
    } else {
        const int interval = timSensorConnected->interval();
        noDataTime += interval;
        const int32_t limit = interval + 4 * updatePeriod;
        if (noDataTime > limit) {
            noDataTime = limit;
            lblNoCommunications->setText(QStringLiteral("Lost Sensor Communications"));
            lblNoCommunications->show();
        } else {
            lblNoCommunications->hide();
        }
    }

    // Teach status, and the re-read after a change made at the sensor.
    if (connected) {
        if (sensorView) {
            for (ImageControl* pic : {picTeachOn, picTeachOff})
                pic->move(SftButtonTeach->pos());
            SftButtonTeach->hide();
            const bool buttonDisabled = gSensorSetup->Parameter(12) != 0;
            picTeachOn->setVisible(buttonDisabled);
            picTeachOff->setVisible(!buttonDisabled);
        } else {
            picTeachOn->hide();
            picTeachOff->hide();
            SftButtonTeach->show();
        }
        // Not inside a command or another re-read, and only on a flag that a live reading
        // has brought since the last re-read cleared it: a slow or silent sensor must not get
        // a re-read (and an error box) at every tick.
        if (gSensorSetup->Parameter(78) != 0 && !CommandScope::active() && liveSinceReread_)
            RereadSensorAfterChange();
    } else {
        picTeachOn->hide();
        picTeachOff->hide();
        SftButtonTeach->show();
    }
    if (!gSensorSetup)
        return; // the window was unloaded meanwhile

    // File menu and Front by view.
    switch (gCurrentView) {
    case 0:
        SetItemEnabled(mnuWriteFile, true);
        SetItemEnabled(mnuUpdateFile, false);
        break;
    case 1: {
        SetItemEnabled(mnuWriteFile, false);
        SetItemEnabled(mnuUpdateFile, false);
        bool liveShown = false;
        for (const char* name : {"frmStatistics", "frmStripChart", "frmLargeDisplay"})
            liveShown = liveShown || Module1::IsFormVisible(QString::fromLatin1(name));
        SetItemEnabled(tbrFront, liveShown);
        break;
    }
    case 2:
        SetItemEnabled(mnuWriteFile, false);
        SetItemEnabled(mnuUpdateFile, true);
        break;
    default:
        break;
    }
}

void frmMainNew::RereadSensorAfterChange() {
    CommandScope command; // no second re-read, and no close, while this one waits
    liveSinceReread_ = false;
    gSensorSetup->ClearDeltaTeach();
    // Readings answered before the clear still carry the flag; only later ones count.
    liveSinceReread_ = false;
    // A read that another sensor's answer ended has had its message.
    if (!gSensorSetup->ReadSensor() && !(gModbus && gModbus->OtherSensorEnded()))
        Module1::ShowWarning(BoxError, QStringLiteral("Read from Sensor"),
                             gSensorSetup->ErrorString());
    UpdateCompareIcons();
    Trace("RedrawScreen");
    RedrawScreen();
}

// ---- Live data ---------------------------------------------------------------------------------

void frmMainNew::NewData() {
    if (!gSensorSetup)
        return;
    const clsSensor& s = *gSensorSetup;
    liveDistance = s.Parameter(77);
    echoStrength1 = int(Numbers::roundHalfEven(s.Parameter(116)));
    echoStrength2 = int(Numbers::roundHalfEven(s.Parameter(117)));
    liveUnfilteredDistance = s.Parameter(85);
    const bool sensorView = gCurrentView == 1;
    if (sensorView) {
        if (Voltmeter)
            Voltmeter->setValue(s.Parameter(81));
        if (AmpMeter)
            AmpMeter->setValue(s.Parameter(82));
    }
    if (distanceIndicatorOn) {
        Trace("ShowLiveDistance");
        ShowLiveDistance();
    }
    if (sensorView) {
        UpdateSwitchTransistors(int(Numbers::roundHalfEven(s.Parameter(83))));
        const double f = s.Parameter(84);
        numBodyTemp->setText(Numbers::fixedText(f, 1) + QStringLiteral(" F / ") +
                             Numbers::fixedText((f - 32) * 5 / 9, 1) + QStringLiteral(" C"));
    }
    noDataTime = 0;
    liveSinceReread_ = true;
}

void frmMainNew::ErrorInData() {
    // Nothing to show at once: a silent sensor shows up through the watchdog.
}

int frmMainNew::SwitchTransistorBit(int transistor, int tranType) {
    if (tranType != 0 && tranType != 1)
        return 0;
    if (transistor == 1)
        return tranType == 0 ? 0x40 : 0x20;
    if (transistor == 2)
        return tranType == 0 ? 0x10 : 0x08;
    return 0;
}

void frmMainNew::UpdateSwitchTransistors(int status) {
    const struct {
        ::Transistor* transistor;
        QLabel* label;
        int number;
    } switches[] = {{Transistor1, lblTrans1State, 1}, {Transistor2, lblTrans2State, 2}};
    for (const auto& sw : switches) {
        if (!sw.transistor || !sw.transistor->Enabled())
            continue;
        const int bit = SwitchTransistorBit(sw.number, sw.transistor->TranType());
        const bool on = bit != 0 && (status & bit) != 0;
        sw.transistor->setState(on ? 0 : 1);
        if (sw.label)
            sw.label->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
}

// ---- Poll period and polling -------------------------------------------------------------------

void frmMainNew::ApplyUpdateRate() {
    if (!gSensorSetup || !gModbus || !gTimeouts || !gPreferences)
        return;
    const bool connected = gSensorSetup->SensorConnected();
    const bool polledHold = gSensorSetup->Parameter(16) == kPolledHold;
    if (!polledHold) {
        updatePeriod = gTimeouts->UpdateRateTimeout();
    } else if (const auto ms =
                   Numbers::toInt32(gPreferences->DoubParameter(Pref::SensorPollPeriod) * 1000)) {
        updatePeriod = *ms;
    }
    if (gPreferences->BoolParameter(Pref::MainScreenDoPolling) || !connected || !polledHold) {
        if (connected)
            gModbus->EnableReadTask();
        // Without a connection this only records the period.
        (void)gModbus->ProcReadTask(updatePeriod);
    } else {
        gModbus->KillReadTask(); // polling switched off: no readings until it is on again
    }
}

bool frmMainNew::ValidatePollPeriod() {
    const double previous = gPreferences->DoubParameter(Pref::SensorPollPeriod);
    const auto value = Numbers::parseDouble(numPollPeriod->Text());
    const auto refuse = [&](const QString& text) {
        numPollPeriod->setText(Numbers::shortestText(previous));
        Module1::ShowWarning(BoxWarning, QStringLiteral("Poll Period"), text);
        return false;
    };
    if (value && std::isfinite(*value) && *value > 600)
        return refuse(QStringLiteral(
            "Poll Period may not be greater than 600, value prior to edit restored."));
    // Not a number at all (an empty box, say) is refused like a value too small.
    if (!value || !std::isfinite(*value) || *value < 0.025)
        return refuse(QStringLiteral(
            "Poll Period may not be less than 0.025, value prior to edit restored."));
    gPreferences->DoubParameter(Pref::SensorPollPeriod, *value);
    numPollPeriod->setText(Numbers::shortestText(*value));
    ApplyUpdateRate();
    return true;
}

void frmMainNew::numPollPeriod_KeyPress(int& KeyAscii) {
    if (KeyAscii == 27) {
        numPollPeriod->setText(
            Numbers::shortestText(gPreferences->DoubParameter(Pref::SensorPollPeriod)));
        KeyAscii = 0;
    } else if (KeyAscii == 13) {
        KeyAscii = 0;
        if (ValidatePollPeriod())
            chkDoPolling->setFocus(Qt::OtherFocusReason); // runs the check once more on leaving
    }
}

void frmMainNew::numPollPeriod_LostFocus() {
    (void)ValidatePollPeriod();
}

void frmMainNew::chkDoPolling_Click() {
    gPreferences->BoolParameter(Pref::MainScreenDoPolling, chkDoPolling->isChecked());
    ApplyUpdateRate();
}

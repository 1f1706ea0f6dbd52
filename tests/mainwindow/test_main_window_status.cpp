// The main window's status timer (menus by connection, watchdog, Polling frame, teach status,
// the re-read after a change made at the sensor), the poll period, the update rate of the
// cyclic read task, and the entry of live data.
#include "MainWindowFixture.h"
#include "diagram/AmpMeter.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"
#include "platform/Numbers.h"
#include "transport/ModbusMaster.h"
#include "ui/PictureButton.h"
#include "ui/WindowGate.h"
#include "ui/clsToolBarItem.h"

#include <QGroupBox>
#include <QLabel>

namespace {

// The window loaded, its timer stopped so that the tests call the tick.
class Status : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        load();
        // The timer is stopped so that ticks happen only when a test calls tick(). The real timer
        // would add ticks at times the tests can't control.
        form->timSensorConnected->stop();
    }

    // tick() calls the timer's slot directly, times times, with no waiting between calls.
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i)
            form->timSensorConnected_Timer();
    }

    // A sensor "connected" without a bus, shown in the Sensor view.
    void fakeConnection(short model = 0) {
        // The model is set through parameter 99 before DefaultData, so the defaults are those of
        // that model. Then the connected flag is raised and the Sensor view is selected.
        ASSERT_EQ(gSensorSetup->Parameter(99, model), ParameterStatus::Ok);
        gSensorSetup->DefaultData();
        gSensorSetup->SensorConnected(true);
        form->tbrSensor->setEnabled(true);
        form->tbrSensor->setState(true);
    }
};

TEST_F(Status, TickSetsTheMenusByConnectionAndView) {
    QAction* const table[] = {form->mnuConnect,   form->mnuDisconnect, form->mnuCommunication,
                              form->mnuNetList,   form->mnuReadSensor, form->mnuWriteSensor,
                              form->mnuRangeTest, form->mnuAnalogTest, form->mnuEmailDiag};
    // Collects WindowGate::Wanted for each item, in the order of table. The QList literals below
    // compare against that order column by column.
    const auto wanted = [&] {
        QList<bool> out;
        for (QAction* a : table)
            out << WindowGate::Wanted(a);
        return out;
    };
    // Whatever the items show before it, the first tick applies the table.
    for (QAction* a : table)
        form->SetItemEnabled(a, !WindowGate::Wanted(a));
    form->mnuRTCompCal->setVisible(true);
    tick();
    // Disconnected: only Connect and NetList are wanted. The calibration item is hidden as well.
    EXPECT_EQ(wanted(), (QList<bool>{true, false, false, true, false, false, false, false, false}));
    EXPECT_FALSE(form->mnuRTCompCal->isVisible());
    EXPECT_TRUE(form->mnuConnect->isEnabled());
    EXPECT_FALSE(form->mnuDisconnect->isEnabled());

    // Connected; a remote-head model has no outputs to test.
    for (short model : {short(0), short(9)}) {
        SCOPED_TRACE(model);
        // A disconnected tick between the two models makes each connect a fresh change for the
        // tick to apply.
        gSensorSetup->SensorConnected(false);
        tick();
        ASSERT_EQ(gSensorSetup->Parameter(99, model), ParameterStatus::Ok);
        gSensorSetup->SensorConnected(true);
        tick();
        EXPECT_EQ(wanted(),
                  (QList<bool>{false, true, true, false, true, true, true, model == 0, true}));
        EXPECT_TRUE(form->mnuDisconnect->isEnabled());
    }

    // The calibration item: connected, Sensor view, both temperature settings enabled.
    fakeConnection();
    // Each tuple holds parameter 13, parameter 1, the view (1 Sensor, 0 Workspace) and the
    // expected visibility. Only the row with all three set shows the item.
    for (const auto& [p13, p1, view, shown] :
         {std::tuple{1, 1, 1, true}, std::tuple{1, 0, 1, false}, std::tuple{0, 1, 1, false},
          std::tuple{1, 1, 0, false}}) {
        ASSERT_EQ(gSensorSetup->Parameter(13, p13), ParameterStatus::Ok);
        ASSERT_EQ(gSensorSetup->Parameter(1, p1), ParameterStatus::Ok);
        (view == 1 ? form->tbrSensor : form->tbrWorkspace)->setState(true);
        tick();
        EXPECT_EQ(form->mnuRTCompCal->isVisible(), shown) << p13 << p1 << view;
    }

    // The File menu and Front by view.
    QWidget stats;
    // A plain widget registered as frmStatistics stands for the live statistics window. Its
    // visibility is what liveShown varies.
    stats.setObjectName("frmStatistics");
    WindowRegistry::add(&stats);
    gFileSetup->FileConnected(true);
    form->tbrFile->setEnabled(true);
    const struct {
        clsToolBarItem* item;
        bool liveShown;
        bool write, update, front;
    } views[] = {
        {form->tbrWorkspace, false, true, false, false},
        {form->tbrSensor, false, false, false, false},
        {form->tbrSensor, true, false, false, true},
        {form->tbrFile, false, false, true, false},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.item->objectName().toStdString());
        v.item->setState(true);
        stats.setVisible(v.liveShown);
        tick();
        EXPECT_EQ(form->mnuWriteFile->isEnabled(), v.write);
        EXPECT_EQ(form->mnuUpdateFile->isEnabled(), v.update);
        if (v.item == form->tbrSensor) {
            EXPECT_EQ(WindowGate::Wanted(form->tbrFront), v.front);
        }
    }
    // Read File stays enabled in every view the loop visited.
    EXPECT_TRUE(form->mnuReadFile->isEnabled());
}

TEST_F(Status, TeachPicturesStandInForTheTeachButtonInTheSensorView) {
    fakeConnection();
    // In the Sensor view the teach button is hidden and a picture takes its place at the same
    // position. Parameter 12 chooses the picture: nonzero shows picTeachOn, 0 shows picTeachOff.
    for (int p12 : {0, 1}) {
        ASSERT_EQ(gSensorSetup->Parameter(12, p12), ParameterStatus::Ok);
        tick();
        EXPECT_TRUE(form->SftButtonTeach->isHidden());
        EXPECT_EQ(form->picTeachOn->isHidden(), p12 == 0);
        EXPECT_EQ(form->picTeachOff->isHidden(), p12 != 0);
        EXPECT_EQ(form->picTeachOn->pos(), form->SftButtonTeach->pos());
    }
    // Leaving the Sensor view brings the button back and hides both pictures.
    form->tbrWorkspace->setState(true);
    tick();
    EXPECT_FALSE(form->SftButtonTeach->isHidden());
    EXPECT_TRUE(form->picTeachOn->isHidden() && form->picTeachOff->isHidden());
}

TEST_F(Status, WatchdogReportsASilentSensorOnlyInTheSensorView) {
    QWidget logger;
    logger.setObjectName("frmLogging");
    WindowRegistry::add(&logger);
    const struct {
        const char* name;
        int32_t updatePeriod;
        // Rows cover a short, a middle and a long update period. The Where loop checks that the
        // label appears only in the Sensor view, and not in the Workspace view or while the logger
        // window is shown.
        int showsAtTick; // 0: never
    } periods[] = {{"serial", 25, 2}, {"TCP/IP", 500, 8}, {"Polled Hold 5 s", 5000, 68}};
    enum Where { SensorView, WorkspaceView, LoggerShown };
    for (const auto& p : periods) {
        for (Where where : {SensorView, WorkspaceView, LoggerShown}) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(where));
            fakeConnection();
            if (where == WorkspaceView)
                form->tbrWorkspace->setState(true);
            logger.setVisible(where == LoggerShown);
            form->updatePeriod = p.updatePeriod;
            form->NewData(); // the last reading; the ticks count from here
            // The limit is 300 + 4 × updatePeriod: 400 for 25 ms, 2300 for 500 ms, 20300 for 5000
            // ms. The label appears on the first tick at which the silence counted by noDataTime
            // reaches it.
            const int limit = 300 + 4 * p.updatePeriod;
            const int expected = where == SensorView ? p.showsAtTick : 0;
            int shownAt = 0;
            // The loop stops at the first tick that shows the label. Its bound of 80 lies above
            // the latest expected tick, 68.
            for (int t = 1; t <= 80 && !shownAt; ++t) {
                tick();
                if (!form->lblNoCommunications->isHidden())
                    shownAt = t;
            }
            EXPECT_EQ(shownAt, expected);
            if (!expected)
                continue;
            EXPECT_EQ(form->lblNoCommunications->text(), "Lost Sensor Communications");
            tick(3);
            // After three more ticks, noDataTime equals the limit exactly, so the count is clamped
            // there instead of growing.
            EXPECT_EQ(form->noDataTime, limit); // never beyond the limit
            EXPECT_FALSE(form->lblNoCommunications->isHidden());
            // NewData resets the count at once, but the label is only hidden on the next tick.
            form->NewData();
            EXPECT_EQ(form->noDataTime, 0);
            tick();
            EXPECT_TRUE(form->lblNoCommunications->isHidden());
        }
    }
    // The logger is hidden so it doesn't take part in the checks that follow.
    logger.hide();

    // Polled Hold with polling off: the frame is shown and the label never.
    fakeConnection();
    // Parameter 16 set to 3 puts the sensor in Polled Hold. With polling off, twenty ticks at 25
    // ms would pass the 400 limit, yet no label appears.
    ASSERT_EQ(gSensorSetup->Parameter(16, 3), ParameterStatus::Ok);
    gPreferences->BoolParameter(Pref::MainScreenDoPolling, false);
    form->updatePeriod = 25;
    for (int t = 0; t < 20; ++t) {
        tick();
        EXPECT_FALSE(form->fraPolling->isHidden());
        EXPECT_TRUE(form->lblNoCommunications->isHidden());
    }
    // The frame only for a sensor in Polled Hold, shown in the Sensor view.
    form->tbrWorkspace->setState(true);
    tick();
    EXPECT_TRUE(form->fraPolling->isHidden());
    form->tbrSensor->setState(true);
    // With parameter 16 at 1, the Sensor view again hides the frame, so the frame depends on the
    // run mode and not only on the view.
    ASSERT_EQ(gSensorSetup->Parameter(16, 1), ParameterStatus::Ok);
    tick();
    EXPECT_TRUE(form->fraPolling->isHidden());
}

TEST_F(Status, PollPeriodIsCheckedOnEnterAndWhenTheFocusMovesOn) {
    showAndActivate();
    form->fraPolling->show();
    QLineEdit* box = form->numPollPeriod->edit();
    const struct {
        const char* typed;
        bool accepted;
        const char* shown;
        const char* message;
    } cases[] = {
        {"600", true, "600", nullptr},
        {"0.025", true, "0.025", nullptr},
        {".50", true, "0.5", nullptr},
        {"600.5", false, "0.25",
         "Poll Period may not be greater than 600, value prior to edit restored."},
        {"0.02", false, "0.25",
         "Poll Period may not be less than 0.025, value prior to edit restored."},
        {"", false, "0.25",
         "Poll Period may not be less than 0.025, value prior to edit restored."},
        {"x", false, "0.25",
         "Poll Period may not be less than 0.025, value prior to edit restored."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The stored period is reset to 0.25 before each case; a rejected entry restores that
        // value both in the box and in the preferences.
        gPreferences->DoubParameter(Pref::SensorPollPeriod, 0.25);
        boxes.clear();
        box->setFocus();
        box->selectAll();
        // selectAll followed by Delete empties the box, so the typed text replaces the old value
        // rather than adding to it.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_DOUBLE_EQ(gPreferences->DoubParameter(Pref::SensorPollPeriod),
                         c.accepted ? Numbers::parseDouble(c.shown).value() : 0.25);
        // On Return, an accepted value moves the focus on to chkDoPolling, while a rejected one
        // keeps it in the box.
        EXPECT_EQ(form->chkDoPolling->hasFocus(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.requests.empty());
        } else {
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].boxType, BoxWarning);
            EXPECT_EQ(boxes.requests[0].caption, "Poll Period");
            EXPECT_EQ(boxes.requests[0].text, c.message);
        }
    }

    // Esc brings the stored period back.
    box->setFocus();
    QTest::keyClicks(box, "7");
    // Esc restores the stored text and shows no box.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), "0.25");

    // Leaving for another control checks; the focus going to another window does not.
    boxes.clear();
    box->setFocus();
    // setText puts a value below the minimum into the box without typing it, so only a focus
    // change can start the check.
    box->setText("0.01");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Activating another window neither checks the value nor restores it; the invalid text stays
    // in the box.
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(box->text(), "0.01");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    box->setFocus();
    // Moving the focus to another control of the same window runs the check: one warning, and the
    // stored value comes back.
    form->SftMaskDescription->edit()->setFocus();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(box->text(), "0.25");
}

// The window with the simulated sensor on a real TCP connection (no connection dialog).
class WithSensor : public Status {
protected:
    void SetUp() override {
        Status::SetUp();
        sim::SimOptions o;
        o.tcp = true;
        sensor = std::make_unique<sim::SimulatedSensor>(o);
        QString error;
        ASSERT_TRUE(sensor->start(&error)) << error.toStdString();
        // The counters live on the fixture and the lambdas capture this. Each NewTaskData or
        // ErrorTaskData from the cyclic read task adds one.
        QObject::connect(gModbus, &clsModbus::NewTaskData, gModbus, [this] { ++readings; });
        QObject::connect(gModbus, &clsModbus::ErrorTaskData, gModbus, [this] { ++taskErrors; });
    }
    void TearDown() override {
        // The window is torn down first, while the simulated sensor still exists, and only then is
        // the sensor released.
        Status::TearDown();
        sensor.reset();
    }

    void connectSensor(short timeoutMs = 3000) {
        gModbus->PortType(2);
        gModbus->ipAddress("127.0.0.1");
        gModbus->IPPort(short(sensor->tcpPort()));
        ASSERT_TRUE(gModbus->OpenBus(1, timeoutMs));
        // The set-up is read before the connected flag is raised, so the Sensor fields hold the
        // sensor's own values when the window first sees the connection.
        ASSERT_TRUE(gSensorSetup->ReadSensor()) << gSensorSetup->ErrorString().toStdString();
        gSensorSetup->SensorConnected(true);
    }

    bool taskRunning() const { return gModbus->MB()->taskRunning(ModbusMaster::TaskHandle); }

    int liveRequests() const {
        int n = 0;
        for (const auto& r : sensor->requestLog())
            n += r.startRegister == clsModbus::TaskFirstRegister ? 1 : 0;
        return n;
    }

    std::unique_ptr<sim::SimulatedSensor> sensor;
    int readings = 0;
    int taskErrors = 0;
};

TEST_F(WithSensor, UpdateRateFollowsRunModeAndPolling) {
    connectSensor();
    gPreferences->DoubParameter(Pref::SensorPollPeriod, 0.2);
    const struct {
        short runMode;
        bool polling;
        int32_t period; // 0: the transport's update rate
        bool runs;
    } cases[] = {
        {1, false, 0, true},
        {1, true, 0, true},
        {3, true, 200, true},
        {3, false, 200, false},
    };
    for (const auto& c : cases) {
        // Trace key example: 31 is run mode 3 with polling on.
        SCOPED_TRACE(c.runMode * 10 + c.polling);
        ASSERT_EQ(gSensorSetup->Parameter(16, c.runMode), ParameterStatus::Ok);
        gPreferences->BoolParameter(Pref::MainScreenDoPolling, c.polling);
        form->ApplyUpdateRate();
        const int32_t period = c.period ? c.period : gTimeouts->UpdateRateTimeout();
        EXPECT_EQ(form->updatePeriod, period);
        EXPECT_EQ(taskRunning(), c.runs);
        if (c.runs) {
            // PollPeriod is in seconds, so the 200 ms period reads back as 0.2.
            EXPECT_DOUBLE_EQ(gModbus->PollPeriod(), period / 1000.0);
            const int before = readings;
            // At least two new readings within 20 s show the task actually delivers data, not just
            // that it is marked as running.
            EXPECT_TRUE(Wait::until([&] { return readings >= before + 2; }, 20000));
        }
    }
    // Switching polling on again restarts the task at the poll period.
    form->chkDoPolling->setChecked(false);
    // Unchecking without a click and then clicking turns polling on through the user's path. That
    // restarts the task at the stored 0.2 s.
    form->chkDoPolling->click();
    EXPECT_TRUE(gPreferences->BoolParameter(Pref::MainScreenDoPolling));
    EXPECT_TRUE(taskRunning());
    EXPECT_DOUBLE_EQ(gModbus->PollPeriod(), 0.2);

    // After Disconnect it only records the period: nothing reaches the sensor, nothing fails.
    form->mnuDisconnect_Click();
    sensor->clearRequestLog();
    const int errors = taskErrors;
    ASSERT_EQ(gSensorSetup->Parameter(16, 1), ParameterStatus::Ok);
    form->ApplyUpdateRate();
    EXPECT_FALSE(taskRunning());
    // After Disconnect, ApplyUpdateRate still records the transport period but starts no task.
    EXPECT_DOUBLE_EQ(gModbus->PollPeriod(), gTimeouts->UpdateRateTimeout() / 1000.0);
    EXPECT_FALSE(
        Wait::until([&] { return taskErrors > errors || sensor->requestCount() > 0; }, 300));
}

TEST_F(Status, NewDataFeedsTheSensorViewAndResetsTheWatchdog) {
    // The live display controls, where their own work has not put them on the window yet.
    if (!form->Transistor1) {
        // The controls are created only when missing, so NewData has a transistor pair, labels and
        // meters to update.
        form->Transistor1 = new Transistor(form->clientArea);
        form->Transistor2 = new Transistor(form->clientArea);
        form->lblTrans1State = new QLabel(form->clientArea);
        form->lblTrans2State = new QLabel(form->clientArea);
        form->Voltmeter = new Voltmeter(form->clientArea);
        form->AmpMeter = new AmpMeter(form->clientArea);
    }
    fakeConnection();
    const struct {
        int transistor;
        bool enabled;
        int type;
        int status;
        int state; // -1: left alone
        const char* label;
    } cases[] = {
        {1, true, 0, 0x40, 0, "ON"},  {1, true, 1, 0x40, 1, "OFF"}, {1, true, 1, 0x20, 0, "ON"},
        {1, true, 0, 0xBF, 1, "OFF"}, {2, true, 0, 0x10, 0, "ON"},  {2, true, 1, 0x08, 0, "ON"},
        {2, true, 0, 0x08, 1, "OFF"}, {1, true, 2, 0x60, 1, "OFF"}, {1, false, 0, 0x40, -1, "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transistor * 1000 + c.type * 100 + c.status);
        Transistor* t = c.transistor == 1 ? form->Transistor1 : form->Transistor2;
        QLabel* label = c.transistor == 1 ? form->lblTrans1State : form->lblTrans2State;
        t->setEnabled(c.enabled);
        t->setTranType(c.type);
        // State 7 is a marker no case expects, so a disabled transistor is seen to be left
        // unchanged.
        t->setState(7);
        label->setText("?");
        gSensorSetup->Fields().OutputStatus = int16_t(c.status);
        form->NewData();
        EXPECT_EQ(t->State(), c.state < 0 ? 7 : c.state);
        EXPECT_EQ(label->text(), c.label);
    }
    // SwitchTransistorBit returns the same bits the table above relies on, for transistor 1 type 0
    // and transistor 2 type 1.
    EXPECT_EQ(frmMainNew::SwitchTransistorBit(1, 0), 0x40);
    EXPECT_EQ(frmMainNew::SwitchTransistorBit(2, 1), 0x08);

    gSensorSetup->Fields().Temperature = 100; // 77 F
    gSensorSetup->Fields().LiveVoltage = 2050;
    gSensorSetup->Fields().PulseWidth1 = 42;
    // noDataTime is preset to a nonzero value so its reset to 0 by NewData can be seen.
    form->noDataTime = 900;
    form->NewData();
    EXPECT_EQ(form->numBodyTemp->Text(), "77.0 F / 25.0 C");
    EXPECT_DOUBLE_EQ(form->Voltmeter->Value(), 5.0);
    EXPECT_EQ(form->echoStrength1, 42);
    EXPECT_EQ(form->noDataTime, 0);

    // Outside the Sensor view only the stored values and the watchdog follow.
    form->tbrWorkspace->setState(true);
    gSensorSetup->Fields().Temperature = 0;
    gSensorSetup->Fields().PulseWidth1 = 9;
    form->noDataTime = 600;
    form->NewData();
    // The temperature text keeps its Sensor view value, while echoStrength1 and the watchdog still
    // follow the new data.
    EXPECT_EQ(form->numBodyTemp->Text(), "77.0 F / 25.0 C");
    EXPECT_EQ(form->echoStrength1, 9);
    EXPECT_EQ(form->noDataTime, 0);
}

// Requests of the log that write the clear-delta-teach command, and reads of the first set-up
// block (one per re-read of the set-up).
int clears(const QVector<sim::RequestRecord>& log) {
    int n = 0;
    for (const auto& r : log)
        n += r.startRegister == 529 && !r.values.isEmpty() && r.values[0] == 272 ? 1 : 0;
    return n;
}
int setupReads(const QVector<sim::RequestRecord>& log) {
    int n = 0;
    for (const auto& r : log)
        n += r.startRegister == 0 && r.values.isEmpty() ? 1 : 0;
    return n;
}

TEST_F(WithSensor, ChangeAtTheSensorIsReReadOnceEvenWhenRepliesAreSlowerThanATick) {
    connectSensor();
    // The cyclic read task runs, so live reads and the re-read share the one connection.
    ASSERT_TRUE(gModbus->ProcReadTask(100));
    form->timSensorConnected->start(); // the real timer, so ticks come during the waits
    ASSERT_TRUE(Wait::until([&] { return readings >= 2; }, 20000));
    // Each reply for address 1 is delayed by 350 ms, long enough for timer ticks to arrive while a
    // reply is still pending.
    sensor->faultAddresses(1, 1, sim::Fault::delay(350));
    sensor->clearRequestLog();
    // Raising the delta-teach flag at the sensor leads the window to send one clear command and
    // then re-read the set-up.
    sensor->setDeltaTeach(1, true);
    // The re-read ends with the last system block; then some more readings come in.
    ASSERT_TRUE(Wait::until(
        [&] {
            for (const auto& r : sensor->requestLog())
                if (r.startRegister == 864 && r.replied)
                    return true;
            return false;
        },
        30000));
    const int after = readings;
    // Four more readings give a repeated re-read time to show up in the log before it is counted.
    ASSERT_TRUE(Wait::until([&] { return readings >= after + 4; }, 15000));
    const auto log = sensor->requestLog();
    EXPECT_EQ(clears(log), 1);
    EXPECT_EQ(setupReads(log), 1);
    // One request on the wire at a time.
    for (int i = 1; i < log.size(); ++i)
        EXPECT_GE(log[i].time, log[i - 1].replyTime) << i;
    EXPECT_TRUE(boxes.requests.empty());
    // Parameter 78 goes nonzero once the flag has been read. After the re-read it is back to 0.
    EXPECT_EQ(gSensorSetup->Parameter(78), 0);
}

TEST_F(WithSensor, SilentSensorGivesOneReadErrorNotOnePerTick) {
    connectSensor(2000); // the silent read costs one; a reply on a loaded machine comes within
    ASSERT_TRUE(gModbus->ProcReadTask(50));
    sensor->setDeltaTeach(1, true);
    ASSERT_TRUE(Wait::until([&] { return gSensorSetup->Parameter(78) != 0; }, 20000));
    // The reply is cut only after the flag has been seen, so the next tick's re-read is what
    // fails.
    sensor->faultAddresses(1, 1, sim::Fault::noReply());
    tick();
    // The re-read fails with a single error box whose text is the set-up's ErrorString. Five more
    // ticks add no box.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxError);
    EXPECT_EQ(boxes.requests[0].caption, "Read from Sensor");
    EXPECT_EQ(boxes.requests[0].text, gSensorSetup->ErrorString());
    tick(5);
    EXPECT_EQ(boxes.requests.size(), 1u);
}

TEST_F(WithSensor, StuckFlagWithPollingOffIsReReadOnlyOnce) {
    connectSensor();
    ASSERT_TRUE(gModbus->ProcReadTask(50));
    sensor->setDeltaTeach(1, true);
    ASSERT_TRUE(Wait::until([&] { return gSensorSetup->Parameter(78) != 0; }, 20000));
    // With polling off, the ticks alone have to notice the flag.
    gModbus->KillReadTask(); // polling off
    sim::FaultRule refuseClear;
    refuseClear.firstRegister = refuseClear.lastRegister = 529;
    // The sensor answers the clear with exception 4, so the flag stays set, as the check of
    // parameter 78 below confirms.
    refuseClear.fault = sim::Fault::exception(4);
    sensor->addFault(refuseClear);
    sensor->clearRequestLog();
    // Even with the flag still set after ten ticks, the log holds only one clear and one set-up
    // read.
    tick(10);
    const auto log = sensor->requestLog();
    EXPECT_EQ(clears(log), 1);
    EXPECT_EQ(setupReads(log), 1);
    EXPECT_NE(gSensorSetup->Parameter(78), 0);
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(WithSensor, ReReadWaitsForACommandThatRuns) {
    connectSensor();
    ASSERT_TRUE(gModbus->ProcReadTask(50));
    sensor->setDeltaTeach(1, true);
    ASSERT_TRUE(Wait::until([&] { return gSensorSetup->Parameter(78) != 0; }, 20000));
    sensor->clearRequestLog();
    {
        // While the command scope is alive, ticks hold back the re-read. The first tick after the
        // scope ends sends the single clear.
        CommandScope command;
        tick(3);
        EXPECT_EQ(clears(sensor->requestLog()), 0);
    }
    tick();
    EXPECT_EQ(clears(sensor->requestLog()), 1);
}

} // namespace

// Connect and Disconnect, Group Control, Communications and the moves between the Workspace and
// the Sensor, on the real window against the simulated sensor.
#include "CommandsFixture.h"
#include "connection/GroupControlState.h"
#include "connection/frmNetList.h"
#include "diagram/XferProgress.h"

#include <QCheckBox>
#include <QMouseEvent>

namespace {

// The window's outputs question, matched word for word against the recorded box. Any change to the
// window's text must be made here too.
const char* const kOutputsQuestion =
    "Changing outputs/switches while connected to an active system may cause device/system "
    "damage if an improper configuration is selected!\r\nARE YOU SURE?";
// Shown when the sensor runs at 115200 bps. The write cases expect it for parameter 16 values 0
// and 1, and no box for values 2 and 3.
const char* const kBaudRefusal = "The currently connected sensor is running at 115200 bps and "
                                 "may not be transitioned to 'Continuous' mode. Operation aborted!";

// Lists the caption of every recorded box in request order, so one comparison checks both which
// boxes appeared and their sequence.
QStringList captions(const MessageService::RecordingResponder& boxes) {
    QStringList c;
    for (const auto& r : boxes.requests)
        c << r.caption;
    return c;
}

// The preferences are stored before loadRecording so the window reads them at load. Polling starts
// off, so the test can see the connection switch it on.
TEST_F(Commands, ConnectPlaysTheTransferShowsThePollingPreferenceAndAsksTheEditor) {
    storePreferences([](clsTollvaneINI& p) {
        p.BoolParameter(Pref::CommunicationsCopyWorkspace, true);
        p.BoolParameter(Pref::MainScreenDoPolling, false);
    });
    loadRecording();
    ASSERT_FALSE(form->chkDoPolling->isChecked());
    sim::SimOptions options;
    options.modelId = 3000;
    // With CommunicationsCopyWorkspace on, connecting copies the sensor's set-up into the
    // Workspace, so the Workspace's ModelID must follow the simulator's 3000.
    connectSimulator(options);
    EXPECT_EQ(gWorkspaceSetup->Fields().ModelID, 3000);
    // The dialog switched polling on for a sensor that is not in Polled Hold; the box says so.
    ASSERT_NE(gSensorSetup->Parameter(16), 3);
    // Both the stored preference and the check box must show polling on, since the dialog changes
    // both.
    EXPECT_TRUE(gPreferences->BoolParameter(Pref::MainScreenDoPolling));
    EXPECT_TRUE(form->chkDoPolling->isChecked());
    // The Sensor-to-Workspace animation plays, and its Done hides it.
    EXPECT_FALSE(form->XferProgress->isHidden());
    EXPECT_TRUE(Wait::until([&] { return form->XferProgress->isHidden(); }, 10000));

    // A pending edit that cannot be committed stops both commands.
    openFailingEdit();
    // With the failing edit open, Disconnect must leave the sensor connected. Once the edit is
    // closed, the same command goes through.
    form->mnuDisconnect_Click();
    EXPECT_TRUE(gSensorSetup->SensorConnected());
    closeEdit();
    form->mnuDisconnect_Click();
    ASSERT_FALSE(gSensorSetup->SensorConnected());
    openFailingEdit();
    // The boxes are cleared here so the count below holds only what the hidden Sensor button
    // caused.
    boxes.clear();
    form->hiddenButtonSensor_Click(); // would connect by itself, without a word from the user
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    // Exactly one box: the edit's own error. No connection is tried, and the view stays at the
    // Workspace (0).
    EXPECT_EQ(boxes.texts().size(), 1); // the edit's error, nothing of a connection
    EXPECT_EQ(gCurrentView, 0);
}

TEST_F(Commands, MoveWorkspaceToSensorWritesOnlyWhatMayBeWritten) {
    loadRecording();
    connectSimulator();
    // Sets a Workspace parameter to the sensor's value plus one, mod 4, so it differs from the
    // sensor and stays in 0..3. A sensor value of 3 gives 0, and 1 gives 2.
    const auto shifted = [](short number) {
        (void)gWorkspaceSetup->Parameter(number, (int(gSensorSetup->Parameter(number)) + 1) % 4);
    };
    const struct {
        const char* name;
        bool at115200;
        std::function<void()> change;
        std::vector<bool> answers;
        // The registers the write sends, in the order writes() returns them. An empty list means
        // the write was refused before anything was sent.
        QList<int> written;
        const char* box; // the one box's text, "" for none (the outputs question: the
                         // window's caption)
    } cases[] = {
        {"nothing changed", false, [] {}, {}, {32, 0}, ""},
        {"another model",
         false,
         [] { (void)gWorkspaceSetup->Parameter(99, 3); },
         {},
         {},
         "Sensor and Workspace Sensor series are different."},
        {"outputs changed, No", false, [&] { shifted(91); }, {false}, {}, kOutputsQuestion},
        {"outputs changed, Yes",
         false,
         [&] { shifted(90); },
         {true},
         {32, 0, 768, 773},
         kOutputsQuestion},
        {"indicators changed", false, [&] { shifted(96); }, {}, {32, 0, 768, 773}, ""},
        {"115200, Modbus Streaming",
         true,
         [] { (void)gWorkspaceSetup->Parameter(16, 0); },
         {},
         {},
         kBaudRefusal},
        {"115200, Continuous Data",
         true,
         [] { (void)gWorkspaceSetup->Parameter(16, 1); },
         {},
         {},
         kBaudRefusal},
        {"115200, Reserved",
         true,
         [] { (void)gWorkspaceSetup->Parameter(16, 2); },
         {},
         {32, 0},
         ""},
        {"115200, Polled Hold",
         true,
         [] { (void)gWorkspaceSetup->Parameter(16, 3); },
         {},
         {32, 0},
         ""},
    };
    // All cases run in order on one connection. The 115200 cases come last, because setting
    // register 772 to 21 and reading the sensor back carries over to every later case. The switch
    // runs only while parameter 95 differs from 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.at115200 && gSensorSetup->Parameter(95) != 4) {
            ASSERT_TRUE(simulator->setRegister(1, 772, 21)); // the code of 115200 bps
            ASSERT_TRUE(gSensorSetup->ReadSensor());
        }
        // Each case starts from a Workspace equal to the Sensor, with parameter 15 at 0. The later
        // check can then see that a write which went through set it to 1.
        clsSensor::Copy(*gSensorSetup, *gWorkspaceSetup);
        (void)gWorkspaceSetup->Parameter(15, 0);
        c.change();
        // The caption is taken before the write. The outputs question uses the window's title as
        // its caption, and a write that goes through moves to the Sensor view, whose title
        // differs.
        const QString caption = form->windowTitle();
        boxes.clear();
        // Only the outputs cases script an answer; the other cases expect no question at all.
        boxes.answers = c.answers;
        simulator->clearRequestLog();
        form->mnuWriteSensor_Click();
        EXPECT_EQ(writes(), c.written)
            << gSensorSetup->Parameter(95) << " " << gWorkspaceSetup->Parameter(16);
        if (*c.box) {
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].text, c.box);
            // Comparing c.box with kOutputsQuestion compares pointers. This works because the
            // table holds the same constant, not a copy of its text.
            EXPECT_EQ(boxes.requests[0].caption,
                      c.box == kOutputsQuestion ? caption : QStringLiteral("Write to Sensor"));
        } else {
            EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
        }
        // Whether the write was refused, declined or done, the connection timer keeps running and
        // the sensor stays connected.
        EXPECT_TRUE(form->timSensorConnected->isActive());
        EXPECT_TRUE(gSensorSetup->SensorConnected());
        // Only a write that sent something switches to the Sensor view (1), forces parameter 15 on
        // and shows the equal icon.
        if (!c.written.isEmpty()) {
            EXPECT_EQ(gCurrentView, 1);
            EXPECT_EQ(gWorkspaceSetup->Parameter(15), 1); // RAM refresh forced on
            EXPECT_TRUE(form->imgSensorEqual->isVisibleTo(form->fraToolbar));
        }
    }
}

// Each setting that makes the output registers be written, changed alone, reaches the sensor's
// register; with none changed only the set-up registers are written.
TEST_F(Commands, EachOutputTypeOrIndicatorChangedAloneReachesTheSensor) {
    loadRecording();
    connectSimulator();
    // The shift and mask place each setting in its register. Output 2 type is bits 8–9 of 768
    // (mask 0x3 at shift 8); indicator 2 is bits 8–10 of 773 (mask 0x7 at shift 8).
    const struct {
        const char* name;
        short parameter; // 0: nothing changed
        int reg;         // the output register that holds it
        int shift;       // its bits there
        uint16_t mask;
        bool asks; // the outputs question, answered Yes
    } cases[] = {
        {"nothing changed", 0, 0, 0, 0, false},   {"output 2 type", 90, 768, 8, 0x3, true},
        {"output 1 type", 91, 768, 0, 0x3, true}, {"indicator 1", 96, 773, 0, 0x7, false},
        {"indicator 2", 97, 773, 8, 0x7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases wrote to the sensor, so the Workspace is copied back from the Sensor. Only
        // this case's parameter then differs.
        clsSensor::Copy(*gSensorSetup, *gWorkspaceSetup);
        const uint16_t before768 = simulator->registerValue(1, 768);
        const uint16_t before773 = simulator->registerValue(1, 773);
        int wanted = 0;
        if (c.parameter) {
            // Sensor value plus one, mod 4, always differs from the sensor's. For the indicators'
            // 3-bit field it still fits within the mask.
            wanted = (int(gSensorSetup->Parameter(c.parameter)) + 1) % 4;
            ASSERT_EQ(gWorkspaceSetup->Parameter(c.parameter, wanted), ParameterStatus::Ok);
        }
        boxes.clear();
        // Only the output types raise the outputs question; it is answered Yes so the write goes
        // ahead.
        boxes.answers = c.asks ? std::vector<bool>{true} : std::vector<bool>{};
        simulator->clearRequestLog();
        form->mnuWriteSensor_Click();

        if (c.asks) {
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].text, kOutputsQuestion);
        } else {
            EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
        }
        // Any single changed setting writes both output registers, 768 and 773, after 32 and 0.
        // With nothing changed, only 32 and 0 are written.
        const QList<int> written = c.parameter ? QList<int>{32, 0, 768, 773} : QList<int>{32, 0};
        EXPECT_EQ(writes(), written);
        EXPECT_TRUE(gSensorSetup->SensorConnected());
        if (!c.parameter) {
            // With nothing changed, both output registers keep their values at the sensor.
            EXPECT_EQ(simulator->registerValue(1, 768), before768);
            EXPECT_EQ(simulator->registerValue(1, 773), before773);
            continue;
        }
        // The changed field holds the new value at the sensor; the register's other fields
        // are as they were.
        const uint16_t now = simulator->registerValue(1, c.reg);
        const uint16_t before = c.reg == 768 ? before768 : before773;
        // For output 2 type with wanted 2, (now >> 8) & 0x3 must be 2.
        EXPECT_EQ((now >> c.shift) & c.mask, wanted);
        // Masking out the changed field, the register's other bits must equal their values before
        // the write.
        EXPECT_EQ(now & ~(c.mask << c.shift), before & ~(c.mask << c.shift));
        // The other output register is untouched by a change in this one.
        EXPECT_EQ(simulator->registerValue(1, c.reg == 768 ? 773 : 768),
                  c.reg == 768 ? before773 : before768);
    }
}

TEST_F(Commands, FailedWriteIsATerminalErrorThatDisconnects) {
    loadRecording();
    connectSimulator();
    // The simulator answers function 16 with exception 4, but only for a write starting at
    // register 32. The write's first request therefore fails, and nothing after it is sent.
    sim::FaultRule rule;
    rule.function = 16;
    rule.firstRegister = 32;
    rule.lastRegister = 32;
    rule.fault = sim::Fault::exception(4);
    simulator->addFault(rule);
    // A description set only in the Workspace, to show the failed write leaves the Workspace as it
    // was.
    gWorkspaceSetup->Description("attempted");
    simulator->clearRequestLog();
    form->mnuWriteSensor_Click();

    EXPECT_EQ(writes(), QList<int>{32});
    // The failure gives two boxes: first the sensor's error string under "Write to Sensor", then
    // the terminal error.
    ASSERT_EQ(captions(boxes), (QStringList{"Write to Sensor", "Terminal Error"}));
    EXPECT_EQ(boxes.requests[0].text, gSensorSetup->ErrorString());
    EXPECT_EQ(boxes.requests[1].text,
              "This is a terminal error.\r\nPlease reconnect to Sensor.\r\nDo not transfer the "
              "Sensor to the Workspace if you wish to compare what you attempted to write "
              "(Workspace) to what is in the Sensor.");
    // The terminal error disconnects, returns to the Workspace view and disables the Sensor
    // button. The connection timer keeps running.
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    EXPECT_EQ(gCurrentView, 0);
    EXPECT_FALSE(form->tbrSensor->Enabled());
    EXPECT_TRUE(form->timSensorConnected->isActive());
    EXPECT_EQ(gWorkspaceSetup->Description(), "attempted"); // kept to compare after reconnecting
    // Parameter 15 was set to 1 by the attempt and is not undone by the failure.
    EXPECT_EQ(gWorkspaceSetup->Parameter(15), 1);
}

TEST_F(Commands, MoveSensorToWorkspaceAsksAboutAnotherModel) {
    loadRecording();
    connectSimulator();
    (void)gWorkspaceSetup->Parameter(99, 3);
    const uint16_t minRange = uint16_t(gSensorSetup->Fields().MinRange + 10);
    // Range MIN is changed only at the sensor, so the test can see whether the Sensor set-up was
    // read again.
    ASSERT_TRUE(simulator->setRegister(1, 7, minRange)); // Range MIN changed at the sensor
    // No answer is scripted, so the question is declined. The Workspace keeps its parameter 99,
    // the Sensor set-up is still refreshed, and the view stays at the Sensor.
    form->mnuReadSensor_Click();
    ASSERT_EQ(captions(boxes), QStringList{"Read Sensor"});
    EXPECT_EQ(boxes.requests[0].text, "The current Workspace Sensor series does not match the "
                                      "sensor series being read from the Sensor.\r\nContinue?");
    EXPECT_EQ(gWorkspaceSetup->Parameter(99), 3);
    EXPECT_EQ(gSensorSetup->Fields().MinRange, minRange); // the Sensor set-up was read again
    EXPECT_TRUE(form->timSensorConnected->isActive());
    EXPECT_EQ(gCurrentView, 1);

    // Answered Yes, the read copies the sensor into the Workspace: its model (ModelID 1000) and
    // the new Range MIN. The view then moves to the Workspace.
    boxes.answers = {true};
    form->mnuReadSensor_Click();
    EXPECT_EQ(gWorkspaceSetup->Fields().ModelID, 1000);
    EXPECT_EQ(gWorkspaceSetup->Fields().MinRange, minRange);
    EXPECT_EQ(gCurrentView, 0);
    EXPECT_TRUE(form->imgSensorEqual->isVisibleTo(form->fraToolbar));
    EXPECT_TRUE(form->timSensorConnected->isActive());
}

TEST_F(Commands, NothingElseStartsWhileAMoveWaitsOnTheSensor) {
    loadRecording();
    connectSimulator();
    // Slows the simulator's answers by 150 ms, so the read started below is still waiting when the
    // 50 ms timer fires.
    simulator->faultAddresses(1, 1, sim::Fault::delay(150));
    simulator->clearRequestLog();
    calls.clear();
    bool tried = false;
    // Runs inside the read's wait. CommandScope::active() confirms a command is in progress. Each
    // command and drop tried there must start nothing: no write, no file dialog, no box.
    QTimer::singleShot(50, form, [&] {
        ASSERT_TRUE(CommandScope::active());
        tried = true;
        form->mnuWriteSensor_Click();
        form->mnuReadSensor_Click();
        form->mnuDisconnect_Click();
        form->mnuReadFile_Click();
        form->tbrSensor_Drop("WORKSPACE");
        form->tbrWorkspace_Drop("SENSOR");
        form->fraToolbar_OLEDragDrop("WORKSPACE", float(form->SftButtonFile->x() * 15 + 100), 300);
    });
    form->mnuReadSensor_Click();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(gSensorSetup->SensorConnected());
    EXPECT_EQ(writes(), QList<int>{});
    EXPECT_TRUE(files.requests.empty());
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
    // The read that was waiting finished normally and moved to the Workspace view.
    EXPECT_EQ(gCurrentView, 0); // the move itself went through
}

TEST_F(Commands, GroupControlPausesTheTimerAndConnectsToThePickedSensor) {
    loadRecording();
    // A simulator on a four-digit TCP port. The IP preferences below point the connection at it.
    simulator = startSimOnFourDigitPort();
    ASSERT_TRUE(simulator);
    gPreferences->BoolParameter(Pref::CommunicationsUseIP, true);
    gPreferences->StrParameter(Pref::CommunicationsIPAddress, QStringLiteral("127.0.0.1"));
    gPreferences->IntParameter(Pref::CommunicationsIPPort, short(simulator->tcpPort()));
    // Network address 9 is set so the later check can see the pick of address 1 replace it.
    gPreferences->IntParameter(Pref::CommunicationsNetAddress, 9);
    // Applied after the preferences change, so the connection uses the current settings.
    gTimeouts->SetTimeouts();
    // A list kept from an earlier scan.
    gGroupControlState->FoundSensors[0].Address = 1;
    gGroupControlState->FoundSensors[0].Caption =
        frmNetList::SensorCaption(1, 0, QStringLiteral("C")); // as the sensor still answers
    gGroupControlState->FoundCount = 1;

    // Starts true, so only the handler's reading of the timer can make it false.
    bool timerRanInside = true;
    auto run = ModalDriver::whenShown(
        "frmNetList",
        [&](QWidget* w) {
            // Read as the list window opens: the connection timer must be stopped while Group
            // Control runs.
            timerRanInside = form->timSensorConnected->isActive();
            // The pick once the window's start-up check has looked at the kept list (polled
            // from the window's loop: the driver's own tick must return first).
            auto* poll = new QTimer(w);
            QObject::connect(poll, &QTimer::timeout, w, [w, poll] {
                auto* list = static_cast<frmNetList*>(w);
                if (!list->StartupCheckDone() || list->GroupBusy())
                    return;
                poll->stop();
                // Sent as one press: the pick closes the window before any release.
                auto* box = w->findChild<QCheckBox*>("chkID(0)");
                // A right-button press at the centre of the first sensor's check box. No release
                // is sent.
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(box->rect().center()),
                                  box->mapToGlobal(QPointF(box->rect().center())), Qt::RightButton,
                                  Qt::RightButton, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
            });
            poll->start(10);
        },
        30000);
    // Only records that the connection window appeared within 30 s.
    auto bound = ModalDriver::whenShown(
        "frmConnectSensor", [](QWidget*) {}, 30000);
    form->mnuNetList_Click();
    // Both windows appeared before their 30 s bounds ran out.
    EXPECT_TRUE(run->ran && !run->timedOut);
    EXPECT_TRUE(bound->ran && !bound->timedOut);
    EXPECT_FALSE(timerRanInside);
    EXPECT_TRUE(form->timSensorConnected->isActive());
    EXPECT_TRUE(gSensorSetup->SensorConnected()) << boxes.texts().join(" | ").toStdString();
    // The picked sensor's address 1 replaced the earlier 9.
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsNetAddress), 1);
    EXPECT_EQ(gCurrentView, 1);
}

TEST_F(Commands, CommunicationsReconnectsOnlyWhenTheSensorGotNewSettings) {
    loadRecording();
    connectSimulator();
    {
        StandIn dialog("frmCommunication"); // closed without writing anything
        form->mnuCommunication_Click();
        EXPECT_EQ(dialog.opened, 1);
        EXPECT_TRUE(gSensorSetup->SensorConnected());
    }
    StandIn dialog("frmCommunication", [](QDialog*) { gReconnectNeeded = true; });
    bool connectedWhenAsked = true;
    auto run = ModalDriver::whenShown("frmConnectSensor", [&](QWidget* w) {
        connectedWhenAsked = gSensorSetup->SensorConnected();
        ModalDriver::click(w, "cmdCancel");
    });
    // Cleared so the recorded clicks are only those of this Communications command.
    calls.clear();
    form->mnuCommunication_Click();
    EXPECT_TRUE(run->ran && !run->timedOut);
    EXPECT_FALSE(connectedWhenAsked); // disconnected first, then the connection dialog
    EXPECT_EQ(calls.filter("_Click"), (QStringList{"mnuDisconnect_Click", "mnuConnect_Click"}));
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    EXPECT_EQ(gCurrentView, 0);
}

} // namespace

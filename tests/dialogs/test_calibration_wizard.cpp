// The reference target calibration wizard against the simulated sensor: the opening's register
// traffic and its failures, the step changes with the cyclic read around them, trims, the
// starting gain, Finish and Cancel, and the busy guard while a request waits.
#include "CalibrationFixture.h"
#include "ui/ChoiceList.h"
#include "ui/PictureButton.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <optional>

namespace {

class CalibrationWizard : public CalibrationFixture {};

// Each row opens the wizard on a fresh connection. The expected traffic is three reads (0-8, 39,
// 30), then one write of 0-8 with word 0 set to 17, words 2 and 4 zeroed, word 5 set to the
// model's interval and words 7 and 8 set to the window. A write of 30 follows only when the
// ring-down is raised.
TEST_F(CalibrationWizard, OpeningSetsUpStep1ForEachModelClass) {
    const struct {
        short model;
        short unit;
        std::optional<uint16_t> sensorRingDown; // register 30 before; nullopt: the model's own
        int interval;                           // 5 ms counts of the model's default interval
        int window7, window8;                   // 0: the entry values stay
        int minimumRingDown;                    // -1: from the entry range
        const char* caption;
    } cases[] = {
        {0, DistanceUnitChoice::Inches, {}, 10, 1773, 2364, 4344, "Limit Range (6.00 to 8.00 in)"},
        {0, DistanceUnitChoice::mm, 5000, 10, 1773, 2364, 4344, "Limit Range (152.4 to 203.2 mm)"},
        {2,
         DistanceUnitChoice::Inches,
         {},
         20,
         1920,
         2216,
         4343,
         "Limit Range (13.00 to 15.00 in)"},
        {3,
         DistanceUnitChoice::Inches,
         {},
         30,
         1477,
         1625,
         3257,
         "Limit Range (20.00 to 22.00 in)"},
        {24, DistanceUnitChoice::Inches, {}, 30, 0, 0, -1, "Limit Range (0.00 to 0.00 in)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TearDown();
        connectSensor(c.model, c.unit);
        // The mm row puts 5000 in register 30, above its minimum of 4344, so only that row sends
        // no write of 30; every other row relies on the simulator's own value being lower.
        if (c.sensorRingDown) {
            sim->setRegister(1, 30, *c.sensorRingDown);
            before[30] = *c.sensorRingDown;
        }
        // Parameter 65 mirrors register 30 in both setups: it must become the minimum when raised
        // and otherwise stay at this value.
        const double ringDownBefore = gWorkspaceSetup->Parameter(65);
        open();
        ASSERT_EQ(wizard->LoadOutcome(), 0);
        EXPECT_EQ(wizard->CurrentStep(), 1);
        EXPECT_FALSE(closed());
        EXPECT_TRUE(boxes.requests.empty());

        const uint16_t w7 = c.window7 ? uint16_t(c.window7) : before[7];
        const uint16_t w8 = c.window8 ? uint16_t(c.window8) : before[8];
        // Model 24 has no window: the minimum ring-down comes from its own range.
        const int minimum =
            c.minimumRingDown >= 0 ? c.minimumRingDown : int(std::lround((w7 + w8) / 2.0 * 2.1));
        const bool raised = before[30] < minimum; // the sensor's own ring-down is never lowered
        EXPECT_EQ(raised, !c.sensorRingDown);
        std::vector<Wire> expected{
            Read(0, 9), Read(39, 1), Read(30, 1),
            Write(0, {17, before[1], 0, before[3], 0, uint16_t(c.interval), before[6], w7, w8})};
        if (raised)
            expected.push_back(Write(30, {uint16_t(minimum)}));
        EXPECT_EQ(wire(), expected);
        for (clsSensor* setup : {gWorkspaceSetup, gSensorSetup})
            EXPECT_EQ(setup->Parameter(65), raised ? minimum : ringDownBefore);
        EXPECT_EQ(wizard->chkLimitRange->text(), c.caption);
        EXPECT_TRUE(wizard->chkLimitRange->isChecked());
        EXPECT_TRUE(wizard->fraRefTarget->isVisible());
        EXPECT_FALSE(wizard->fraCalibrate->isVisible());
    }
}

// Each pass fails one more request of the opening. The first three are reads and give outcome 1;
// the two writes give outcome 2.
TEST_F(CalibrationWizard, OpeningFailureIsReportedAtTheFirstShowingAndNothingMoreIsSent) {
    const QString acquiring =
        "Communications error with Sensor while acquiring current settings - Terminal.";
    const QString settingUp =
        "Communications error with Sensor while setting up for calibration - Terminal.";
    // The opening's requests in turn: read 0-8, read 39, read 30, write 0-8, write 30.
    for (int failing = 0; failing < 5; ++failing) {
        SCOPED_TRACE(failing);
        TearDown();
        connectSensor(0);
        boxes.clear();
        failRegisters(0, 0xFFFF, 0, failing);
        // Constructed without open(), so nothing is shown yet; the opening's traffic and
        // LoadOutcome are already there right after construction.
        wizard = std::make_unique<frmTRCalibrate>();
        const int outcome = failing < 3 ? 1 : 2;
        EXPECT_EQ(wizard->LoadOutcome(), outcome);
        // failing + 1 requests went out: the ones before the failure plus the failing request
        // itself.
        EXPECT_EQ(int(wire().size()), failing + 1) << "nothing after the failure";
        EXPECT_TRUE(boxes.requests.empty()) << "reported when the window shows, not before";
        wizard->show();
        // On its first showing the wizard reports the failure in one error box and closes itself,
        // sending no restoring writes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed(); }, 20000));
        EXPECT_EQ(shown(),
                  std::vector<Box>({{BoxError, kCaption, outcome == 1 ? acquiring : settingUp}}));
        EXPECT_EQ(int(wire().size()), failing + 1) << "closed without restoring";
    }
}

// Through both steps and back with the live samples coming from the cyclic read of the
// simulator's held live block; the read task is paused around each step change.
TEST_F(CalibrationWizard, StepChangesPauseTheCyclicRead) {
    // The live block is held in the simulator, and ProcReadTask starts the cyclic read that feeds
    // the wizard. Distance 2000 shows as 6.77 in, and the two pulse widths are told apart by the
    // step-1 and step-2 progress bars.
    connectSensor(0);
    sim::LiveBlock block;
    block.distance = 2000;
    block.statusBits = 0x0400;
    block.unfilteredDistance = 2000;
    block.pulseWidth1 = 150;
    block.pulseWidth2 = 90;
    ASSERT_TRUE(sim->holdLiveBlock(1, block));
    ASSERT_TRUE(gModbus->ProcReadTask(20));
    open();
    ASSERT_EQ(wizard->LoadOutcome(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->Verified(); }, 10000));
    EXPECT_EQ(text(wizard->txtStartRefTarget), "6.77");
    EXPECT_EQ(wizard->pbPulseWidth1->Value(), 150);

    // The writes of a step change, with no cyclic read between the first and the last, and
    // the task running again afterwards.
    auto checkStepChange = [&](int mark, const std::vector<Wire>& writes) {
        EXPECT_EQ(wire(mark), writes);
        const auto requests = sim->requestLog();
        int first = -1, last = -1;
        for (int i = mark; i < requests.size(); ++i) {
            if (requests[i].function != 16)
                continue;
            first = first < 0 ? i : first;
            last = i;
        }
        ASSERT_GE(first, 0) << "no write of the step change reached the sensor";
        for (int i = first; i <= last; ++i)
            EXPECT_NE(requests[i].startRegister, 520) << "cyclic read inside the step change";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto now = sim->requestLog();
                for (int i = last + 1; i < now.size(); ++i)
                    if (now[i].startRegister == 520)
                        return true;
                return false;
            },
            20000))
            << "the task runs again";
    };

    // Step 2: configuration word 0 back, the average as the reference distance (6.77 in is
    // 2001 counts), Range MIN and MAX back. The limits are removed first.
    wizard->chkLimitRange->click();
    ASSERT_TRUE(wizard->LimitsRemoved());
    // The mark is taken after the checkbox click, so only the step change's own writes are
    // compared.
    int mark = sim->requestCount();
    wizard->cmdNext->click();
    ASSERT_EQ(wizard->CurrentStep(), 2);
    // Parameter 5 takes the average in the display unit (6.77 in) in both setups, while register
    // 39 receives the same distance in counts (2001).
    checkStepChange(mark,
                    {Write(0, {before[0]}), Write(39, {2001}), Write(7, {before[7], before[8]})});
    for (clsSensor* setup : {gWorkspaceSetup, gSensorSetup})
        EXPECT_DOUBLE_EQ(setup->Parameter(5), 6.77);
    EXPECT_TRUE(wizard->fraCalibrate->isVisible());
    EXPECT_FALSE(wizard->fraRefTarget->isVisible());
    EXPECT_TRUE(wizard->cmdDone->isVisible());
    EXPECT_TRUE(wizard->cmdPrevious->isVisible());
    EXPECT_FALSE(wizard->cmdNext->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(wizard->txtCalDistance) == "6.77"; }, 10000));
    EXPECT_EQ(lamp(wizard->lblRefStatus), 'G');
    EXPECT_EQ(wizard->pbPulseWidth2->Value(), 90);

    // Back to step 1 with the limits removed: the window is written all the same; the
    // ring-down is already high enough.
    mark = sim->requestCount();
    // Going back repeats the opening's write of 0-8 for model 0. No write of 30 follows, because
    // the opening already raised it to 4344.
    wizard->cmdPrevious->click();
    ASSERT_EQ(wizard->CurrentStep(), 1);
    checkStepChange(mark, {Write(0, {17, before[1], 0, before[3], 0, 10, before[6], 1773, 2364})});
    EXPECT_TRUE(wizard->fraRefTarget->isVisible());

    // A failing step change ends the wizard where it stands (a counted sample of step 1
    // first: the texts were emptied by step 2's reset).
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(wizard->txtStartRefTarget) == "6.77"; }, 10000));
    // Only writes to register 39 fail. Word 0 goes through, the write of 39 fails, and the wizard
    // closes with a generic error without writing 7 and 8 or any entry settings back.
    failRegisters(39, 39, 16);
    mark = sim->requestCount();
    wizard->cmdNext->click();
    EXPECT_TRUE(closed());
    EXPECT_EQ(shown(), std::vector<Box>(
                           {{BoxError, kCaption, "Communications error with Sensor - Terminal."}}));
    EXPECT_EQ(wire(mark), std::vector<Wire>({Write(0, {before[0]}), Write(39, {2001})}))
        << "nothing restored after the failure";
}

// Up and down change register 39 by 1, or by 10 with Shift, and send a read of 39, the write of 39
// and a write of 30. In every row the ring-down is 1.05 times the new value rounded to even and
// capped at 65535: 1010 gives 1060.5, so 1060. A result above 65535 or below 0 sends nothing at
// all, not even the read.
TEST_F(CalibrationWizard, TrimsStepRegister39AndSetTheRingDown) {
    const struct {
        int start; // register 39 from step 2's average, in counts
        PictureButton* frmTRCalibrate::*button;
        bool shift;
        int value;    // register 39 afterwards; -1: no request at all
        int ringDown; // register 30
    } cases[] = {
        {1000, &frmTRCalibrate::butUp, false, 1001, 1051},
        {1000, &frmTRCalibrate::butDown, false, 999, 1049},
        {1000, &frmTRCalibrate::butUp, true, 1010, 1060},  // 1060.5: the even neighbour
        {1000, &frmTRCalibrate::butDown, true, 990, 1040}, // 1039.5
        {65534, &frmTRCalibrate::butUp, false, 65535, 65535},
        {65535, &frmTRCalibrate::butUp, false, -1, 0},
        {65530, &frmTRCalibrate::butUp, true, -1, 0},
        {10, &frmTRCalibrate::butDown, true, 0, 0},
        {9, &frmTRCalibrate::butDown, true, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.shift ? " shift " : " ") << c.value);
        TearDown();
        connectSensor(0, DistanceUnitChoice::Counts);
        open();
        reachStep2(c.start);
        ASSERT_EQ(sim->registerValue(1, 39), c.start);
        const uint16_t ringDownBefore = sim->registerValue(1, 30);
        sim->clearRequestLog();

        // The pointer to member picks butUp or butDown for this row.
        PictureButton* button = (*wizard).*c.button;
        QTest::mousePress(button, Qt::LeftButton, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        // lblx10 shows only while a shifted press is held and is hidden again after the release.
        EXPECT_EQ(wizard->lblx10->isVisible(), c.shift);
        QTest::mouseRelease(button, Qt::LeftButton, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(wizard->lblx10->isVisible());
        EXPECT_TRUE(boxes.requests.empty());
        EXPECT_EQ(wizard->CurrentStep(), 2);
        if (c.value < 0) {
            EXPECT_TRUE(wire().empty());
            EXPECT_EQ(sim->registerValue(1, 39), c.start);
            EXPECT_EQ(sim->registerValue(1, 30), ringDownBefore);
            continue;
        }
        EXPECT_EQ(wire(), std::vector<Wire>({Read(39, 1), Write(39, {uint16_t(c.value)}),
                                             Write(30, {uint16_t(c.ringDown)})}));
        for (clsSensor* setup : {gWorkspaceSetup, gSensorSetup}) {
            EXPECT_EQ(setup->Parameter(5), c.value);
            EXPECT_EQ(setup->Parameter(65), c.ringDown);
        }
        // The wizard's average follows the trimmed value, so a later step change would use it.
        EXPECT_NEAR(wizard->AverageDistance(), c.value, 1e-6);
    }
}

// A failed trim leaves register 39 at 1000 and sends no write of 30. Unlike a failed step change,
// it keeps the wizard open in step 2 after the error box.
TEST_F(CalibrationWizard, FailedTrimIsReportedAndTheWizardStays) {
    connectSensor(0, DistanceUnitChoice::Counts);
    open();
    reachStep2(1000);
    sim->clearRequestLog();
    failRegisters(39, 39, 16);
    QTest::mouseClick(wizard->butUp, Qt::LeftButton);
    EXPECT_EQ(shown(), std::vector<Box>({{BoxError, kCaption,
                                          "Communications error with Sensor while adjusting "
                                          "value."}}));
    EXPECT_EQ(wizard->CurrentStep(), 2);
    EXPECT_FALSE(closed());
    EXPECT_EQ(wire(), std::vector<Wire>({Read(39, 1), Write(39, {1001})}));
    EXPECT_EQ(sim->registerValue(1, 39), 1000);
}

// Every way out writes the entry values of 0-8 back. Cancel, Escape and a close request also write
// the entry register 39, while Finish keeps the calibrated one. When the write of 0-8 fails, the
// write of 39 is not tried. When 39 fails, 0-8 have already been restored, and the box mentions
// restoring.
TEST_F(CalibrationWizard, FinishAndCancelRestoreTheEntrySettings) {
    enum How { Finish, Cancel, Escape, CloseRequest };
    const QString completion =
        "Communications error with Sensor while performing completion - Terminal.";
    const QString restoring = "Communications error with Sensor restoring entry settings.";
    const struct {
        const char* what;
        int step;
        How how;
        int failingRegister; // -1: none
        bool writes39;       // the entry register 39 is written back (or tried)
        const QString* box;
    } cases[] = {
        {"Cancel in step 1", 1, Cancel, -1, true, nullptr},
        {"Cancel in step 2", 2, Cancel, -1, true, nullptr},
        {"Esc in step 2", 2, Escape, -1, true, nullptr},
        {"close request in step 1", 1, CloseRequest, -1, true, nullptr},
        {"Cancel, 0 to 8 fail", 2, Cancel, 0, false, &restoring},
        {"Cancel, 39 fails", 1, Cancel, 39, true, &restoring},
        {"Finish", 2, Finish, -1, false, nullptr},
        {"Finish, 0 to 8 fail", 2, Finish, 0, false, &completion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        connectSensor(0, DistanceUnitChoice::Counts);
        open();
        if (c.step == 2)
            reachStep2(2000);
        // Read after reaching the step, so a Finish can be checked to leave the calibrated
        // register 39 in place.
        const uint16_t calibrated = sim->registerValue(1, 39);
        sim->clearRequestLog();
        boxes.clear();
        if (c.failingRegister >= 0)
            failRegisters(c.failingRegister, c.failingRegister, 16);

        switch (c.how) {
        case Finish:
            wizard->cmdDone->click();
            break;
        case Cancel:
            wizard->cmdCancel->click();
            break;
        case Escape:
            QTest::keyClick(wizard.get(), Qt::Key_Escape);
            break;
        case CloseRequest:
            wizard->close();
            break;
        }
        EXPECT_TRUE(closed());
        // The first nine entry values, registers 0 to 8.
        std::vector<Wire> expected{Write(0, QVector<uint16_t>(before.begin(), before.begin() + 9))};
        if (c.writes39)
            expected.push_back(Write(39, {before[39]}));
        EXPECT_EQ(wire(), expected);
        EXPECT_EQ(shown(),
                  c.box ? std::vector<Box>({{BoxError, kCaption, *c.box}}) : std::vector<Box>());
        if (c.failingRegister < 0) {
            EXPECT_EQ(sim->registers(1, 0, 9), before.mid(0, 9));
            EXPECT_EQ(sim->registerValue(1, 39), c.how == Finish ? calibrated : before[39]);
        }
    }
}

// Choosing a starting gain writes a base step to 31 and then a gain word to 29, with the base step
// kept at 32 or more. Even when the write of 31 fails, 29 is still written and no box appears.
TEST_F(CalibrationWizard, StartingGainKeepsTheRampEnd) {
    const struct {
        const char* what;
        short model;
        int preset; // -1: the model's defaults in the Workspace
        int startingGain;
        bool failWrite;
        int baseStep; // written to 31
        int gainWord; // written to 29
    } cases[] = {
        // Ramp end 22847, ring-down raised to 4344: (22847 - 4344 - 88 x 190) / 20 = 89.15.
        {"ordinary", 0, -1, 1, false, 89, (16 << 8) | 64},
        // "Free Air Hi": ramp end 4161, ring-down 4344, 12 dB: -139, kept at the minimum 32.
        {"limited", 1, 2, 4, false, 32, (16 << 8) | 176},
        {"write of 31 fails", 0, -1, 1, true, 89, (16 << 8) | 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        connectSensor(c.model);
        // Writes the preset's parameters 63 to 67 into the Workspace setup before opening.
        if (c.preset == 2) { // Free Air Hi of model index 1
            for (auto [number, value] : {std::pair{63, 3}, {64, 0}, {65, 561}, {66, 64}, {67, 16}})
                ASSERT_EQ(gWorkspaceSetup->Parameter(short(number), value), ParameterStatus::Ok);
        }
        const double baseStepBefore = gSensorSetup->Parameter(66);
        open();
        ASSERT_EQ(wizard->LoadOutcome(), 0);
        sim->clearRequestLog();
        if (c.failWrite)
            failRegisters(31, 31, 16);

        QComboBox* list = wizard->cboStartingGain->combo();
        list->setCurrentIndex(c.startingGain);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted here by hand.
        emit list->activated(c.startingGain);
        EXPECT_EQ(wire(), std::vector<Wire>({Write(31, {uint16_t(c.baseStep)}),
                                             Write(29, {uint16_t(c.gainWord)})}));
        for (clsSensor* setup : {gWorkspaceSetup, gSensorSetup}) {
            // Parameter 66 follows register 31 only when the write succeeds, whereas parameter 63
            // takes the chosen index either way.
            EXPECT_EQ(setup->Parameter(66), c.failWrite ? baseStepBefore : c.baseStep);
            EXPECT_EQ(setup->Parameter(63), c.startingGain);
        }
        EXPECT_TRUE(boxes.requests.empty()) << "a failed change is not reported";
    }
}

// While a trim's reply is held back, the wizard's commands do nothing; the trim then ends
// normally and a later Cancel restores once.
TEST_F(CalibrationWizard, CommandsWaitForARunningTrim) {
    // One write to 39 is delayed by 1000 ms, and a 1 ms timer watches the request log. The timer
    // fires during the click below only because the trim keeps the event loop running while it
    // waits for its reply.
    connectSensor(0, DistanceUnitChoice::Counts);
    open();
    reachStep2(1000);
    sim->clearRequestLog();
    sim::FaultRule slow;
    slow.function = 16;
    slow.firstRegister = 39;
    slow.lastRegister = 39;
    slow.times = 1;
    slow.fault = sim::Fault::delay(1000);
    sim->addFault(slow);

    bool acted = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto log = sim->requestLog();
        // A write as the last logged request means the trim is waiting for that reply, and acted
        // makes the commands run once.
        if (acted || log.isEmpty() || log.back().function != 16)
            return;
        acted = true;
        EXPECT_TRUE(wizard->Busy());
        // Each command must be ignored while Busy. Cancel, Done, Escape, close and Previous leave
        // the wizard open, and the trims send nothing.
        wizard->cmdCancel->click();
        wizard->cmdDone->click();
        QTest::mouseClick(wizard->butUp, Qt::LeftButton);
        QTest::mouseClick(wizard->butDown, Qt::LeftButton);
        QTest::keyClick(wizard.get(), Qt::Key_Escape);
        wizard->close();
        wizard->cmdPrevious->click();
        EXPECT_TRUE(wizard->isVisible());
    });
    watch.start();
    QTest::mouseClick(wizard->butUp, Qt::LeftButton);
    watch.stop();
    ASSERT_TRUE(acted);
    EXPECT_FALSE(wizard->Busy());
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->CurrentStep(), 2);
    EXPECT_TRUE(boxes.requests.empty());
    // Only the first trim's three requests reach the sensor.
    EXPECT_EQ(wire(), std::vector<Wire>({Read(39, 1), Write(39, {1001}), Write(30, {1051})}));

    sim->clearRequestLog();
    // The Cancel after the trim restores once: a single write of 0-8 and one of 39.
    wizard->cmdCancel->click();
    EXPECT_TRUE(closed());
    EXPECT_EQ(wire(),
              std::vector<Wire>({Write(0, QVector<uint16_t>(before.begin(), before.begin() + 9)),
                                 Write(39, {before[39]})}));
}

} // namespace

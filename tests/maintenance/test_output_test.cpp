// The output test against the simulated sensor, its fixed waits on virtual time: the tests it
// offers, the writes of its ramps and switch tests, how it opens and how it is left, and the
// check of its boxes.
#include "SensorTestsFixture.h"
#include "diagram/AmpMeter.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"
#include "maintenance/frmAnalogTest.h"
#include "support/LayoutCheck.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using Values = QVector<uint16_t>;

// Drives the output test window against the simulated sensor and checks what reaches the sensor's
// registers, read back from the fixture's write log. Every test opens the window through open(),
// which sets the two output parameters before the window is built, so the window sees them from
// the start; reopen() gives each table case a fresh sensor and window. run() clicks Start, and the
// click returns only once the test has ended, optionally after a timer clicks Stop when enough
// writes are logged. values() then joins the logged writes to one register, and timing checks
// compare the virtual clock before and after a run.
class OutputTest : public SensorTestsFixture {
protected:
    std::unique_ptr<frmAnalogTest> window;

    // The window on a sensor of the model with the output configuration (-1 keeps the
    // sensor's), its opening writes still in the log.
    void open(uint16_t modelId = 3000, int out1 = -1, int out2 = -1) {
        // The parameters are set after connect() and before the window exists, so the window is
        // built against the chosen output configuration; an ASSERT failure here returns from
        // open() only, and the caller goes on without a window.
        connect(modelId);
        if (out1 >= 0) {
            ASSERT_EQ(gSensorSetup->Parameter(91, out1), ParameterStatus::Ok);
        }
        if (out2 >= 0) {
            ASSERT_EQ(gSensorSetup->Parameter(90, out2), ParameterStatus::Ok);
        }
        window = std::make_unique<frmAnalogTest>();
        showActive(window.get());
    }
    // A fresh sensor and window (for each case of a table).
    void reopen(uint16_t modelId = 3000, int out1 = -1, int out2 = -1) {
        // On the first call of a test there is no bus yet, so only open() runs. On later calls the
        // window is destroyed before TearDown(), so it never outlives the sensor it was opened on.
        if (bus) {
            window.reset();
            TearDown();
            SetUp();
        }
        open(modelId, out1, out2);
    }
    ChoiceList* list() { return child<ChoiceList>(window.get(), "cboTestType"); }
    // The index counts entries of the offered list, not fixed tests: on a model offering only
    // "Switch 1 Test", index 0 is that switch test.
    void select(int entry) { list()->combo()->setCurrentIndex(entry); }
    void set(const QString& name, const QString& text) {
        child<MaskedEdit>(window.get(), name)->setText(text);
    }
    QStringList offered() {
        QStringList out;
        for (int i = 0; i < list()->ListCount(); ++i)
            out << list()->List(i);
        return out;
    }
    // Joins, in log order, the values of every write to the register: three writes of {0}, {410}
    // and {820} give {0, 410, 820}.
    Values values(int reg) {
        Values out;
        for (const Written& w : writes(reg))
            out += w.values;
        return out;
    }
    // Start Test; Stop Test once `stopAfter` writes have reached the sensor (0: never).
    void run(int stopAfter = 0) {
        // The timer exists only when a stop count is given. The lambda clicks Stop once the log
        // holds at least stopAfter writes, so with 4 the test is stopped after its fourth write
        // reaches the sensor.
        std::unique_ptr<QTimer> stopper;
        if (stopAfter > 0)
            stopper = whileRunning([this, stopAfter] {
                if (int(writes().size()) < stopAfter)
                    return false;
                click(window.get(), "cmdStop");
                return true;
            });
        click(window.get(), "cmdStart");
        // cmdStart has returned by this point, so the whole test, waits included, has already run;
        // the checks confirm that the window is back in its idle state with Start and Exit
        // showing.
        EXPECT_FALSE(window->Running());
        EXPECT_TRUE(shown(window.get(), "cmdStart"));
        EXPECT_TRUE(shown(window.get(), "cmdExit"));
        EXPECT_FALSE(shown(window.get(), "cmdStop"));
    }
    double voltmeter() { return child<Voltmeter>(window.get(), "Voltmeter")->Value(); }
    Transistor* transistor() { return child<Transistor>(window.get(), "Transistor"); }
};

// Repeats the pattern back to back: repeated({1, 0}, 3) gives {1, 0, 1, 0, 1, 0}.
Values repeated(std::initializer_list<uint16_t> pattern, int times) {
    Values out;
    for (int i = 0; i < times; ++i)
        out += Values(pattern);
    return out;
}

TEST_F(OutputTest, OpensWithTheOutputsUnderManualControlAtZero) {
    open();
    // Opening writes 12 to register 512, then 0 to registers 515, 516 and 517, in that order and
    // nothing else.
    EXPECT_EQ(writes(), (std::vector<Written>{{512, {12}}, {515, {0}}, {516, {0}}, {517, {0}}}));
    EXPECT_EQ(window->windowTitle(), "Output Test");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    // Transistor state 1 is the picture whose label reads "OFF".
    EXPECT_EQ(transistor()->State(), 1);
    EXPECT_EQ(child<MyLabel>(window.get(), "lblTrans1State")->Caption(), "OFF");
    EXPECT_EQ(child<QLabel>(window.get(), "lblNotes")->text(),
              "Note: Stopping a test will leave the \nselected output at its last tested state.\n"
              "This is useful for setting fixed values.");
    const struct {
        const char* name;
        const char* text;
    } defaults[] = {
        {"numStartVoltage", "0"},          {"numEndVoltage", "10"},
        {"numVoltageStep", "1.0"},         {"numVoltageDelay", "3"},
        {"numStartCurrent", "4"},          {"numEndCurrent", "20"},
        {"numCurrentStep", "1.0"},         {"numCurrentDelay", "3"},
        {"numSwitchRepeatCount(0)", "10"}, {"numSwitchHoldStateDelay(0)", "3"},
        {"numSwitchRepeatCount(1)", "10"}, {"numSwitchHoldStateDelay(1)", "3"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(child<MaskedEdit>(window.get(), d.name)->Text(), d.text) << d.name;
}

TEST_F(OutputTest, OffersTheTestsOfTheModelAndItsOutputs) {
    const QStringList all{"Voltage Test", "Current Test", "Switch 1 Test", "Switch 2 Test"};
    const struct {
        const char* what;
        uint16_t model;
        int out1;
        int out2;
        QStringList tests;
        const char* frame; // of the first entry
        int transistorType;
    } cases[] = {
        {"nine-wire, outputs off", 3000, 0, 0, all, "fraVoltage", -1},
        {"nine-wire, switch 2 sinking", 3000, 0, 2, all, "fraVoltage", -1},
        {"4-20 mA on Out1", 1000, 1, 0, {"Current Test"}, "fraCurrent", -1},
        {"0-10 V on Out2", 1000, 0, 1, {"Voltage Test"}, "fraVoltage", -1},
        {"switch 1 sinking", 1000, 2, 0, {"Switch 1 Test"}, "fraSwitch1", 1},
        {"switch 1 sourcing", 1000, 3, 0, {"Switch 1 Test"}, "fraSwitch1", 0},
        {"switch 2 sinking", 1000, 0, 2, {"Switch 2 Test"}, "fraSwitch2", 1},
        {"switch 2 sourcing", 1000, 0, 3, {"Switch 2 Test"}, "fraSwitch2", 0},
        {"both switches", 1000, 3, 2, {"Switch 1 Test", "Switch 2 Test"}, "fraSwitch1", 0},
    };
    // Each case gets a new sensor with its own output parameters (91 for out1, 90 for out2). Only
    // the frame of the first offered test is visible, and the transistor picture is enabled only
    // in the switch cases; sinking gives type 1 and sourcing type 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen(c.model, c.out1, c.out2);
        EXPECT_EQ(offered(), c.tests);
        EXPECT_TRUE(boxes.requests.empty());
        EXPECT_EQ(list()->ListIndex(), 0);
        for (const char* frame : {"fraVoltage", "fraCurrent", "fraSwitch1", "fraSwitch2"})
            EXPECT_EQ(shown(window.get(), frame), QString(frame) == c.frame) << frame;
        EXPECT_EQ(transistor()->Enabled(), c.transistorType >= 0);
        if (c.transistorType >= 0) {
            EXPECT_EQ(transistor()->TranType(), c.transistorType);
        }
        EXPECT_TRUE(child<QPushButton>(window.get(), "cmdStart")->isEnabled());
    }
    // The switch 2 panel of a nine-wire model shows output 2's switch type.
    reopen(3000, 0, 3);
    // Entry 3 is "Switch 2 Test", because model 3000 offers all four tests whatever its outputs
    // are.
    select(3);
    EXPECT_TRUE(shown(window.get(), "Transistor"));
    EXPECT_TRUE(shown(window.get(), "shpTransistor1Shadow"));
    EXPECT_FALSE(shown(window.get(), "Voltmeter"));
    EXPECT_EQ(transistor()->TranType(), 0) << "sourcing: PNP";

    // Model 1000 with both outputs at 0 has nothing to test. The window raises a plain "Error Trap
    // 714" box, offers nothing, leaves no entry selected and disables Start.
    reopen(1000, 0, 0);
    ASSERT_EQ(boxes.texts(), QStringList{"Error Trap 714"});
    EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
    EXPECT_TRUE(offered().isEmpty());
    EXPECT_EQ(list()->ListIndex(), -1);
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdStart")->isEnabled());
    // The log is cleared so that only writes caused by the click would show; a click on the
    // disabled button writes nothing.
    sensor().clearRequestLog();
    click(window.get(), "cmdStart");
    EXPECT_TRUE(writes().empty());
}

TEST_F(OutputTest, RampsWriteEveryStepAndHoldIt) {
    // The expected ramps use 410 counts per volt and 205 per milliamp, as computed here. The
    // default voltage ramp is 0, 410, …, 4100 (11 steps) and the default current ramp is 820,
    // 1025, …, 4100 (17 steps).
    Values volts, milliamps, falling;
    for (int v = 0; v <= 10; ++v)
        volts << uint16_t(v * 410);
    for (int mA = 4; mA <= 20; ++mA)
        milliamps << uint16_t(mA * 205);
    for (int v = 10; v >= 0; --v)
        falling << uint16_t(v * 410);
    const struct {
        const char* what;
        int entry;         // 0 voltage, 1 current
        QStringList texts; // start, end, step, hold; empty keeps the defaults
        bool loop;
        int stopAfter;
        int reg;
        Values values;
        // The expected times fit (10 × hold + 1) × 100 ms per written step. A hold of 3 s gives
        // 3100 ms, so 11 × 3100 ms for the default voltage ramp; a hold of 0 gives 100 ms; a hold
        // of 32 gives 32100 ms.
        int64_t virtualMs; // -1: not looked at
    } cases[] = {
        {"default voltage test", 0, {}, false, 0, 515, volts, 11 * 31 * 100},
        {"default current test", 1, {}, false, 0, 516, milliamps, 17 * 31 * 100},
        {"falling", 0, {"10", "0", "1.0", "0"}, false, 0, 515, falling, 11 * 100},
        {"step 0 holds until Stop",
         0,
         {"5", "10", "0", "0"},
         false,
         4,
         515,
         {2050, 2050, 2050, 2050},
         -1},
        {"start equal to end", 0, {"5", "5", "1", "0"}, false, 0, 515, {2050}, 100},
        {"a hold of 32.5 s rounds to 32",
         1,
         {"5", "5", "1", "32.5"},
         false,
         0,
         516,
         {1025},
         321 * 100},
        {"loop on test", 0, {"0", "1", "1", "0"}, true, 5, 515, {0, 410, 0, 410, 0}, -1},
        {"a step away from the end ends even in a loop",
         0,
         {"0", "10", "-1", "0"},
         true,
         0,
         515,
         {},
         0},
        {"a step of 0 with start above end", 1, {"10", "5", "0", "0"}, true, 0, 516, {}, 0},
    };
    const char* boxNames[2][4] = {
        {"numStartVoltage", "numEndVoltage", "numVoltageStep", "numVoltageDelay"},
        {"numStartCurrent", "numEndCurrent", "numCurrentStep", "numCurrentDelay"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        // Boxes are filled in the order start, end, step, hold from boxNames. A case with no texts
        // leaves the defaults checked in the opening test.
        select(c.entry);
        for (int i = 0; i < c.texts.size(); ++i)
            set(boxNames[c.entry][i], c.texts[i]);
        child<QCheckBox>(window.get(), "chkLoop")->setChecked(c.loop);
        // The opening writes are cleared so that the count below covers the run alone.
        sensor().clearRequestLog();
        const int64_t before = Clock::nowMs();
        run(c.stopAfter);
        EXPECT_EQ(values(c.reg), c.values);
        // Equal counts mean the run wrote to no register other than c.reg.
        EXPECT_EQ(int(writes().size()), int(c.values.size())) << "nothing else is written";
        if (c.virtualMs >= 0) {
            EXPECT_EQ(Clock::nowMs() - before, c.virtualMs);
        }
        EXPECT_TRUE(boxes.requests.empty());
    }
}

TEST_F(OutputTest, AVoltageOutsideTheRangeIsShownButNotWritten) {
    // 12 V lies above the 0–10 V ramp of the default test. The voltmeter still shows it, but no
    // write reaches the sensor.
    open();
    set("numStartVoltage", "12");
    set("numEndVoltage", "12");
    set("numVoltageDelay", "0");
    sensor().clearRequestLog();
    run();
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(voltmeter(), 12);
}

TEST_F(OutputTest, SwitchTestsToggleOneSwitchAndKeepTheOtherOff) {
    const struct {
        const char* what;
        int entry;
        const char* repeat;
        bool loop;
        Values values;
        int64_t virtualMs;
    } cases[] = {
        {"switch 1", 2, "10", false, repeated({1, 0}, 10), 20 * 31 * 100},
        {"switch 2", 3, "2", false, repeated({256, 0}, 2), 4 * 31 * 100},
        {"a repeat count of 0 ends even in a loop", 2, "0", true, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        select(c.entry);
        // Switch entries are 2 and 3, so s is 0 for Switch 1 and 1 for Switch 2, matching the
        // "(0)" and "(1)" suffixes of the box names.
        const int s = c.entry - 2;
        set(QStringLiteral("numSwitchRepeatCount(%1)").arg(s), c.repeat);
        child<QCheckBox>(window.get(), "chkLoop")->setChecked(c.loop);
        sensor().clearRequestLog();
        std::vector<int> states;
        // Samples the transistor picture on each timer tick during the run and never stops the
        // test itself.
        auto watch = whileRunning([&] {
            states.push_back(transistor()->State());
            return false;
        });
        const int64_t before = Clock::nowMs();
        run();
        EXPECT_EQ(values(517), c.values);
        EXPECT_EQ(int(writes().size()), int(c.values.size()));
        EXPECT_EQ(Clock::nowMs() - before, c.virtualMs);
        EXPECT_EQ(transistor()->State(), 1);
        EXPECT_EQ(child<MyLabel>(window.get(), "lblTrans1State")->Caption(), "OFF");
        // The picture follows each step: off before, then on, off, on, ..., off.
        states.erase(std::unique(states.begin(), states.end()), states.end());
        std::vector<int> expected{1};
        for (int i = 0; i < c.values.size() / 2; ++i)
            expected.insert(expected.end(), {0, 1});
        // With a repeat count of 0 nothing is written and no steps are shown, so the sequence is
        // not compared.
        if (!c.values.isEmpty()) {
            EXPECT_EQ(states, expected);
        }
    }
}

TEST_F(OutputTest, WhileATestRunsOnlyStopWorks) {
    open();
    set("numVoltageDelay", "0");
    sensor().clearRequestLog();
    bool checked = false;
    // The checks run only once the test has started. Esc and close() must leave the window visible
    // while it runs, and Stop then ends the run.
    auto during = whileRunning([&] {
        if (!window->Running())
            return false;
        EXPECT_FALSE(shown(window.get(), "cmdStart"));
        EXPECT_FALSE(shown(window.get(), "cmdExit"));
        EXPECT_TRUE(shown(window.get(), "cmdStop"));
        for (const char* name : {"fraVoltage", "fraCurrent", "fraSwitch1", "fraSwitch2"})
            EXPECT_FALSE(child<QWidget>(window.get(), name)->isEnabled()) << name;
        EXPECT_FALSE(list()->isEnabled());
        QTest::keyClick(window.get(), Qt::Key_Escape);
        window->close();
        EXPECT_TRUE(window->isVisible());
        checked = true;
        click(window.get(), "cmdStop");
        return true;
    });
    run();
    EXPECT_TRUE(checked);
    // Only the first step of the default ramp, 0, was written before Stop; Stop itself writes
    // nothing to 515 and nothing to register 529.
    EXPECT_EQ(values(515), Values{0}) << "Stop leaves the last value sent";
    EXPECT_TRUE(writes(529).empty());
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(OutputTest, EveryWayOutResetsTheSensorOnce) {
    const struct {
        const char* what;
        std::function<void(frmAnalogTest*)> leave;
    } ways[] = {
        {"Exit", [](frmAnalogTest* w) { click(w, "cmdExit"); }},
        {"Esc", [](frmAnalogTest* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"a close", [](frmAnalogTest* w) { w->close(); }},
    };
    // Every way out hides the window. The extra close() on the hidden window must not add a second
    // write, so the log holds exactly one write of 256 to register 529.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        reopen();
        sensor().clearRequestLog();
        way.leave(window.get());
        EXPECT_FALSE(window->isVisible());
        window->close();
        EXPECT_EQ(writes(), (std::vector<Written>{{529, {256}}}));
        EXPECT_EQ(sensor().registerValue(1, 512), 0) << "the outputs run by themselves again";
    }
}

TEST_F(OutputTest, BadBoxesStopStartTestBeforeAnyWrite) {
    const struct {
        int entry;
        const char* box;
        const char* text;
        QString message;
    } cases[] = {
        {0, "numStartVoltage", "abc", "Start Voltage must be a number."},
        {1, "numCurrentStep", "", "Current Step must be a number."},
        {0, "numVoltageDelay", "33", "Voltage Hold Time must be a number of seconds from 0 to 32."},
        {1, "numCurrentDelay", "-1", "Current Hold Time must be a number of seconds from 0 to 32."},
        {2, "numSwitchRepeatCount(0)", "16384",
         "Switch 1 Repeat Count must be a number from 0 to 16383."},
        {3, "numSwitchHoldStateDelay(1)", "x",
         "Switch 2 Hold Time must be a number of seconds from 0 to 32."},
    };
    open();
    // One window serves all cases. Each bad text raises exactly one plain box, writes nothing and
    // leaves Start showing; resetting the box to "1" keeps it from failing the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        select(c.entry);
        set(c.box, c.text);
        boxes.clear();
        sensor().clearRequestLog();
        click(window.get(), "cmdStart");
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
        EXPECT_EQ(boxes.requests[0].text, c.message);
        EXPECT_TRUE(writes().empty());
        EXPECT_TRUE(shown(window.get(), "cmdStart"));
        set(c.box, "1"); // good again for the next case
    }
}

TEST_F(OutputTest, EveryPanelShowsItsTextsWhole) {
    open();
    // Each of the four entries shows its own panel, and each panel is checked for texts that fit
    // whole.
    for (int entry = 0; entry < 4; ++entry) {
        SCOPED_TRACE(entry);
        select(entry);
        EXPECT_TRUE(LayoutCheck::textsWhole(window.get()));
    }
}

} // namespace

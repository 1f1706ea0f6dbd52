// The target range test against the simulated sensor's target model: the windows it narrows
// the sensor to, how long it reads each, its report, how every scan ends, and the range boxes.
#include "SensorTestsFixture.h"
#include "maintenance/frmRangeTest.h"
#include "platform/Numbers.h"
#include "support/LayoutCheck.h"
#include "ui/MaskedEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using Windows = std::vector<std::pair<int, int>>;
using sim::SimTarget;

// Drives the target range test window against the simulated sensor's target model and checks which
// windows it writes to register 263, how many live reads it makes in each, the report it builds
// and how every scan ends. enter() and enterRange() type into the range boxes and move the focus
// away, which fires the window's range checks; any refusal shows up as a request on the fixture's
// message box service. scan() calls cmdStart_Click directly and expects the finished state once it
// returns, so the whole scan runs within that call. The log helpers then split the request log by
// each window write and extract strengths from the report text.
class RangeTest : public SensorTestsFixture {
protected:
    std::unique_ptr<frmRangeTest> window;

    void open(uint16_t modelId = 1000, short unit = 0) {
        connect(modelId, unit);
        window = std::make_unique<frmRangeTest>();
        showActive(window.get());
    }
    MaskedEdit* box(const char* name) { return child<MaskedEdit>(window.get(), name); }
    // Types into a range box and moves the focus on, as a user leaving the box does.
    void enter(const char* name, const QString& text) {
        // The focus must be in the box before the text changes and must then move to another
        // control; leaving the box is what triggers its check, so setting the text alone checks
        // nothing.
        box(name)->setFocus();
        box(name)->setText(text);
        child<QCheckBox>(window.get(), "chkShowSamples")->setFocus();
    }
    void enterRange(const QString& min, const QString& max) {
        // In an order that neither check refuses on the way.
        if (Numbers::leadingValue(min) < Numbers::leadingValue(box("numScanMax")->Text())) {
            enter("numScanMin", min);
            enter("numScanMax", max);
        } else {
            enter("numScanMax", max);
            enter("numScanMin", min);
        }
        ASSERT_TRUE(boxes.requests.empty()) << boxes.texts().join('|').toStdString();
    }
    void targets(const QVector<SimTarget>& t) { ASSERT_TRUE(sensor().setTargets(1, t)); }
    void scan() {
        window->cmdStart_Click();
        // State 2 is the finished state, which shows Repeat and Exit.
        ASSERT_EQ(window->RangeTestState(), 2);
    }
    // The windows written to 263 and 264, and the reads of the live block in each.
    Windows windowsWritten() {
        Windows out;
        for (const Written& w : writes(263))
            out.push_back({w.values.value(0), w.values.value(1)});
        return out;
    }
    std::vector<int> readsPerWindow() {
        std::vector<int> out;
        // A write to 263 starts a new count. Each seven-register read from 520 that follows adds
        // one, and reads before the first window are ignored.
        for (const sim::RequestRecord& r : sensor().requestLog()) {
            if (r.function == 16 && r.startRegister == 263)
                out.push_back(0);
            else if (r.function == 3 && r.startRegister == 520 && r.count == 7 && !out.empty())
                ++out.back();
        }
        return out;
    }
    QStringList strengths() {
        QStringList out;
        // The capture keeps the padding before the number, so "Target strength =  37%" gives "
        // 37".
        static const QRegularExpression re(QStringLiteral("Target strength = ([^%]*)%"));
        for (auto it = re.globalMatch(window->Results()); it.hasNext();)
            out << it.next().captured(1);
        return out;
    }
};

constexpr int kNowhere = 65000; // a target outside every window

TEST_F(RangeTest, WindowsOfOneInchCutAtTheEndOfTheScan) {
    const struct {
        const char* what;
        uint16_t model;
        short unit;
        const char* min;
        const char* max;
        const char* mask;
        Windows windows;
    } cases[] = {
        {"under one inch: one window, not cut", 1000, 0, "10.00", "10.50", "$4.2", {{2955, 3250}}},
        {"not a whole number of inches",
         3000,
         0,
         "12.00",
         "14.50",
         "$4.2",
         {{1773, 1920}, {1921, 2068}, {2069, 2142}}},
        {"feet", 1000, 1, "1.000", "1.200", "$3.3", {{3546, 3841}, {3842, 4137}, {4138, 4255}}},
        {"counts, one count left over",
         4000,
         6,
         "1000",
         "1148",
         "$6.0",
         {{1000, 1073}, {1074, 1147}}},
    };
    // Consecutive windows begin one count after the previous end, and the last is cut at the scan
    // maximum. On model 3000, 12.00–14.50 gives two windows of 148 counts and a last one of 74
    // (2069 to 2142). With no hits, every window gets exactly 10 reads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.model, c.unit);
        EXPECT_EQ(box("numScanMin")->Mask(), c.mask);
        enterRange(c.min, c.max);
        // A target placed outside every window produces no hits, so no strength line appears.
        targets({{kNowhere, {}}});
        scan();
        EXPECT_EQ(windowsWritten(), c.windows);
        EXPECT_EQ(readsPerWindow(), std::vector<int>(c.windows.size(), 10));
        EXPECT_TRUE(strengths().isEmpty());
        // The loop tears down and rebuilds the fixture itself, because each case connects a
        // different model or unit.
        window.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(RangeTest, AFirstHitAtTheTenthReadRunsTheWindowToAHundredReads) {
    open();
    enterRange("10.00", "11.50");
    // The single hit comes on the tenth read of the first window, so that window runs to 100 reads
    // and reports 1%. The second window, 3251 to 3398, sees nothing and stops at 10 reads.
    targets({{3000, {10}}});
    scan();
    EXPECT_EQ(windowsWritten(), (Windows{{2955, 3250}, {3251, 3398}}));
    EXPECT_EQ(readsPerWindow(), (std::vector<int>{100, 10}));
    EXPECT_EQ(strengths(), QStringList{" 1"});
    // The scan writes 3 to register 256 once.
    EXPECT_EQ(writes(256), (std::vector<Written>{{256, {3}}}));
}

TEST_F(RangeTest, ReportsAreByteExact) {
    // Samples are printed ten to a line, each as a two-digit index, ")" and the value followed by
    // a space: 20 reads at 10.15 and 17 at 10.19. They average 376.23 / 37 ≈ 10.17.
    QString samples37 = "   Sample Data:";
    for (int n = 1; n <= 37; ++n) {
        if (n % 10 == 1)
            samples37 += "\r\n   ";
        samples37 += QStringLiteral("%1) %2 ")
                         .arg(n, 2, 10, QLatin1Char('0'))
                         .arg(n <= 20 ? "10.15" : "10.19");
    }
    samples37 += "\r\n";
    QVector<int> first20, next17;
    for (int n = 1; n <= 37; ++n)
        (n <= 20 ? first20 : next17) << n;
    const struct {
        const char* what;
        short unit;
        const char* min;
        const char* max;
        bool samples;
        QVector<SimTarget> targets;
        QString report;
    } cases[] = {
        {"37 hits with samples",
         0,
         "10.00",
         "10.50",
         true,
         {{3000, first20}, {3010, next17}},
         "Testing 10.00 - 10.50 in\r\n"
         "10.00 - 11.00 in  =>  Target strength =  37%\r\n" +
             samples37 +
             "   Average = 10.17\r\n"
             "   Low     = 10.15\r\n"
             "   High    = 10.19\r\n"
             "   StdDev  = 0.0169\r\n"
             "   Var     = 0.0017\r\n"
             "Doing Sensor Reset.....DONE!\r\n"},
        {"one hit",
         0,
         "10.00",
         "10.50",
         false,
         {{3000, {5}}},
         "Testing 10.00 - 10.50 in\r\n"
         "10.00 - 11.00 in  =>  Target strength =  1%\r\n"
         "   Average = 10.15\r\n"
         "   Low     = 10.15\r\n"
         "   High    = 10.15\r\n"
         "   StdDev  = 0.0000\r\n"
         "   Var     = 0.0000\r\n"
         "Doing Sensor Reset.....DONE!\r\n"},
        {"counts",
         6,
         "2900",
         "3100",
         true,
         {{3000, {1, 2}}, {3002, {3}}},
         "Testing 2900 - 3100 #\r\n"
         "2900 - 3195 #  =>  Target strength =  3%\r\n"
         "   Sample Data:\r\n"
         "   01) 3000 02) 3000 03) 3002 \r\n"
         "   Average = 3001\r\n"
         "   Low     = 3000\r\n"
         "   High    = 3002\r\n"
         "   StdDev  = 0.9428\r\n"
         "   Var     = 0.0003\r\n"
         "Doing Sensor Reset.....DONE!\r\n"},
        {"feet",
         1,
         "0.830",
         "0.900",
         false,
         {{3000, {1}}, {3010, {2}}},
         "Testing 0.830 - 0.900 ft\r\n"
         "0.830 - 0.913 ft  =>  Target strength =  2%\r\n"
         "   Average = 0.847\r\n"
         "   Low     = 0.846\r\n"
         "   High    = 0.849\r\n"
         "   StdDev  = 0.00141\r\n"
         "   Var     = 0.00166\r\n"
         "Doing Sensor Reset.....DONE!\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(1000, c.unit);
        enterRange(c.min, c.max);
        child<QCheckBox>(window.get(), "chkShowSamples")->setChecked(c.samples);
        targets(c.targets);
        scan();
        EXPECT_EQ(window->Results(), c.report);
        // Results() keeps CRLF line ends, while the text box shows the same report with plain
        // newlines.
        QString shown = c.report;
        EXPECT_EQ(child<QPlainTextEdit>(window.get(), "txtResults")->toPlainText(),
                  shown.replace("\r\n", "\n"));
        window.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(RangeTest, StrengthsPrintAsWholeNumbers) {
    open();
    enterRange("10.00", "19.00");
    // One target in each of the first eight windows (295 counts apart), each seen k times.
    const int percents[] = {7, 14, 28, 29, 55, 56, 57, 58};
    QVector<SimTarget> t;
    for (int i = 0; i < 8; ++i) {
        QVector<int> reads;
        for (int n = 1; n <= percents[i]; ++n)
            reads << n;
        t.push_back({3055 + 296 * i, reads});
    }
    targets(t);
    scan();
    EXPECT_EQ(strengths(), (QStringList{" 7", " 14", " 28", " 29", " 55", " 56", " 57", " 58"}));
}

TEST_F(RangeTest, EveryEndingResetsTheSensorAndRestartsTheReadTask) {
    // What goes wrong: a fault on a register (0 for none), or Stop after five reads.
    const struct {
        const char* what;
        int reg;
        sim::Fault fault;
        bool stop;
        QStringList boxes;
        int lines; // of finished windows
        bool resetDone;
    } cases[] = {
        {"stop in the middle of a window", 0, {}, true, {}, 0, true},
        {"the run mode write fails",
         256,
         sim::Fault::exception(4),
         false,
         {"Error setting sensor to Polled Run in RAM"},
         0,
         true},
        {"the window write fails",
         263,
         sim::Fault::exception(4),
         false,
         {"Error setting sensor min/max range in RAM"},
         0,
         true},
        {"a read fails",
         526,
         sim::Fault::exception(4),
         false,
         {"Error reading sensor distance"},
         0,
         true},
        {"the reset is applied but not answered",
         529,
         sim::Fault::appliedNoReply(),
         false,
         {},
         1,
         true},
        {"the reset is refused",
         529,
         sim::Fault::exception(4),
         false,
         {"Unable to reset the Sensor"},
         1,
         false},
    };
    // The flag flips on each case, so the scan starts alternately with the read task running and
    // disabled; either way it must be running again afterwards.
    bool taskOnBefore = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        taskOnBefore = !taskOnBefore;
        open();
        enterRange("10.00", "13.00");
        gModbus->ProcReadTask(500);
        if (!taskOnBefore)
            gModbus->DisableReadTask();
        sensor().clearRequestLog();
        // The third value makes the target seen at every read, so a window is never empty.
        targets({{3000, {}, 1.0}}); // seen at every read
        if (c.reg)
            fault(c.reg, c.fault);
        std::unique_ptr<QTimer> stopper;
        if (c.stop)
            stopper = whileRunning([this] {
                if (liveReads() < 5)
                    return false;
                click(window.get(), "cmdStop");
                return true;
            });
        scan();
        EXPECT_EQ(boxes.texts(), c.boxes);
        // Every ending, whether a fault, a Stop or a normal finish, writes 256 to register 529
        // exactly once, and the report ends with the reset line.
        EXPECT_EQ(writes(529), (std::vector<Written>{{529, {256}}}));
        EXPECT_TRUE(window->Results().endsWith("Doing Sensor Reset.....DONE!\r\n"));
        EXPECT_EQ(strengths().size(), c.lines) << "a window in progress reports nothing";
        EXPECT_TRUE(gModbus->MB()->taskRunning(ModbusMaster::TaskHandle));
        EXPECT_TRUE(shown(window.get(), "cmdRepeat"));
        EXPECT_TRUE(shown(window.get(), "cmdExit"));
        EXPECT_FALSE(shown(window.get(), "cmdStop"));
        // The reset put the stored range back into the sensor's RAM copy.
        if (c.resetDone) {
            EXPECT_EQ(sensor().registerValue(1, 264), sensor().registerValue(1, 8));
        }
        window.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(RangeTest, NoReadTaskRequestsRunDuringTheScan) {
    open();
    enterRange("10.00", "12.00");
    // With the cyclic task started, any eight-register read seen between the write to 256 and the
    // reset write to 529 would be a task read made during the scan.
    gModbus->ProcReadTask(25);
    targets({{kNowhere, {}}});
    sensor().clearRequestLog();
    scan();
    bool inScan = false;
    for (const sim::RequestRecord& r : sensor().requestLog()) {
        if (r.startRegister == 256)
            inScan = true;
        if (r.startRegister == 529)
            break;
        if (inScan) {
            EXPECT_FALSE(r.function == 3 && r.count == 8) << "a read of the cyclic task";
        }
    }
}

TEST_F(RangeTest, RangeBoxesKeepTheLastAcceptedTexts) {
    open();
    // The upper limit comes from the limits table and is formatted to two decimals. The "above"
    // value adds 0.01, the smallest step a two-decimal box can show.
    const QString limit = Numbers::fixedText(limits->MaxValue(32, gSensorSetup), 2);
    EXPECT_EQ(box("numScanMin")->Text(), "6.00");
    EXPECT_EQ(box("numScanMax")->Text(), "168.00");

    enter("numScanMax", limit);
    EXPECT_TRUE(boxes.requests.empty()) << "the scan limit itself is accepted";

    const QString above = Numbers::fixedText(Numbers::leadingValue(limit) + 0.01, 2);
    const struct {
        const char* box;
        QString text;
        QString message;
        QString back;
    } refused[] = {
        {"numScanMax", above, "The Maximum Scan Value may not be larger than " + limit, limit},
        {"numScanMax", "6.00", "The Maximum Scan Value must be greater than the Minimum Scan Value",
         limit},
        {"numScanMin", limit, "The Minimum Scan Value must be less than the Maximum Scan Value",
         "6.00"},
    };
    // Each refusal raises one plain box, puts back the box's last accepted text and keeps the
    // focus in the box so it can be retyped.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message.toStdString());
        boxes.clear();
        enter(r.box, r.text);
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
        EXPECT_EQ(boxes.requests[0].text, r.message);
        EXPECT_EQ(box(r.box)->Text(), r.back);
        EXPECT_TRUE(box(r.box)->edit()->hasFocus()) << "the focus stays in the box";
    }

    // The refusal's own message box takes the focus away and gives it back: no second check.
    boxes.clear();
    // The hook moves the focus to Start while the box is showing, as a real message box would.
    // Giving the focus back must not check the box a second time, so only one request is expected.
    boxes.onShow = [this](const MessageService::Request&) {
        child<QPushButton>(window.get(), "cmdStart")->setFocus();
    };
    enter("numScanMax", "5.00");
    EXPECT_EQ(boxes.requests.size(), 1u);
    EXPECT_TRUE(box("numScanMax")->edit()->hasFocus());
    boxes.onShow = nullptr;

    enter("numScanMin", "20.00");
    boxes.clear();
    targets({{kNowhere, {}}});
    // The timer clicks Stop at its first tick, so the report holds only the heading and the reset
    // line.
    auto stopper = whileRunning([this] {
        click(window.get(), "cmdStop");
        return true;
    });
    scan();
    EXPECT_TRUE(window->Results().startsWith("Testing 20.00 - " + limit + " in\r\n"));
    // Repeat goes back to state 0 with the range frame showing, clears the report and keeps the
    // last accepted range.
    click(window.get(), "cmdRepeat");
    EXPECT_EQ(window->RangeTestState(), 0);
    EXPECT_TRUE(shown(window.get(), "fraRange"));
    EXPECT_EQ(box("numScanMin")->Text(), "20.00");
    EXPECT_EQ(box("numScanMax")->Text(), limit);
    EXPECT_TRUE(window->Results().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(window.get(), "txtResults")->toPlainText().isEmpty());
}

TEST_F(RangeTest, KeysInTheBoxesAndLeavingTheWindow) {
    // Model 4000 with unit 6 uses counts, whose mask takes no decimal point.
    open(4000, 6);
    MaskedEdit* max = box("numScanMax");
    const QString accepted = max->Text();
    max->setFocus();
    max->setText("100");
    QTest::keyClicks(max->edit(), "2.5");
    EXPECT_EQ(max->Text(), "10025") << "Counts take no decimals";
    // Esc gives back "100", the text the box held before the keys were typed.
    QTest::keyClick(max->edit(), Qt::Key_Escape);
    EXPECT_EQ(max->Text(), "100");
    EXPECT_TRUE(window->isVisible()) << "Esc in a box never closes the window";
    // Enter moves on as Tab does, which checks the box: 100 is below the minimum.
    QTest::keyClick(max->edit(), Qt::Key_Return);
    // The check is waited for with a 20-second limit rather than expected to finish within the key
    // press.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.requests.empty(); }, 20000));
    EXPECT_EQ(boxes.texts(),
              QStringList{"The Maximum Scan Value must be greater than the Minimum Scan Value"});
    EXPECT_EQ(max->Text(), accepted);
    EXPECT_TRUE(max->edit()->hasFocus());

    // While a scan runs, Esc and a close do nothing; afterwards they leave like Exit.
    targets({{kNowhere, {}}});
    bool tried = false;
    auto attempts = whileRunning([&] {
        // Esc on Stop and close() during the scan must leave the window open. After the scan, Esc
        // on Repeat closes the window with a Rejected result.
        QTest::keyClick(child<QPushButton>(window.get(), "cmdStop"), Qt::Key_Escape);
        window->close();
        tried = true;
        click(window.get(), "cmdStop");
        return true;
    });
    scan();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(child<QPushButton>(window.get(), "cmdRepeat"), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(RangeTest, EachStateShowsItsControlsWhole) {
    open();
    const struct {
        short state;
        QStringList shownControls;
    } states[] = {
        {0, {"cmdStart", "cmdExit", "fraRange"}},
        {1, {"cmdStop", "fraTesting", "txtResults"}},
        {2, {"cmdRepeat", "cmdExit", "txtResults"}},
    };
    const QStringList all{"cmdStart", "cmdStop",    "cmdRepeat", "cmdExit",
                          "fraRange", "fraTesting", "txtResults"};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        window->SetRangeTestState(s.state);
        for (const QString& name : all)
            EXPECT_EQ(shown(window.get(), name), s.shownControls.contains(name))
                << name.toStdString();
        EXPECT_TRUE(LayoutCheck::textsWhole(window.get()));
    }
    // 7 is outside the three states and is treated as state 2.
    window->SetRangeTestState(7);
    EXPECT_EQ(window->RangeTestState(), 2);
    EXPECT_TRUE(shown(window.get(), "cmdRepeat"));
    EXPECT_EQ(window->windowTitle(), "Sensor Target Range Test");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    // All four unit labels show "in" on the default model and unit.
    for (const char* unit : {"lblUnits1", "lblUnits2", "lblUnits3", "lblUnits4"})
        EXPECT_EQ(child<QLabel>(window.get(), unit)->text(), "in");
}

} // namespace

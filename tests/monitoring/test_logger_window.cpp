// The data logger window: recording, the states and what they enable, pages and playback, the
// rate entry, the LED clock, messages from ticks and its close.
#include "LoggerFixture.h"
#include "support/LayoutCheck.h"

#include <QFileInfo>
#include <cmath>

namespace {

class Logger : public LoggerFixture {};

LogFileHeader headerOf(const QByteArray& bytes) {
    return LogFile::decodeHeader(reinterpret_cast<const unsigned char*>(bytes.constData()));
}
LogFileRecord recordOf(const QByteArray& bytes, int n) {
    return LogFile::decodeRecord(reinterpret_cast<const unsigned char*>(bytes.constData()) + 28 +
                                 32 * n);
}

// 20 steps at 0.05 s give 20 records numbered from 1 at n x 0.05 with the kept live values; the
// LED is red while recording and green after.
TEST_F(Logger, RecordsEveryIntervalFromOne) {
    frmLogging& w = open(1);
    EXPECT_EQ(w.windowTitle(), "Brennomat Logger");
    EXPECT_EQ(w.LoggingRate(), 0.05);
    EXPECT_EQ(w.numLoggingRate->Text(), "0.050");
    EXPECT_EQ(w.ledTime->Text(), "  00.000");
    live(3647, 3652, 96, 17);
    const LogLiveValues kept = w.LiveValues();
    EXPECT_EQ(kept.Distance, sensorSetup.Parameter(77));
    EXPECT_EQ(kept.UnfilteredDistance, sensorSetup.Parameter(85));
    EXPECT_EQ(kept.Temperature, std::lround(sensorSetup.Parameter(84) * 10));
    EXPECT_EQ(kept.CycleCount, 17);

    QTest::mouseClick(w.SftButtonRecord, Qt::LeftButton);
    ASSERT_TRUE(w.Recording());
    const QString file = w.store().LogFileName();
    tick(25); // half an interval: nothing yet
    EXPECT_EQ(w.store().Header().RecordCount, 0);
    tick(50, 20);
    EXPECT_EQ(w.store().Header().RecordCount, 20);
    EXPECT_EQ(w.ledTime->Color(), QColor(255, 0, 0));
    EXPECT_EQ(w.ElapsedTime(), 20 * 0.05);
    EXPECT_EQ(shownRecords(), 20);

    QTest::mouseClick(w.SftButtonStop, Qt::LeftButton);
    EXPECT_FALSE(w.Recording());
    EXPECT_EQ(w.ledTime->Color(), QColor(0, 255, 0));
    EXPECT_EQ(w.ledTime->Text(), "  01.000");
    const QByteArray bytes = TestSupport::readFile(file);
    ASSERT_EQ(bytes.size(), 60 + 20 * 32);
    EXPECT_EQ(headerOf(bytes).RecordCount, 20);
    EXPECT_EQ(headerOf(bytes).LastRecordTime, 20 * 0.05);
    for (int n = 1; n <= 20; ++n) {
        const LogFileRecord r = recordOf(bytes, n);
        EXPECT_EQ(r.Number, n);
        EXPECT_EQ(r.Time, n * 0.05);
        EXPECT_EQ(r.Distance, kept.Distance);
        EXPECT_EQ(r.UnfilteredDistance, kept.UnfilteredDistance);
        EXPECT_EQ(r.Temperature, kept.Temperature);
        EXPECT_EQ(r.CycleCount, 17);
    }
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(Logger, LedText) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "  00.000"},       {3725.25, "1 2 05.250"}, {59.9994, "  59.999"},
                 {600, " 10 00.000"},   {-3, "  00.000"},        {std::nan(""), "  00.000"},
                 {HUGE_VAL, "  00.000"}};
    for (const auto& c : cases)
        EXPECT_EQ(frmLogging::LedText(c.seconds), c.text) << c.seconds;
    EXPECT_TRUE(frmLogging::LedText(1e300).endsWith(" 00.000"));
}

// Every way a recording ends rewrites its header.
TEST_F(Logger, EveryEndRewritesTheHeader) {
    const struct {
        const char* name;
        std::function<void(frmLogging&)> end;
        bool closes;
    } cases[] = {
        {"Stop", [](frmLogging& w) { w.tbrStop->setState(true); }, false},
        {"Record again",
         [](frmLogging& w) { QTest::mouseClick(w.SftButtonRecord, Qt::LeftButton); }, false},
        {"Exit", [](frmLogging& w) { QTest::mouseClick(w.SftButtonExit, Qt::LeftButton); }, true},
        {"close request", [](frmLogging& w) { w.close(); }, true},
        {"Esc", [](frmLogging& w) { QTest::keyClick(&w, Qt::Key_Escape); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmLogging& w = open(1);
        w.tbrRecord->setState(true);
        tick(50, 3);
        const QString file = w.store().LogFileName();
        c.end(w);
        EXPECT_EQ(headerOf(TestSupport::readFile(file)).RecordCount, 3);
        EXPECT_EQ(w.StateMachine().PState(), LoggerState::Stop);
        if (c.closes) {
            // Asked for, pending, closed: two ticks later, and nothing runs meanwhile.
            ASSERT_TRUE(w.isVisible());
            w.tbrRecord->setState(true);
            EXPECT_EQ(w.StateMachine().PState(), LoggerState::Stop);
            tick();
            ASSERT_TRUE(window && window->isVisible());
            tick();
            ASSERT_TRUE(window);
            EXPECT_FALSE(window->isVisible());
            settle();
            EXPECT_FALSE(window);
            // The last recording stays on disk for the start-up clean-up.
            EXPECT_TRUE(QFileInfo::exists(file));
        }
        delete window.data();
    }
}

// The states, what each event does in them, and the enabled controls after each.
TEST_F(Logger, StatesEventsAndEnabledControls) {
    frmLogging& w = open(1);
    // Record, Stop, Play, Rewind, Speed, Save, Open, rate, page, Exit.
    EXPECT_EQ(enabledControls(), "1100001111");
    EXPECT_TRUE(w.tbrStop->State());

    const struct {
        const char* step;
        std::function<void()> act;
        uint8_t state;
        const char* enabled;
    } steps[] = {
        {"Stop in Stop", [&] { w.tbrStop->setState(true); }, LoggerState::Stop, "1100001111"},
        {"Record in Stop", [&] { w.tbrRecord->setState(true); }, LoggerState::Record, "1100000001"},
        {"Play in Record", [&] { w.tbrPlay->setState(true); }, LoggerState::Record, "1100000001"},
        {"Record in Record", [&] { w.tbrRecord->setState(true); }, LoggerState::Stop, "1111011111"},
        {"Record again", [&] { w.tbrRecord->setState(true); }, LoggerState::Record, "1101000001"},
        {"Stop in Record", [&] { w.tbrStop->setState(true); }, LoggerState::Stop, "1111011111"},
        {"Play in Stop", [&] { w.tbrPlay->setState(true); }, LoggerState::Play, "0111100001"},
        {"Record in Play", [&] { w.tbrRecord->setState(true); }, LoggerState::Play, "0111100001"},
        {"Play in Play", [&] { w.tbrPlay->setState(true); }, LoggerState::Play, "0111100001"},
        {"Stop in Play", [&] { w.tbrStop->setState(true); }, LoggerState::Stop, "1111011111"},
        {"Init in Stop (Open)", [&] { openLog(writeLog("a.log", fixture())); }, LoggerState::Stop,
         "1111011111"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(w.StateMachine().PState(), s.state);
        EXPECT_EQ(enabledControls(), s.enabled);
        EXPECT_EQ(w.Recording(), s.state == LoggerState::Record);
        EXPECT_EQ(w.Playing(), s.state == LoggerState::Play);
    }
    EXPECT_TRUE(boxes.requests.empty());
}

// From the Workspace and File views Record stays disabled; the files work.
TEST_F(Logger, OtherViewsOfferNoRecording) {
    for (short view : {0, 2}) {
        SCOPED_TRACE(view);
        frmLogging& w = open(view);
        EXPECT_EQ(enabledControls(), "0100001111");
        openLog(writeLog("a.log", recordedLog(30, 0.05)));
        EXPECT_EQ(enabledControls(), "0111011111");
        w.tbrPlay->setState(true);
        EXPECT_EQ(enabledControls(), "0111100001");
        tick(50, 40);
        EXPECT_EQ(w.StateMachine().PState(), LoggerState::Stop);
        EXPECT_EQ(enabledControls(), "0111011111");
        // Live data goes nowhere.
        live(100, 100, 0, 3);
        EXPECT_EQ(w.LiveValues().Distance, 0);
        delete window.data();
    }
    gCurrentView = 5;
    window = qobject_cast<frmLogging*>(WindowTable::create("frmLogging"));
    ASSERT_EQ(boxes.texts(), QStringList{"Bad space type on entry"});
    EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
    window->show();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->exec(), QDialog::Rejected);
    settle();
    EXPECT_FALSE(window);
}

// A log of 500 records at 0.05 s on the 10-second page shows 1 to 200; Play goes on to 500 and
// switches Stop on.
TEST_F(Logger, FirstPageThenPlaybackToTheEnd) {
    frmLogging& w = open(1);
    prefs.StrParameter(Pref::PathsLogFolder, "/start");
    openLog(writeLog("five-hundred.log", recordedLog(500, 0.05)));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Open Logfile - Enter a file name");
    EXPECT_EQ(dialogs.requests[0].filter, "Log Files (*.log)|*.log");
    EXPECT_EQ(dialogs.requests[0].startFolder, "/start");
    EXPECT_EQ(prefs.StrParameter(Pref::PathsLogFolder), dir());
    EXPECT_EQ(shownRecords(), 200);
    EXPECT_EQ(w.store().PlayPosition(), 200);
    EXPECT_EQ(w.ElapsedTime(), 200 * 0.05);
    EXPECT_TRUE(w.fraBOF->isVisible());
    EXPECT_FALSE(w.fraEOF->isVisible());
    EXPECT_EQ(w.ledTime->Text(), "  10.000");

    w.tbrPlay->setState(true);
    tick(50);
    EXPECT_FALSE(w.StartOfLog());
    EXPECT_EQ(w.store().PlayPosition(), 201);
    int ticks = 1;
    while (w.Playing() && ticks < 1000) {
        tick(50);
        ++ticks;
    }
    EXPECT_EQ(ticks, 300);
    EXPECT_EQ(w.store().PlayPosition(), 500);
    EXPECT_EQ(w.StateMachine().PState(), LoggerState::Stop);
    EXPECT_TRUE(w.tbrStop->State());
    EXPECT_EQ(w.ElapsedTime(), 500 * 0.05);
    EXPECT_TRUE(w.fraEOF->isVisible());
    EXPECT_FALSE(w.fraBOF->isVisible());

    // Rewind shows the first page again.
    w.tbrBOF->setState(true);
    EXPECT_EQ(w.store().PlayPosition(), 200);
    EXPECT_TRUE(w.fraBOF->isVisible());
    EXPECT_FALSE(w.fraEOF->isVisible());
}

// The page a log opens on follows its header: 1-second pages hold 20 records at 0.05 s and 33 at
// 0.03 s; a page width the list does not hold is used without changing the list; a rate the
// entry cannot take becomes 0.025.
TEST_F(Logger, OpeningTakesTheHeadersSettings) {
    const struct {
        const char* name;
        QByteArray log;
        int shown;
        double pageWidth;
        int listIndex;
        int16_t grid;
        double rate;
        const char* rateText;
    } cases[] = {
        {"1 s at 0.05", recordedLog(100, 0.05, 1, 9), 20, 1, 0, 9, 0.05, "0.05"},
        {"1 s at 0.03", recordedLog(100, 0.03, 1, 9), 33, 1, 0, 9, 0.03, "0.03"},
        {"an hour", recordedLog(10, 0.5, 3600, 30), 10, 3600, 4, 30, 0.5, "0.5"},
        {"30 s", recordedLog(1000, 0.05, 30, 7), 600, 30, 1, 7, 0.05, "0.05"},
        {"interval 0", recordedLog(10, 0, 10, 200), 10, 10, 1, 9, 0.025, "0.025"},
        {"page and grid unusable", recordedLog(10, 0.05, -5, 0), 10, 10, 1, 9, 0.05, "0.05"},
        {"under 60 bytes", QByteArray(20, 'x'), 0, 10, 1, 9, 0.05, "0.050"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmLogging& w = open(1);
        openLog(writeLog("in.log", c.log));
        EXPECT_EQ(shownRecords(), c.shown);
        EXPECT_EQ(w.PageWidth(), c.pageWidth);
        EXPECT_EQ(w.Strip1->Span(), c.pageWidth);
        EXPECT_EQ(w.cboPageWidth->ListIndex(), c.listIndex);
        EXPECT_EQ(w.GridDivisions(), c.grid);
        EXPECT_EQ(w.Strip1->GridLines(), c.grid);
        EXPECT_EQ(w.LoggingRate(), c.rate);
        EXPECT_EQ(w.numLoggingRate->Text(), c.rateText);
        EXPECT_EQ(w.IsLogOpen(), c.shown > 0);
        if (c.shown == 0) {
            EXPECT_EQ(boxes.texts(), QStringList{"Error Opening Logfile!"});
            EXPECT_EQ(enabledControls(), "1100001111");
        }
        delete window.data();
    }
}

// A file that is not there, and Cancel.
TEST_F(Logger, OpenRefusesMissingFiles) {
    frmLogging& w = open(1);
    openLog(writeLog("a.log", fixture()));
    ASSERT_TRUE(w.IsLogOpen());
    openLog(path("missing.log"));
    ASSERT_EQ(boxes.texts(), QStringList{"Can't Open Logfile!"});
    EXPECT_EQ(boxes.requests[0].caption, "Open Logfile");
    EXPECT_TRUE(w.IsLogOpen());
    EXPECT_EQ(w.store().LogFileName(), path("a.log"));
    openLog(QString()); // Cancel
    EXPECT_TRUE(w.IsLogOpen());
    EXPECT_EQ(boxes.requests.size(), 1u);
}

// Speed twice plays 3 records a step and shows "x 3" at the next refresh; Stop sets it back.
TEST_F(Logger, SpeedAndStop) {
    frmLogging& w = open(1);
    openLog(writeLog("a.log", recordedLog(500, 0.05)));
    w.tbrPlay->setState(true);
    w.tbrFastForward->setState(true);
    w.tbrFastForward->setState(true);
    EXPECT_EQ(w.Speed(), 3);
    tick(50);
    EXPECT_EQ(w.store().PlayPosition(), 203);
    tick(50, 9);
    EXPECT_EQ(w.store().PlayPosition(), 230);
    EXPECT_TRUE(w.lblSpeed->isVisible());
    EXPECT_EQ(w.lblSpeed->text(), "x 3");
    EXPECT_TRUE(LayoutCheck::textsWhole(&w));
    w.tbrPlay->setState(true); // Play in Play: speed 1
    EXPECT_EQ(w.Speed(), 1);
    w.tbrFastForward->setState(true);
    w.tbrStop->setState(true);
    EXPECT_EQ(w.Speed(), 1);
    EXPECT_FALSE(w.lblSpeed->isVisible());
}

// Play right after a recording stops at its first step without plotting; Rewind then Play
// replays the recording.
TEST_F(Logger, PlayAfterRecordingAndReplay) {
    frmLogging& w = open(1);
    live(3000, 3000, 80, 1);
    w.tbrRecord->setState(true);
    tick(50, 12);
    w.tbrStop->setState(true);
    ASSERT_EQ(shownRecords(), 12);
    w.tbrPlay->setState(true);
    tick(50);
    EXPECT_EQ(w.StateMachine().PState(), LoggerState::Stop);
    EXPECT_EQ(shownRecords(), 12);
    EXPECT_TRUE(w.fraEOF->isVisible());

    w.tbrBOF->setState(true);
    EXPECT_EQ(shownRecords(), 12); // the whole recording fits the page
    EXPECT_EQ(w.store().PlayPosition(), 12);
    EXPECT_TRUE(w.fraBOF->isVisible());
    // The 1-second page: the first 20 of a longer recording, then the rest played.
    w.tbrRecord->setState(true);
    tick(50, 30);
    w.tbrStop->setState(true);
    w.cboPageWidth->setListIndex(0);
    Q_EMIT w.cboPageWidth->SelectionChange();
    EXPECT_EQ(w.PageWidth(), 1);
    EXPECT_TRUE(w.Strip1->model().Empty());
    w.tbrBOF->setState(true);
    EXPECT_EQ(w.store().PlayPosition(), 20);
    w.tbrPlay->setState(true);
    tick(50, 10);
    EXPECT_EQ(w.store().PlayPosition(), 30);
    EXPECT_EQ(w.StateMachine().PState(), LoggerState::Stop);
    EXPECT_EQ(w.ElapsedTime(), 30 * 0.05);

    // "10 Hours" and " 1 Day" change nothing but still clear the chart.
    for (int item : {5, 6}) {
        w.cboPageWidth->setListIndex(item);
        Q_EMIT w.cboPageWidth->SelectionChange();
        EXPECT_EQ(w.PageWidth(), 1);
        EXPECT_EQ(w.GridDivisions(), 9);
        EXPECT_TRUE(w.Strip1->model().Empty());
    }
    w.cboPageWidth->setListIndex(3);
    Q_EMIT w.cboPageWidth->SelectionChange();
    EXPECT_EQ(w.PageWidth(), 600);
    EXPECT_EQ(w.GridDivisions(), 30);
}

// The rate entry: under 0.025, blank or not a number gives 0.025; Esc puts the rate back; the
// preference is written only when the window closes.
TEST_F(Logger, RateEntry) {
    frmLogging& w = open(1);
    QLineEdit* edit = w.numLoggingRate->edit();
    const struct {
        const char* typed;
        double rate;
        const char* text;
    } cases[] = {{"0.01", 0.025, "0.025"},
                 {"", 0.025, "0.025"},
                 {"abc", 0.025, "0.025"},
                 {"2.5", 2.5, "2.5"},
                 {"0.025", 0.025, "0.025"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w.numLoggingRate->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(w.LoggingRate(), c.rate);
        EXPECT_EQ(w.numLoggingRate->Text(), c.text);
    }
    w.numLoggingRate->setText("7");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(w.numLoggingRate->Text(), "0.025");
    EXPECT_EQ(w.LoggingRate(), 0.025);
    w.numLoggingRate->setText("0.5");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(w.LoggingRate(), 0.5);
    EXPECT_EQ(prefs.DoubParameter(Pref::LoggingLoggingRate), 0.05);
    // The new rate steps at once.
    w.tbrRecord->setState(true);
    tick(250);
    EXPECT_EQ(w.store().Header().RecordCount, 0);
    tick(250);
    EXPECT_EQ(w.store().Header().RecordCount, 1);
    EXPECT_EQ(w.store().Header().LoggingInterval, 0.5);
    w.tbrExit->setState(true);
    tick(10, 2);
    EXPECT_EQ(prefs.DoubParameter(Pref::LoggingLoggingRate), 0.5);
}

// With every record write failing: one message, ticks meanwhile do nothing, recording goes on.
TEST_F(Logger, MessagesFromTicksNeverStack) {
    struct FailRecords : LogStore::FileLayer {
        int64_t writeAt(int fd, int64_t offset, const void* data, int64_t size) override {
            return size == LogFile::kRecordSize ? -1 : FileLayer::writeAt(fd, offset, data, size);
        }
    } failing;
    frmLogging& w = open(1);
    w.store().setFileLayer(&failing);
    int countDuringBox = -1;
    boxes.onShow = [&](const MessageService::Request&) {
        tick(50, 5);
        countDuringBox = w.store().Header().RecordCount;
    };
    w.tbrRecord->setState(true);
    tick(50);
    EXPECT_EQ(boxes.texts(), QStringList{"Error writing logfile record"});
    EXPECT_EQ(countDuringBox, 1);
    tick(50, 9);
    EXPECT_EQ(w.store().Header().RecordCount, 10);
    EXPECT_EQ(shownRecords(), 10);
    EXPECT_EQ(boxes.requests.size(), 1u);
    w.tbrStop->setState(true);
    EXPECT_EQ(w.store().Header().RecordCount, 10);
    w.store().setFileLayer(nullptr); // the layer goes before the window
}

// Every text is whole while recording and while playing.
TEST_F(Logger, TextsWholeInEveryState) {
    frmLogging& w = open(1);
    EXPECT_TRUE(LayoutCheck::textsWhole(&w));
    w.tbrRecord->setState(true);
    tick(50, 10);
    EXPECT_TRUE(LayoutCheck::textsWhole(&w));
    w.tbrStop->setState(true);
    w.tbrBOF->setState(true);
    EXPECT_TRUE(w.fraBOF->isVisible());
    w.tbrPlay->setState(true);
    w.tbrFastForward->setState(true);
    tick(50, 30);
    EXPECT_TRUE(w.fraEOF->isVisible());
    EXPECT_TRUE(LayoutCheck::textsWhole(&w));
}

} // namespace

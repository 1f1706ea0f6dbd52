// The log file, the CSV export and the store's file work, against real files.
#include "LogFixture.h"
#include "monitoring/LogCsvFile.h"
#include "platform/Paths.h"
#include "services/Module1.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Handed to the store's clock so the header's start date matches the fixture's bytes.
const QDateTime kStart(QDate(2024, 1, 31), QTime(14, 25, 2));

LogRecordingSetup goldenSetup() {
    LogRecordingSetup s;
    s.LoggingRate = 0.05;
    s.PageWidth = 10;
    s.GridDivisions = 9;
    s.MaxRange = 100;
    s.MinRange = 4;
    return s;
}

// Arguments in the order distance, unfiltered distance, temperature in tenths, cycle count.
LogLiveValues live(double d, double u, int16_t t, int16_t c) {
    LogLiveValues v;
    v.Distance = d;
    v.UnfilteredDistance = u;
    v.Temperature = t;
    v.CycleCount = c;
    return v;
}

class LogStoreTest : public LogFixture {};

// A recording through the store gives the golden file byte for byte; the header on disk keeps
// count and time 0 until the end; reading gives the same values back.
TEST_F(LogStoreTest, RecordingGivesTheGoldenFile) {
    LogStore store;
    store.setNow([] { return kStart; });
    ASSERT_TRUE(store.StartRecording(goldenSetup()));
    const QString file = store.LogFileName();
    // The recording goes to a ".tmp" file with a "Dravo_" prefix in the temp folder, readable by
    // neither group nor others.
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("Dravo_"));
    EXPECT_TRUE(file.endsWith(".tmp"));
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(Paths::tempFolder()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    const LogLiveValues values[] = {live(12.34, 12.36, 752, 17), live(12.35, 12.37, 752, 18),
                                    live(0, 0, 751, 19)};
    const auto expected = goldenRecords();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.AddRecord(values[i]), expected[size_t(i)]);
        const QByteArray disk = TestSupport::readFile(file);
        // Each record adds 32 bytes after the 60-byte header, 156 bytes after three; the header
        // keeps count 0 and last time 0, which only EndRecording fills in.
        ASSERT_EQ(disk.size(), 60 + 32 * (i + 1));
        const LogFileHeader onDisk =
            LogFile::decodeHeader(reinterpret_cast<const unsigned char*>(disk.constData()));
        EXPECT_EQ(onDisk.RecordCount, 0);
        EXPECT_EQ(onDisk.LastRecordTime, 0);
    }
    store.EndRecording();
    // Once ended, the file matches the fixture byte for byte, the position is 3 and no box was
    // shown.
    EXPECT_EQ(TestSupport::readFile(file), fixture());
    EXPECT_EQ(store.PlayPosition(), 3);
    EXPECT_TRUE(store.AtEndOfLog());
    EXPECT_TRUE(boxes.requests.empty());

    // Read back from a copy of the golden file.
    LogStore reader;
    ASSERT_TRUE(reader.OpenLogFile(writeLog("golden.log", fixture())));
    EXPECT_EQ(reader.Header(), store.Header());
    // Three records 0.05 s apart end at 0.15 s; asking for five records below gives the three
    // there are.
    EXPECT_EQ(reader.Header().LastRecordTime, 3 * 0.05);
    EXPECT_EQ(reader.PlayNextRecords(5), expected);
    EXPECT_TRUE(reader.AtEndOfLog());
}

// Two recordings in one second: "_1", "_2" ... go before ".tmp".
TEST_F(LogStoreTest, RecordingNameTakenGetsANumber) {
    // The names of the next few seconds are taken already.
    const QDateTime now = QDateTime::currentDateTime();
    // The names for this second and the five after it all exist, so the plain name is taken
    // whatever second StartRecording reads its clock in.
    QStringList taken;
    for (int s = 0; s < 6; ++s) {
        const QString name = Paths::join(
            Paths::tempFolder(), "Dravo" + now.addSecs(s).toString("_yyMMdd_HHmmss") + ".tmp");
        ASSERT_TRUE(TestSupport::writeFile(name, "taken"));
        taken << name;
    }
    LogStore store;
    ASSERT_TRUE(store.StartRecording(goldenSetup()));
    const QString name = store.LogFileName();
    // chopped(6) drops "_1.tmp", so adding ".tmp" must give a taken name: the number went before
    // the suffix.
    EXPECT_TRUE(name.endsWith("_1.tmp")) << name.toStdString();
    EXPECT_TRUE(taken.contains(name.chopped(6) + ".tmp"));
    // The store wrote beside the taken files, never over them.
    for (const QString& t : taken)
        EXPECT_EQ(TestSupport::readFile(t), "taken");
    // Held while open: the start-up clean-up of another instance keeps it.
    Module1::DeleteTempFiles();
    EXPECT_TRUE(QFileInfo::exists(name));
}

// The CSV text of the golden file, byte for byte.
TEST_F(LogStoreTest, CsvExport) {
    // The 60-byte header alone, with the four bytes from offset 52 zeroed, which the export reads
    // as no records.
    const QByteArray empty = fixture().left(60).replace(52, 4, QByteArray(4, '\0'));
    const struct {
        const char* name;
        short unit;
        const char* locale;
        QByteArray log;
        QByteArray csv;
    } cases[] = {
        {"inches", DistanceUnitChoice::Inches, "en_US", fixture(),
         "Date:,1/31/24\r\nTime:,2:25 PM\r\nInterval:,0.050\r\nRecords:,3\r\n\r\n"
         "Record,Time,Distance,Unfiltered Distance,Temperature,Cycle-Count\r\n"
         "Number,(Secs),(Inches),(Inches),(F)\r\n"
         "1,0.050,12.34,12.36,75.2, 17\r\n2,0.100,12.35,12.37,75.2, 18\r\n"
         "3,0.150,0.00,0.00,75.1, 19\r\n"},
        // One decimal from the stored double: the program's half-even rounding reads 12.35 as
        // the tie it is written as.
        {"millimetres", DistanceUnitChoice::mm, "en_US", fixture(),
         "Date:,1/31/24\r\nTime:,2:25 PM\r\nInterval:,0.050\r\nRecords:,3\r\n\r\n"
         "Record,Time,Distance,Unfiltered Distance,Temperature,Cycle-Count\r\n"
         "Number,(Secs),(mm),(mm),(F)\r\n"
         "1,0.050,12.3,12.4,75.2, 17\r\n2,0.100,12.4,12.4,75.2, 18\r\n"
         "3,0.150,0.0,0.0,75.1, 19\r\n"},
        {"decimal comma", DistanceUnitChoice::Inches, "de_DE", fixture(),
         "Date:,31.01.24\r\nTime:,14:25\r\nInterval:,0.050\r\nRecords:,3\r\n\r\n"
         "Record,Time,Distance,Unfiltered Distance,Temperature,Cycle-Count\r\n"
         "Number,(Secs),(Inches),(Inches),(F)\r\n"
         "1,0.050,12.34,12.36,75.2, 17\r\n2,0.100,12.35,12.37,75.2, 18\r\n"
         "3,0.150,0.00,0.00,75.1, 19\r\n"},
        {"no records", DistanceUnitChoice::Inches, "en_US", empty,
         "Date:,1/31/24\r\nTime:,2:25 PM\r\nInterval:,0.050\r\nRecords:,0\r\n\r\n"
         "Record,Time,Distance,Unfiltered Distance,Temperature,Cycle-Count\r\n"
         "Number,(Secs),(Inches),(Inches),(F)\r\n"},
    };
    // The locale changes only the date and time lines; numbers keep a decimal point even for
    // de_DE. Temperatures of 752 tenths read 75.2, and each cycle count follows a blank.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        prefs.IntParameter(Pref::DistanceUnits, c.unit);
        LogStore store;
        store.setLocale(QLocale(QString::fromLatin1(c.locale)));
        ASSERT_TRUE(store.OpenLogFile(writeLog("in.log", c.log)));
        // CurrentCsvUnits reads the unit preference set for the case.
        ASSERT_TRUE(store.ExportLogCsv(path("out.csv"), LogStore::CurrentCsvUnits()));
        EXPECT_EQ(TestSupport::readFile(path("out.csv")), c.csv);
        EXPECT_TRUE(boxes.requests.empty());
    }
}

// Numbers the CSV cannot show as numbers, and starts that are no dates.
TEST_F(LogStoreTest, CsvOddValues) {
    QByteArray out;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Record number, distance, unfiltered, temperature in tenths, cycle count: NaN and the
    // infinities are written as words, -32768 tenths as -3276.8, and the count keeps its blank
    // when negative.
    LogCsvFile::appendRecordLine(out, {7, nan, inf, -inf, -32768, -1}, 2);
    EXPECT_EQ(out, "7,NaN,Inf,-Inf,-3276.8, -1\r\n");
    out.clear();
    // Fixed notation with no exponent: 1e300 has 301 whole digits, then the point and two
    // decimals, 304 characters.
    LogCsvFile::appendFixed(out, 1e300, 2);
    EXPECT_EQ(out.size(), 304);
    out.clear();
    // A negative value that rounds to zero is written without a sign.
    LogCsvFile::appendFixed(out, -0.001, 2);
    EXPECT_EQ(out, "0.00");
    // NaN, infinite and far-out start dates leave the date and time fields empty.
    for (double start : {nan, inf, -1e9, 3e6}) {
        LogFileHeader h;
        h.StartDate = start;
        EXPECT_TRUE(LogCsvFile::headerLines(h, "Inches", QLocale("en_US"))
                        .startsWith("Date:,\r\nTime:,\r\n"))
            << start;
    }
    // The time of day rounds to the second; before 1899 the fraction still counts forward.
    EXPECT_EQ(LogFile::fromOleDate(45322.6007175925 + 0.4 / 86400)->time(), QTime(14, 25, 2));
    // The whole part -1 is the day before 1899-12-30, and the fraction 0.25 counts forward from
    // its midnight, giving 06:00 rather than 18:00 a day earlier; toOleDate maps it back to -1.25.
    EXPECT_EQ(*LogFile::fromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
    EXPECT_EQ(LogFile::toOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // 752.5 tenths goes to the even 752; out-of-range values clamp to the int16 limits, NaN gives
    // 0.
    EXPECT_EQ(LogFile::temperatureTenths(75.25), 752);
    EXPECT_EQ(LogFile::temperatureTenths(1e9), 32767);
    EXPECT_EQ(LogFile::temperatureTenths(-1e9), -32768);
    EXPECT_EQ(LogFile::temperatureTenths(nan), 0);
}

// Files the logger did not write: each returns promptly with its message.
TEST_F(LogStoreTest, OddFiles) {
    // A file from the changed header and only the first present records, so the header's count can
    // disagree with what follows it.
    const auto headerWith = [](const std::function<void(LogFileHeader&)>& change, int present) {
        LogFileHeader h = goldenHeader();
        change(h);
        auto records = goldenRecords();
        records.resize(size_t(present));
        return logBytes(h, records);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        QByteArray bytes;
        bool opens;
        int count;     // in memory
        int pageShown; // records on the first page of 10 s
        bool copies;
        // Bytes the copy holds: 60 plus 32 per record read, so 156 for three, 92 for one, 60 for
        // none.
        int copySize;
        QStringList csvMessages;
        // Seven lines before any record and one per record read: 10 for three, 8 for one, 7 for
        // none.
        int csvLines;
    } cases[] = {
        {"under 60 bytes", fixture().left(59), false, 0, 0, false, 0, {}, 0},
        {"count above the records present",
         headerWith([](LogFileHeader& h) { h.RecordCount = 10; }, 3),
         true,
         3,
         3,
         false,
         156,
         {"Error reading record in save"},
         10},
        {"count far above",
         headerWith([](LogFileHeader& h) { h.RecordCount = 2147483647; }, 1),
         true,
         1,
         1,
         false,
         92,
         {"Error reading record in save"},
         8},
        {"negative count",
         headerWith([](LogFileHeader& h) { h.RecordCount = -5; }, 3),
         true,
         0,
         0,
         true,
         60,
         {},
         7},
        {"interval 0",
         headerWith([](LogFileHeader& h) { h.LoggingInterval = 0; }, 3),
         true,
         3,
         3,
         true,
         156,
         {},
         10},
        {"interval NaN",
         headerWith([&](LogFileHeader& h) { h.LoggingInterval = nan; }, 3),
         true,
         3,
         3,
         true,
         156,
         {},
         10},
        {"interval 1e-300",
         headerWith([](LogFileHeader& h) { h.LoggingInterval = 1e-300; }, 3),
         true,
         3,
         3,
         true,
         156,
         {},
         10},
        {"interval negative",
         headerWith([](LogFileHeader& h) { h.LoggingInterval = -1; }, 3),
         true,
         3,
         0,
         true,
         156,
         {},
         10},
        {"page holds one record",
         headerWith([](LogFileHeader& h) { h.LoggingInterval = 6; }, 3),
         true,
         3,
         2,
         true,
         156,
         {},
         10}, // 10 / 6 = 1.67 rounds to 2
    };
    // A count above the records present keeps what was read, fails the copy after those bytes and
    // reports the gap in the export; a negative count reads nothing. Intervals of 0, NaN or 1e-300
    // put all three records on the first page, a negative one none, and 6 s gives 10 / 6 rounded,
    // 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        LogStore store;
        const bool opened = store.OpenLogFile(writeLog("odd.log", c.bytes));
        ASSERT_EQ(opened, c.opens);
        if (!c.opens) {
            EXPECT_FALSE(store.IsLogOpen());
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].caption, "Read Logfile");
            EXPECT_EQ(boxes.requests[0].text, "Error Opening Logfile!");
            EXPECT_EQ(boxes.requests[0].boxType, BoxError);
            continue;
        }
        EXPECT_EQ(store.Header().RecordCount, c.count);
        EXPECT_EQ(int(store.LoadFirstPage(10).size()), c.pageShown);
        int steps = 0;
        // Capped at 100 steps so a store that never reaches the end fails instead of hanging.
        while (!store.AtEndOfLog() && steps < 100) {
            store.PlayNextRecords(1);
            ++steps;
        }
        EXPECT_TRUE(store.AtEndOfLog());
        EXPECT_EQ(store.PlayPosition(), c.count);

        EXPECT_EQ(store.CopyLogFile(path("copy.log")), c.copies);
        // Even a failed copy keeps what it wrote: the first copySize bytes of the input.
        EXPECT_EQ(TestSupport::readFile(path("copy.log")), c.bytes.left(c.copySize));
        EXPECT_EQ(boxes.texts(),
                  c.copies ? QStringList{} : QStringList{"Error Opening or Writing File!"});
        boxes.clear();
        // The export reports missing records in a box yet still returns true.
        EXPECT_TRUE(store.ExportLogCsv(path("copy.csv"), LogStore::CurrentCsvUnits()));
        EXPECT_EQ(boxes.texts(), c.csvMessages);
        EXPECT_EQ(TestSupport::readFile(path("copy.csv")).count("\r\n"), c.csvLines);
    }
}

// The Save command: the target is checked before it is emptied, so the current log survives a
// save onto itself (by name, symbolic or hard link) and a file another instance holds is left.
TEST_F(LogStoreTest, SaveNeverEmptiesTheCurrentLog) {
    LogStore store;
    const QString log = writeLog("current.log", fixture());
    ASSERT_TRUE(store.OpenLogFile(log));
    // The current log is offered by its own name, a symbolic link and a hard link, and must be
    // refused in each form.
    ASSERT_TRUE(QFile::link(log, path("symlink.log")));
    ASSERT_EQ(::link(QFile::encodeName(log).constData(),
                     QFile::encodeName(path("hardlink.log")).constData()),
              0);
    const QString held = writeLog("held.log", "another instance's");
    // flock locks belong to the open file description, so this lock on a separate descriptor
    // blocks the store's own lock as another process's would.
    const int other = ::open(QFile::encodeName(held).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    for (const QString& target : {log, path("symlink.log"), path("hardlink.log"), held}) {
        for (bool asLog : {true, false}) {
            SCOPED_TRACE(target.toStdString() + (asLog ? " log" : " csv"));
            boxes.clear();
            // Yes saves as a log, No as CSV; the second Yes confirms the overwrite.
            boxes.answers = {asLog, true}; // format, overwrite
            store.Save([&](const FileDialogService::Request&) { return target; });
            // As a log the refusal first shows "Error Opening Save Logfile"; both formats end with
            // the write error.
            const QStringList expected =
                asLog ? QStringList{"Yes - Save as Logfile\r\nNo  - Save as CSV (Comma Separated "
                                    "Values) text file",
                                    "Overwrite Disk File?", "Error Opening Save Logfile",
                                    "Error Opening or Writing File!"}
                      : QStringList{"Yes - Save as Logfile\r\nNo  - Save as CSV (Comma Separated "
                                    "Values) text file",
                                    "Overwrite Disk File?", "Error Opening or Writing File!"};
            ASSERT_EQ(boxes.texts(), expected);
            EXPECT_EQ(boxes.requests.back().caption, "Save To Disk File");
            // Whatever the target and format, the current log and the held file keep their bytes.
            EXPECT_EQ(TestSupport::readFile(log), fixture());
            EXPECT_EQ(TestSupport::readFile(held), "another instance's");
        }
    }
    ::close(other);
    // The log is still whole and open.
    EXPECT_EQ(store.LoadFirstPage(10), goldenRecords());
}

TEST_F(LogStoreTest, SaveAsksAndStoresTheFolder) {
    LogStore store;
    ASSERT_TRUE(store.OpenLogFile(writeLog("current.log", fixture())));
    // The dialog's start folder comes from this preference.
    prefs.StrParameter(Pref::PathsLogFolder, "/start");
    FileDialogService::Request asked;
    QString answer;
    const auto choose = [&](const FileDialogService::Request& r) {
        asked = r;
        return answer;
    };

    // A copy as a log file, to a new file: no overwrite question.
    answer = path("saved.log");
    // Yes picks the log format; the target is new, so only the format question is asked, and a
    // successful save stores the chosen file's folder.
    boxes.answers = {true};
    store.Save(choose);
    EXPECT_EQ(asked.title, "Save Logfile - Enter a file name");
    EXPECT_EQ(asked.filter, "Log Files (*.log)|*.log");
    EXPECT_EQ(asked.defaultSuffix, "log");
    EXPECT_EQ(asked.startFolder, "/start");
    EXPECT_TRUE(asked.fileName.isEmpty());
    ASSERT_FALSE(boxes.requests.empty());
    EXPECT_EQ(boxes.requests[0].caption, "Save as Logfile");
    EXPECT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(TestSupport::readFile(answer), fixture());
    EXPECT_EQ(prefs.StrParameter(Pref::PathsLogFolder), dir());

    // "Overwrite Disk File?" answered No: nothing written, the folder stays.
    prefs.StrParameter(Pref::PathsLogFolder, "/start");
    const QString existing = writeLog("existing.csv", "keep");
    answer = existing;
    boxes.clear();
    // No to the format gives CSV with its filter and suffix, and No to overwrite leaves the file
    // and the folder preference as they were.
    boxes.answers = {false, false};
    store.Save(choose);
    EXPECT_EQ(asked.filter, "CSV Files (*.csv)|*.csv");
    EXPECT_EQ(asked.defaultSuffix, "csv");
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[1].caption, "Save Logfile");
    EXPECT_EQ(TestSupport::readFile(existing), "keep");
    EXPECT_EQ(prefs.StrParameter(Pref::PathsLogFolder), "/start");

    // Cancel: nothing more.
    answer.clear();
    // An empty answer is a cancelled dialog, so only the format question was asked.
    boxes.clear();
    boxes.answers = {true};
    store.Save(choose);
    EXPECT_EQ(boxes.requests.size(), 1u);

    // A write that fails still stores the folder.
    answer = folders.root() + "/missing/x.csv";
    // The folder is stored even though the write into a missing folder fails; FolderOfPath keeps
    // the slash for a file at the root.
    boxes.clear();
    boxes.answers = {false};
    store.Save(choose);
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_EQ(boxes.texts().back(), "Error Opening or Writing File!");
    EXPECT_EQ(prefs.StrParameter(Pref::PathsLogFolder), folders.root() + "/missing");
    EXPECT_EQ(Module1::FolderOfPath("/x.log"), "/");

    // No log open: Save does nothing.
    store.CloseLog();
    // With no log open Save asks nothing and shows nothing.
    boxes.clear();
    store.Save(choose);
    EXPECT_TRUE(boxes.requests.empty());
}

// A log another instance holds opens as a failed open does.
TEST_F(LogStoreTest, OpenFailures) {
    const QString held = writeLog("held.log", fixture());
    const int other = ::open(QFile::encodeName(held).constData(), O_RDWR);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // A held log, a missing file and a directory fail alike: two boxes, the second captioned "Read
    // Logfile".
    for (const QString& p : {held, path("missing.log"), dir()}) {
        SCOPED_TRACE(p.toStdString());
        boxes.clear();
        LogStore store;
        EXPECT_FALSE(store.OpenLogFile(p));
        EXPECT_FALSE(store.IsLogOpen());
        ASSERT_EQ(boxes.texts(), (QStringList{"Error Opening Logfile", "Error Opening Logfile!"}));
        EXPECT_EQ(boxes.requests[1].caption, "Read Logfile");
    }
    ::close(other);
}

// A record write that fails is told once a recording; the records still count.
TEST_F(LogStoreTest, FailedRecordWritesAreToldOnce) {
    struct FailRecords : LogStore::FileLayer {
        // Only record-sized writes fail, while header writes go through.
        int64_t writeAt(int fd, int64_t offset, const void* data, int64_t size) override {
            return size == LogFile::kRecordSize ? -1 : FileLayer::writeAt(fd, offset, data, size);
        }
    } failing;
    LogStore store;
    store.setFileLayer(&failing);
    // Five failed records give one box per recording, and the next recording tells it again;
    // numbers and the header's count still reach 5.
    for (int recording = 0; recording < 2; ++recording) {
        boxes.clear();
        ASSERT_TRUE(store.StartRecording(goldenSetup()));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(store.AddRecord({}).Number, i + 1);
        EXPECT_EQ(boxes.texts(), QStringList{"Error writing logfile record"});
        store.EndRecording();
        EXPECT_EQ(store.Header().RecordCount, 5);
    }
}

} // namespace

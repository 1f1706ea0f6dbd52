// The log's file errors at the start and the end of a recording and at the start of the CSV
// export: each message, and what stays of the log and on disk.
#include "LogFixture.h"
#include "support/ScopedEnv.h"

#include <QFileInfo>

namespace {

// The real files, with one call failing: the nth seek, read or write after it was installed.
class FailingFiles : public LogStore::FileLayer {
public:
    enum class Op { Seek, Read, Write };
    FailingFiles(Op op, int nth) : op_(op), nth_(nth) {}

    int64_t readAt(int fd, int64_t offset, void* data, int64_t size) override {
        return failsNow(Op::Read) ? -1 : FileLayer::readAt(fd, offset, data, size);
    }
    int64_t writeAt(int fd, int64_t offset, const void* data, int64_t size) override {
        return failsNow(Op::Write) ? -1 : FileLayer::writeAt(fd, offset, data, size);
    }
    bool seek(int fd, int64_t offset) override {
        return !failsNow(Op::Seek) && FileLayer::seek(fd, offset);
    }
    bool failed() const { return nth_ > 0 && seen_ >= nth_; }

private:
    bool failsNow(Op op) { return op == op_ && ++seen_ == nth_; }
    Op op_;
    int nth_;
    int seen_ = 0;
};

using Op = FailingFiles::Op;

// Messages as one text, so a failed expectation shows them readably.
std::string joined(const QStringList& texts) {
    return texts.join(" | ").toStdString();
}

LogRecordingSetup setup() {
    LogRecordingSetup s;
    s.MaxRange = 100;
    s.MinRange = 4;
    return s;
}

int32_t countOnDisk(const QString& file) {
    const QByteArray bytes = TestSupport::readFile(file);
    if (bytes.size() < LogFile::kHeaderSize)
        return -1;
    return LogFile::decodeHeader(reinterpret_cast<const unsigned char*>(bytes.constData()))
        .RecordCount;
}

class LogStoreFailures : public LogFixture {};

// Start: the recording file cannot be made (its folder is a plain file, which holds for root
// as well), or its header cannot be written. A log that was open before is closed either way
// and nothing is recorded.
TEST_F(LogStoreFailures, RecordingThatCannotStart) {
    const struct {
        const char* name;
        bool folderIsAFile;
        Op op;
        int nth;
        QStringList messages;
    } cases[] = {
        {"file not created",
         true,
         Op::Write,
         0 /* none */,
         {"Error Opening recording Log File Temp"}},
        {"header not written", false, Op::Write, 1, {"Error Writing Header on Open"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString notAFolder = path("not-a-folder");
        ASSERT_TRUE(TestSupport::writeFile(notAFolder, "a file"));
        ScopedEnv temp("BRENNOMAT_TEMP_DIR",
                       QFile::encodeName(c.folderIsAFile ? notAFolder : folders.temp()));
        FailingFiles files(c.op, c.nth);
        LogStore store;
        ASSERT_TRUE(store.OpenLogFile(writeLog("before.log", fixture())));
        store.setFileLayer(&files);
        boxes.clear();

        EXPECT_FALSE(store.StartRecording(setup()));
        EXPECT_EQ(joined(boxes.texts()), joined(c.messages));
        for (const auto& r : boxes.requests)
            EXPECT_EQ(r.kind, MessageService::BoxKind::Plain);
        EXPECT_FALSE(store.IsLogOpen());
        EXPECT_FALSE(store.RecordingStarted());
        // The end of such a recording writes and says nothing.
        boxes.clear();
        store.EndRecording();
        EXPECT_TRUE(boxes.requests.empty());
        if (!c.folderIsAFile) {
            EXPECT_TRUE(files.failed());
            EXPECT_EQ(QFileInfo(store.LogFileName()).size(), 0);
        }
        EXPECT_EQ(TestSupport::readFile(path("before.log")), fixture());
        store.setFileLayer(nullptr);
    }
}

// End: each of the header's seek, rewrite and second seek failing. The recording stays the
// current log with its records, and the file keeps the header it had before the failing step.
TEST_F(LogStoreFailures, HeaderRewriteAtTheEnd) {
    const struct {
        const char* name;
        Op op;
        int nth;
        QStringList messages;
        int32_t countOnDisk;
    } cases[] = {
        {"first seek", Op::Seek, 1, {"Seek Error", "Error seeking back to header"}, 0},
        {"rewrite", Op::Write, 1, {"Error Re-Writing Header"}, 0},
        {"second seek", Op::Seek, 2, {"Seek Error", "Error seeking back to header #2"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FailingFiles files(c.op, c.nth);
        LogStore store;
        ASSERT_TRUE(store.StartRecording(setup()));
        for (int i = 0; i < 3; ++i)
            store.AddRecord({10.0 + i, 11.0 + i, 700, int16_t(i)});
        store.setFileLayer(&files);
        boxes.clear();

        store.EndRecording();
        EXPECT_TRUE(files.failed());
        EXPECT_EQ(joined(boxes.texts()), joined(c.messages));
        for (const auto& r : boxes.requests)
            EXPECT_EQ(r.kind, MessageService::BoxKind::Plain);
        EXPECT_EQ(countOnDisk(store.LogFileName()), c.countOnDisk);
        EXPECT_EQ(QFileInfo(store.LogFileName()).size(), 60 + 3 * 32);
        EXPECT_TRUE(store.IsLogOpen());
        EXPECT_FALSE(store.RecordingStarted());
        EXPECT_EQ(store.Header().RecordCount, 3);
        EXPECT_EQ(store.PlayPosition(), 3);
        store.setFileLayer(nullptr);
        EXPECT_EQ(store.LoadFirstPage(10).size(), 3u);
    }
}

// The CSV export cannot seek to or read the log's header: its message alone, no other box, and
// the text file is left as far as it was written (empty).
TEST_F(LogStoreFailures, CsvExportThatCannotReadTheHeader) {
    const struct {
        const char* name;
        Op op;
        QStringList messages;
    } cases[] = {
        {"seek", Op::Seek, {"Seek Error", "Error seek in save"}},
        {"read", Op::Read, {"Error reading header in save"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FailingFiles files(c.op, 1);
        LogStore store;
        ASSERT_TRUE(store.OpenLogFile(writeLog("in.log", fixture())));
        const QString csv = writeLog("out.csv", "an older export");
        store.setFileLayer(&files);
        boxes.clear();

        store.ExportLogCsv(csv, LogStore::CurrentCsvUnits());
        EXPECT_TRUE(files.failed());
        EXPECT_EQ(joined(boxes.texts()), joined(c.messages));
        for (const auto& r : boxes.requests)
            EXPECT_EQ(r.kind, MessageService::BoxKind::Plain);
        EXPECT_TRUE(QFileInfo::exists(csv));
        EXPECT_EQ(TestSupport::readFile(csv), QByteArray());
        // The log itself is untouched and still open.
        store.setFileLayer(nullptr);
        EXPECT_TRUE(store.IsLogOpen());
        EXPECT_EQ(TestSupport::readFile(path("in.log")), fixture());
    }
}

} // namespace

// The current log: handles and their locks, the header and records at their offsets, opening a
// log from disk, a recording, and the page load and playback.
#include "monitoring/LogStore.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "services/Module1.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file layer that io() falls back on when no test layer is set; its methods hold no state and
// call the system directly.
LogStore::FileLayer gRealFiles;

void plain(const char* text) {
    MessageService::plainMessageBox(QString::fromLatin1(text));
}

} // namespace

// ---- The file layer ---------------------------------------------------------------------------

int64_t LogStore::FileLayer::readAt(int fd, int64_t offset, void* data, int64_t size) {
    // Reads until `size` bytes are in and retries calls cut short by a signal. The end of the file
    // stops it with a short count: for a 32-byte record with only 20 bytes left it gives 20, and
    // each caller fails on anything but the full size. An error gives -1 even after part was read.
    // pread leaves the descriptor's file pointer alone, so reading depends only on the offset
    // passed in.
    int64_t done = 0;
    auto* bytes = static_cast<char*>(data);
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Unlike readAt, an error after some bytes were written gives back that short count, and -1 only
// when nothing was written. Callers compare the result with the full size, so any short write
// fails.
int64_t LogStore::FileLayer::writeAt(int fd, int64_t offset, const void* data, int64_t size) {
    int64_t done = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && done == 0 ? -1 : done;
        done += n;
    }
    return done;
}

// The descriptor's own pointer is not what readAt and writeAt use. Seeking here only proves the
// offset can be reached; LogHandle::position carries the offset the transfers use.
bool LogStore::FileLayer::seek(int fd, int64_t offset) {
    return ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
}

bool LogStore::FileLayer::sync(int fd) {
    return ::fsync(fd) == 0;
}

// ---- Life -------------------------------------------------------------------------------------

LogStore::LogStore()
    : now_([] { return QDateTime::currentDateTime(); }), locale_(QLocale::system()) {}

// The current log is flushed and closed here, but its header is not rewritten; only EndRecording
// writes the final header.
LogStore::~LogStore() {
    CloseLogHandle(log_);
}

// The store does not own the layer, so the layer must outlive the store or be reset to nullptr
// first.
void LogStore::setFileLayer(FileLayer* layer) {
    layer_ = layer;
}

void LogStore::setNow(std::function<QDateTime()> now) {
    // An empty function falls back to the system clock, so now_ can always be called.
    now_ = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
}

LogStore::FileLayer& LogStore::io() const {
    return layer_ ? *layer_ : gRealFiles;
}

// ---- Rules for outside values -----------------------------------------------------------------

double LogStore::usableRate(double rate) {
    // NaN and infinities fail isfinite and become 0.025. For example, 0.01 becomes 0.025 while 0.1
    // stays 0.1.
    return std::isfinite(rate) && rate >= kFastestRate ? rate : kFastestRate;
}

bool LogStore::usablePageWidth(double pageWidth) {
    return std::isfinite(pageWidth) && pageWidth > 0;
}

bool LogStore::usableGrid(int grid) {
    return grid >= 1 && grid <= 100;
}

// ---- Handles ----------------------------------------------------------------------------------

bool LogStore::OpenLogHandle(const QString& path, Creation creation, LogHandle& handle) {
    // The handle is reset first, so every failure below leaves fd at -1. An empty path fails
    // without touching the disk.
    handle = LogHandle{};
    if (path.isEmpty())
        return false;
    if (creation == Creation::CreateAlways)
        return openSaveTarget(path, handle);
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking while it opens, so a named pipe cannot hold the window.
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // Only a regular file is accepted. The exclusive lock is non-blocking, so a log that another
    // instance holds fails at once instead of waiting.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The handle takes the descriptor only after all the checks pass and blocking mode is
    // restored. Each failure above closes the descriptor.
    handle.fd = fd;
    return true;
}

bool LogStore::openSaveTarget(const QString& path, LogHandle& handle) {
    const QByteArray name = QFile::encodeName(path);
    // There is no O_TRUNC. A target that fails the checks below keeps its contents; new files get
    // mode 0666 less the umask.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return false;
    struct stat target {};
    bool ok = ::fstat(fd, &target) == 0 && S_ISREG(target.st_mode);
    // If fstat fails on the current log, the target is refused, because it cannot be shown to be a
    // different file.
    if (ok && log_.valid()) {
        struct stat current {};
        if (::fstat(log_.fd, &current) != 0 ||
            (current.st_dev == target.st_dev && current.st_ino == target.st_ino))
            ok = false;
    }
    // The lock comes before truncation. Emptying first would wipe a file that another instance
    // holds.
    ok = ok && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd, 0) == 0;
    if (!ok) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle.fd = fd;
    return true;
}

// A handle that is already closed is only reset. The fsync result is not checked, and position
// goes back to 0.
void LogStore::CloseLogHandle(LogHandle& handle) {
    if (handle.valid()) {
        io().sync(handle.fd);
        ::close(handle.fd);
    }
    handle = LogHandle{};
}

// Clearing the flag makes a later EndRecording do nothing, so the header image is not written into
// a closed file.
void LogStore::CloseLog() {
    CloseLogHandle(log_);
    recordingStarted_ = false;
}

// recordOffset refuses a negative n. n = 0 gives the header at 0, and n = 1 gives 28 + 32 = 60.
// Every failure shows "Seek Error", and position changes only on success.
bool LogStore::SeekLogRecord(int64_t n, LogHandle& handle) {
    const auto offset = LogFile::recordOffset(n);
    if (!offset || !handle.valid() || !io().seek(handle.fd, *offset)) {
        plain("Seek Error");
        return false;
    }
    handle.position = *offset;
    return true;
}

// A file shorter than 60 bytes fails with position unchanged. Only a full read advances position
// and fills `header`.
bool LogStore::ReadLogHeader(LogHandle& handle, LogFileHeader& header) {
    LogFile::HeaderBytes bytes{};
    if (!handle.valid() || io().readAt(handle.fd, handle.position, bytes.data(),
                                       LogFile::kHeaderSize) != LogFile::kHeaderSize)
        return false;
    handle.position += LogFile::kHeaderSize;
    header = LogFile::decodeHeader(bytes.data());
    return true;
}

// On a short write the position does not advance, though some bytes may already be in the file.
bool LogStore::WriteLogHeader(LogHandle& handle, const LogFileHeader& header) {
    const LogFile::HeaderBytes bytes = LogFile::encodeHeader(header);
    if (!handle.valid() || io().writeAt(handle.fd, handle.position, bytes.data(),
                                        LogFile::kHeaderSize) != LogFile::kHeaderSize)
        return false;
    handle.position += LogFile::kHeaderSize;
    return true;
}

bool LogStore::ReadLogRecord(LogHandle& handle, LogFileRecord& record) {
    LogFile::RecordBytes bytes{};
    if (!handle.valid() || io().readAt(handle.fd, handle.position, bytes.data(),
                                       LogFile::kRecordSize) != LogFile::kRecordSize)
        return false;
    handle.position += LogFile::kRecordSize;
    record = LogFile::decodeRecord(bytes.data());
    return true;
}

bool LogStore::WriteLogRecord(LogHandle& handle, const LogFileRecord& record) {
    const LogFile::RecordBytes bytes = LogFile::encodeRecord(record);
    if (!handle.valid() || io().writeAt(handle.fd, handle.position, bytes.data(),
                                        LogFile::kRecordSize) != LogFile::kRecordSize)
        return false;
    handle.position += LogFile::kRecordSize;
    return true;
}

// Reads straight from log_ at the record's offset and leaves log_.position alone. Only whole
// records are decoded: if 80 bytes come back for count 3, the result is 2 records. A read error
// gives an empty result.
std::vector<LogFileRecord> LogStore::readRecordBlock(int64_t first, int64_t count) {
    std::vector<LogFileRecord> records;
    const auto offset = LogFile::recordOffset(first);
    if (!offset || count <= 0 || !log_.valid())
        return records;
    std::vector<unsigned char> bytes(size_t(count) * LogFile::kRecordSize);
    const int64_t got = io().readAt(log_.fd, *offset, bytes.data(), int64_t(bytes.size()));
    const int64_t whole = got > 0 ? got / LogFile::kRecordSize : 0;
    records.reserve(size_t(whole));
    for (int64_t i = 0; i < whole; ++i)
        records.push_back(LogFile::decodeRecord(&bytes[size_t(i) * LogFile::kRecordSize]));
    return records;
}

// ---- Opening a log ----------------------------------------------------------------------------

bool LogStore::OpenLogFile(const QString& path) {
    // Opening into a local handle keeps the current log in place until the new file's header has
    // been read.
    LogHandle handle;
    const bool opened = OpenLogHandle(path, Creation::OpenExisting, handle);
    LogFileHeader header;
    bool ok = opened && SeekLogRecord(0, handle) && ReadLogHeader(handle, header);
    if (!ok) {
        if (!opened)
            plain("Error Opening Logfile");
        Module1::ShowWarning(BoxError, QStringLiteral("Read Logfile"),
                             QStringLiteral("Error Opening Logfile!"));
        CloseLogHandle(handle);
        return false;
    }
    // The count reaches no further than the records the file holds (the copy and the export
    // still take the file's own header).
    struct stat st {};
    // If fstat fails, no records are present and the count becomes 0. For a header that counts
    // 1000 in a 385-byte file, (385 - 60) / 32 gives 10 whole records, so the count becomes 10; a
    // negative count becomes 0.
    const int64_t present =
        ::fstat(handle.fd, &st) == 0 ? LogFile::recordsPresent(int64_t(st.st_size)) : 0;
    header.RecordCount = int32_t(std::clamp<int64_t>(
        header.RecordCount, 0, std::min<int64_t>(present, std::numeric_limits<int32_t>::max())));
    // The old log is closed only now, once the new one is known to be good.
    CloseLogHandle(log_);
    log_ = handle;
    logFileName_ = path;
    header_ = header;
    recordingStarted_ = false;
    return true;
}

// ---- A recording ------------------------------------------------------------------------------

void LogStore::InitLogHeader(const LogRecordingSetup& setup) {
    header_ = LogFileHeader{};
    // The setup values are copied unchecked; applying the usable* rules is up to the caller. The
    // play position is not touched here.
    header_.StartDate = LogFile::toOleDate(now_());
    header_.LoggingInterval = setup.LoggingRate;
    header_.PageWidth = setup.PageWidth;
    header_.GridDivisions = setup.GridDivisions;
    header_.MaxRange = setup.MaxRange;
    header_.MinRange = setup.MinRange;
    header_.LastRecordTime = 0;
    header_.RecordCount = 0;
    header_.Marker = -1;
    lastRecord_ = 0;
}

void LogStore::setHeaderRanges(double maxRange, double minRange) {
    // Only the header image changes; it reaches the file when EndRecording rewrites the header.
    header_.MaxRange = maxRange;
    header_.MinRange = minRange;
}

QString LogStore::newRecordingName() const {
    return Module1::TempFileName();
}

// recordWriteFailed_ is reset, so each recording reports a failed record write once.
bool LogStore::StartRecording(const LogRecordingSetup& setup) {
    recordingStarted_ = false;
    recordWriteFailed_ = false;
    CloseLogHandle(log_);
    // Two recordings within one second get "_1", "_2" ... before ".tmp", inside the pattern
    // that the start-up clean-up removes.
    const QString base = newRecordingName();
    logFileName_ = base;
    QFile file;
    bool created = false;
    // Up to 1000 names are tried: the base name, then suffixes _1 to _999 in place of the base's
    // last four characters. A name that exists or is a dangling link moves on to the next suffix;
    // any other failure ends the loop.
    for (int i = 0; i < 1000 && !created; ++i) {
        if (i > 0)
            logFileName_ = base.left(base.size() - 4) + QStringLiteral("_%1.tmp").arg(i);
        if (Paths::createLockedTempFile(logFileName_, file))
            created = true;
        else if (QFileInfo::exists(logFileName_) || QFileInfo(logFileName_).isSymLink())
            continue;
        else
            break; // not a taken name: the folder cannot take files
    }
    if (created) {
        // The handle keeps the file and its lock; the QFile lets go of its own descriptor.
        log_.fd = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
        file.close();
        created = log_.valid();
    }
    if (!created) {
        plain("Error Opening recording Log File Temp");
        return false;
    }
    InitLogHeader(setup);
    // The header goes in with RecordCount 0. If that fails, the file is closed but not removed
    // here, and recordingStarted_ stays false.
    if (!SeekLogRecord(0, log_) || !WriteLogHeader(log_, header_)) {
        plain("Error Writing Header on Open");
        CloseLogHandle(log_);
        return false;
    }
    recordingStarted_ = true;
    return true;
}

LogFileRecord LogStore::AddRecord(const LogLiveValues& values) {
    // The count stops at the int32 maximum. From then on every record gets the same number and
    // overwrites the last slot.
    if (header_.RecordCount < std::numeric_limits<int32_t>::max()) {
        ++header_.RecordCount;
        lastRecord_ = header_.RecordCount;
    }
    LogFileRecord record;
    record.Number = header_.RecordCount;
    // Time is derived, not measured: record 3 at a 0.05 s interval is 0.15 s.
    record.Time = record.Number * header_.LoggingInterval;
    record.Distance = values.Distance;
    record.UnfilteredDistance = values.UnfilteredDistance;
    record.Temperature = values.Temperature;
    record.CycleCount = values.CycleCount;
    header_.LastRecordTime = record.Time;
    // Each record at its own offset: a short write cannot shift the records after it.
    const auto offset = LogFile::recordOffset(record.Number);
    bool written = false;
    if (offset && log_.valid()) {
        // The position is set from the record's number, so the write does not depend on any
        // earlier seek or write.
        log_.position = *offset;
        written = WriteLogRecord(log_, record);
    }
    // The record is still counted and returned when the write fails, so the chart and the header
    // count go on.
    if (!written && !recordWriteFailed_) {
        recordWriteFailed_ = true;
        plain("Error writing logfile record");
    }
    return record;
}

void LogStore::EndRecording() {
    if (!recordingStarted_)
        return;
    recordingStarted_ = false;
    // A failure at any step skips the later ones. After success the second seek leaves the handle
    // at offset 0, and the file is synced either way.
    if (!SeekLogRecord(0, log_)) {
        plain("Error seeking back to header");
    } else if (!WriteLogHeader(log_, header_)) {
        plain("Error Re-Writing Header");
    } else if (!SeekLogRecord(0, log_)) {
        plain("Error seeking back to header #2");
    }
    if (log_.valid())
        io().sync(log_.fd);
    // The play position lands on the last record, so AtEndOfLog is true and playback has nothing
    // left to play.
    playPosition_ = header_.RecordCount;
}

// ---- Page and playback ------------------------------------------------------------------------

std::vector<LogFileRecord> LogStore::LoadFirstPage(double pageWidth) {
    std::vector<LogFileRecord> shown;
    if (!IsLogOpen())
        return shown;
    const int64_t count = std::max<int32_t>(header_.RecordCount, 0);
    // In floating point: a zero, tiny or missing interval puts the whole log on the page.
    const double perPage = Numbers::roundHalfEven(pageWidth / header_.LoggingInterval, 0);
    int64_t last = count;
    if (!std::isnan(perPage) && perPage < double(count))
        last = perPage > 0 ? int64_t(perPage) : 0;
    for (int64_t first = 1; first <= last; first += kBlockRecords) {
        const int64_t n = std::min<int64_t>(kBlockRecords, last - first + 1);
        std::vector<LogFileRecord> block = readRecordBlock(first, n);
        shown.insert(shown.end(), block.begin(), block.end());
        if (int64_t(block.size()) < n)
            break; // the rest is past the end of the file
    }
    // The position becomes `last` even when a short read returned fewer records.
    playPosition_ = int32_t(last);
    return shown;
}

std::vector<LogFileRecord> LogStore::PlayNextRecords(int speed) {
    std::vector<LogFileRecord> shown;
    // A speed of 0 or less returns nothing. Each step advances before reading, so an unreadable
    // record is skipped, and a failed seek shows its message for every record.
    for (int i = 0; i < speed && !AtEndOfLog(); ++i) {
        ++playPosition_;
        LogFileRecord record;
        if (SeekLogRecord(playPosition_, log_) && ReadLogRecord(log_, record))
            shown.push_back(record);
    }
    return shown;
}

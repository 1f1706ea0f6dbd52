// Saving the current log: as a log file again, as CSV text, and the Save command that chooses.
#include "monitoring/LogCsvFile.h"
#include "monitoring/LogStore.h"

#include "platform/MessageService.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"

#include <algorithm>
#include <unistd.h>

namespace {

void plain(const char* text) {
    MessageService::plainMessageBox(QString::fromLatin1(text));
}

// Both the log copy and the CSV export end a failed save with this box.
void saveFailed() {
    Module1::ShowWarning(BoxError, QStringLiteral("Save To Disk File"),
                         QStringLiteral("Error Opening or Writing File!"));
}

// Text is gathered in memory up to this size and then written.
constexpr int kTextChunk = 1 << 16;

} // namespace

// Without gUnits the defaults "Inches" and 2 decimals stay. Without gPreferences, unit 0 is asked
// for.
LogStore::CsvUnits LogStore::CurrentCsvUnits() {
    CsvUnits units;
    if (gUnits) {
        const short unit = gPreferences ? gPreferences->IntParameter(Pref::DistanceUnits) : 0;
        units.Name = gUnits->DistanceUnits(unit);
        units.Decimals = gUnits->DistanceDecimalPlaces(unit);
    }
    return units;
}

// An empty buffer succeeds without calling the layer, so the export's flush can run with nothing
// gathered. Any short write fails.
bool LogStore::writeAll(LogHandle& handle, const void* data, int64_t size) {
    if (size == 0)
        return true;
    if (io().writeAt(handle.fd, handle.position, data, size) != size)
        return false;
    handle.position += size;
    return true;
}

bool LogStore::CopyLogFile(const QString& path) {
    LogHandle target;
    // CreateAlways goes through openSaveTarget, so the current log itself, or a file another
    // instance holds, is refused here.
    if (!OpenLogHandle(path, Creation::CreateAlways, target)) {
        plain("Error Opening Save Logfile");
        saveFailed();
        return false;
    }
    // The header as the file holds it, and as many records as it counts.
    LogFileHeader header;
    // The header is read again from the file instead of taken from header_, so its RecordCount can
    // exceed the records present. With 1000 counted and 10 present, the first block reads 10 of
    // the 1000 asked for.
    bool ok =
        SeekLogRecord(0, log_) && ReadLogHeader(log_, header) && WriteLogHeader(target, header);
    const int64_t count = std::max<int32_t>(header.RecordCount, 0);
    for (int64_t first = 1; ok && first <= count; first += kBlockRecords) {
        const int64_t n = std::min<int64_t>(kBlockRecords, count - first + 1);
        const std::vector<LogFileRecord> block = readRecordBlock(first, n);
        QByteArray bytes;
        bytes.reserve(int(block.size()) * LogFile::kRecordSize);
        for (const LogFileRecord& r : block) {
            const LogFile::RecordBytes b = LogFile::encodeRecord(r);
            bytes.append(reinterpret_cast<const char*>(b.data()), int(b.size()));
        }
        // The records of a short block are still written before ok turns false, so the target
        // keeps a partial copy.
        ok = writeAll(target, bytes.constData(), bytes.size()) && int64_t(block.size()) == n;
    }
    if (ok)
        ok = io().sync(target.fd);
    ::close(target.fd);
    if (!ok)
        saveFailed();
    return ok;
}

bool LogStore::ExportLogCsv(const QString& path, const CsvUnits& units) {
    LogHandle text;
    if (!OpenLogHandle(path, Creation::CreateAlways, text)) {
        saveFailed();
        return false;
    }
    bool written = true;
    QByteArray out;
    out.reserve(kTextChunk + 1024);
    // Once a write fails, later flushes only empty the buffer.
    const auto flush = [&] {
        written = written && writeAll(text, out.constData(), out.size());
        out.clear();
    };

    LogFileHeader header;
    // These failures show their message but do not make the save fail; the file holds only what
    // was gathered.
    if (!SeekLogRecord(0, log_)) {
        plain("Error seek in save");
    } else if (!ReadLogHeader(log_, header)) {
        plain("Error reading header in save");
    } else {
        out.append(LogCsvFile::headerLines(header, units.Name, locale_));
        const int64_t count = std::max<int32_t>(header.RecordCount, 0);
        // Streamed in blocks: memory does not grow with the log.
        bool stopped = false;
        for (int64_t first = 1; written && !stopped && first <= count; first += kBlockRecords) {
            const int64_t n = std::min<int64_t>(kBlockRecords, count - first + 1);
            const std::vector<LogFileRecord> block = readRecordBlock(first, n);
            for (const LogFileRecord& r : block) {
                LogCsvFile::appendRecordLine(out, r, units.Decimals);
                if (out.size() >= kTextChunk)
                    flush();
            }
            // The lines already gathered are flushed before the message, so the file ends at the
            // last whole record read.
            if (int64_t(block.size()) < n) {
                flush();
                plain("Error reading record in save");
                stopped = true;
            }
        }
    }
    // This writes the remainder below 64 KiB, or anything left after a failure.
    flush();
    written = written && io().sync(text.fd);
    ::close(text.fd);
    if (!written)
        saveFailed();
    return written;
}

void LogStore::Save(const ChoosePath& choose) {
    if (!IsLogOpen() || logFileName_.isEmpty())
        return;
    Module1::ShowWarning(BoxQuestion, QStringLiteral("Save as Logfile"),
                         QStringLiteral("Yes - Save as Logfile\r\nNo  - Save as CSV (Comma "
                                        "Separated Values) text file"));
    // gAnswer holds the reply to the question box just shown: Yes saves as a log, No as CSV.
    const bool asLog = gAnswer;
    FileDialogService::Request request;
    request.mode = FileDialogService::Mode::Save;
    request.title = QStringLiteral("Save Logfile - Enter a file name");
    request.filter = asLog ? QStringLiteral("Log Files (*.log)|*.log")
                           : QStringLiteral("CSV Files (*.csv)|*.csv");
    request.defaultSuffix = asLog ? QStringLiteral("log") : QStringLiteral("csv");
    request.startFolder =
        gPreferences ? gPreferences->StrParameter(Pref::PathsLogFolder) : QString();
    const QString path = choose ? choose(request) : QString();
    if (path.isEmpty())
        return;
    // The overwrite question comes only for an existing file; No leaves everything unchanged.
    if (Module1::FileExists(path)) {
        Module1::ShowWarning(BoxQuestion, QStringLiteral("Save Logfile"),
                             QStringLiteral("Overwrite Disk File?"));
        if (!gAnswer)
            return;
    }
    if (asLog)
        CopyLogFile(path);
    else
        ExportLogCsv(path, CurrentCsvUnits());
    // Also after a failed write: the folder was the user's choice.
    if (gPreferences)
        gPreferences->StrParameter(Pref::PathsLogFolder, Module1::FolderOfPath(path));
}

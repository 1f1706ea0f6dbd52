// libFuzzer harness: any bytes as a data-logger log file, through the codec directly and through
// the store as the logger uses it: Open, the first page, playback to its end, Copy and the CSV
// export.
#include "FuzzSupport.h"

#include "monitoring/LogCsvFile.h"
#include "monitoring/LogFile.h"
#include "monitoring/LogStore.h"

#include <cstring>

namespace {

// Encoding what was decoded gives the same bytes again (the reserved bytes aside).
void roundTrip(const unsigned char* data, size_t size) {
    if (size >= size_t(LogFile::kHeaderSize)) {
        const LogFileHeader h = LogFile::decodeHeader(data);
        const auto once = LogFile::encodeHeader(h);
        const auto twice = LogFile::encodeHeader(LogFile::decodeHeader(once.data()));
        if (once != twice || std::memcmp(once.data(), data, 26) != 0 ||
            std::memcmp(once.data() + 28, data + 28, 30) != 0)
            __builtin_trap();
        (void)LogCsvFile::headerLines(h, QStringLiteral("Inches"), QLocale::c());
    }
    for (size_t at = LogFile::kHeaderSize; at + LogFile::kRecordSize <= size;
         at += LogFile::kRecordSize) {
        const auto bytes = LogFile::encodeRecord(LogFile::decodeRecord(data + at));
        if (std::memcmp(bytes.data(), data + at, bytes.size()) != 0)
            __builtin_trap();
        QByteArray line;
        LogCsvFile::appendRecordLine(line, LogFile::decodeRecord(data + at), 4);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    roundTrip(data, size);
    const QString file = FuzzSupport::writeInput("input.log", data, size);
    LogStore store;
    if (!store.OpenLogFile(file)) {
        if (store.IsLogOpen() || size >= size_t(LogFile::kHeaderSize))
            __builtin_trap(); // only a short file fails here
        return 0;
    }
    const int64_t present = LogFile::recordsPresent(int64_t(size));
    const LogFileHeader& h = store.Header();
    if (h.RecordCount < 0 || h.RecordCount > present)
        __builtin_trap();
    const double page = LogStore::usablePageWidth(h.PageWidth) ? h.PageWidth : 10;
    if (int64_t(store.LoadFirstPage(page).size()) > h.RecordCount)
        __builtin_trap();
    for (int steps = 0; !store.AtEndOfLog(); ++steps) {
        if (steps > present)
            __builtin_trap(); // playback must end within the records present
        store.PlayNextRecords(1 + steps % 3);
    }
    (void)store.CopyLogFile(FuzzSupport::folder()->filePath(QStringLiteral("copy.log")));
    (void)store.ExportLogCsv(FuzzSupport::folder()->filePath(QStringLiteral("copy.csv")), {});
    return 0;
}

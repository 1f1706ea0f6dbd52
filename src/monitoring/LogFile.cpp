/*
 * Converts log headers and records to and from fixed byte layouts, writing each integer least
 * significant byte first and each double as its bit pattern at set offsets, whatever the host byte
 * order. It also locates records by file offset and counts the whole records in a file. Dates are
 * OLE day counts from 1899-12-30, converted to and from QDateTime. Temperatures are stored as
 * tenths, clamped to 16 bits.
 */
#include "monitoring/LogFile.h"

#include "platform/Numbers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace LogFile {
namespace {

template <typename T> void putInt(unsigned char* at, T value) {
    using U = std::make_unsigned_t<T>;
    // Works on the unsigned type so the shifts are defined for negative values: int16 -2 is
    // written FE FF.
    U u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        at[i] = static_cast<unsigned char>(u & 0xFF);
        u = static_cast<U>(u >> 8);
    }
}

template <typename T> T getInt(const unsigned char* at) {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    // Reads from the last byte down, so the first byte ends up lowest: FE FF gives 0xFFFE, which
    // is -2 as int16.
    for (size_t i = sizeof(T); i-- > 0;)
        u = static_cast<U>((u << 8) | at[i]);
    return static_cast<T>(u);
}

void putDouble(unsigned char* at, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putInt<uint64_t>(at, bits);
}

double getDouble(const unsigned char* at) {
    const uint64_t bits = getInt<uint64_t>(at);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const QDate kOleEpoch(1899, 12, 30);
// Years 100 to 9999 as OLE dates.
constexpr double kOleMin = -657434.0;
constexpr double kOleMax = 2958465.999994213;

} // namespace

HeaderBytes encodeHeader(const LogFileHeader& h) {
    HeaderBytes b{};
    putDouble(&b[0], h.StartDate);
    putDouble(&b[8], h.LoggingInterval);
    putDouble(&b[16], h.PageWidth);
    // The 16-bit field leaves bytes 26 and 27 unused; b{} writes them as zero and decodeHeader
    // skips them.
    putInt<int16_t>(&b[24], h.GridDivisions);
    putDouble(&b[28], h.MaxRange);
    putDouble(&b[36], h.MinRange);
    putDouble(&b[44], h.LastRecordTime);
    putInt<int32_t>(&b[52], h.RecordCount);
    putInt<int16_t>(&b[56], h.Marker);
    return b;
}

LogFileHeader decodeHeader(const unsigned char* b) {
    LogFileHeader h;
    h.StartDate = getDouble(&b[0]);
    h.LoggingInterval = getDouble(&b[8]);
    h.PageWidth = getDouble(&b[16]);
    h.GridDivisions = getInt<int16_t>(&b[24]);
    h.MaxRange = getDouble(&b[28]);
    h.MinRange = getDouble(&b[36]);
    h.LastRecordTime = getDouble(&b[44]);
    h.RecordCount = getInt<int32_t>(&b[52]);
    h.Marker = getInt<int16_t>(&b[56]);
    return h;
}

RecordBytes encodeRecord(const LogFileRecord& r) {
    RecordBytes b{};
    putInt<int32_t>(&b[0], r.Number);
    putDouble(&b[4], r.Time);
    putDouble(&b[12], r.Distance);
    putDouble(&b[20], r.UnfilteredDistance);
    putInt<int16_t>(&b[28], r.Temperature);
    putInt<int16_t>(&b[30], r.CycleCount);
    return b;
}

LogFileRecord decodeRecord(const unsigned char* b) {
    LogFileRecord r;
    r.Number = getInt<int32_t>(&b[0]);
    r.Time = getDouble(&b[4]);
    r.Distance = getDouble(&b[12]);
    r.UnfilteredDistance = getDouble(&b[20]);
    r.Temperature = getInt<int16_t>(&b[28]);
    r.CycleCount = getInt<int16_t>(&b[30]);
    return r;
}

std::optional<int64_t> recordOffset(int64_t n) {
    if (n < 0 || n > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    // Record 0 is the start of the file; record n from 1 up lies at 28 + kRecordSize × n, computed
    // in 64 bits. Numbers outside 0 to the int32 maximum, the range of a record's Number field,
    // give no offset.
    return n == 0 ? 0 : 28 + int64_t(kRecordSize) * n;
}

int64_t recordsPresent(int64_t fileSize) {
    // A partly written last record is not counted, and a file shorter than the header has no
    // records.
    return fileSize < kHeaderSize ? 0 : (fileSize - kHeaderSize) / kRecordSize;
}

double toOleDate(const QDateTime& local) {
    const QDate date = local.date();
    const QTime time = local.time();
    const double days = double(kOleEpoch.daysTo(date));
    // Example: 1899-12-29 06:00 gives days -1 and fraction 0.25, so the result is -1.25, not
    // -0.75.
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still counts forward from midnight.
    return days >= 0 ? days + fraction : days - fraction;
}

std::optional<QDateTime> fromOleDate(double oleDate) {
    if (!std::isfinite(oleDate) || oleDate < kOleMin || oleDate > kOleMax)
        return std::nullopt;
    // Reverses the example: -1.25 splits into -1 and 0.25, giving 1899-12-29 06:00. The time of
    // day is rounded to whole seconds.
    const double whole = std::trunc(oleDate);
    const double fraction = std::fabs(oleDate - whole);
    const qint64 seconds = qint64(std::nearbyint(fraction * 86400.0));
    // Wall-clock arithmetic: no time zone and no daylight-saving gap comes into it.
    QDateTime at(kOleEpoch.addDays(qint64(whole)), QTime(0, 0), Qt::UTC);
    at = at.addSecs(seconds);
    // A date that Qt cannot represent gives no value.
    if (!at.isValid())
        return std::nullopt;
    return at;
}

int16_t temperatureTenths(double degreesF) {
    const double tenths = degreesF * 10.0;
    // NaN gives 0, and infinities and values beyond int16 clamp to its limits. Example: 72.25
    // gives 722.5, which rounds half to even to 722.
    if (std::isnan(tenths))
        return 0;
    const double r = Numbers::roundHalfEven(tenths, 0);
    if (r >= std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (r <= std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return int16_t(r);
}

} // namespace LogFile

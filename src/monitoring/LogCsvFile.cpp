/*
 * Builds the CSV export of a log as bytes. headerLines writes the opening lines from the log
 * header, then appendRecordLine adds one line per record. Each number goes through appendFixed or
 * appendInt, so only the start's date and time depend on the locale.
 */
#include "monitoring/LogCsvFile.h"

#include "platform/Numbers.h"

#include <charconv>
#include <cmath>

namespace LogCsvFile {
namespace {

const char kEol[] = "\r\n";

void appendInt(QByteArray& out, long long value) {
    char buf[24];
    // 24 characters hold any long long, whose longest text, sign included, is 20 characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, int(r.ptr - buf));
}

} // namespace

void appendFixed(QByteArray& out, double value, int decimals) {
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value > 0 ? "Inf" : "-Inf");
        return;
    }
    // Beyond 15 digits the decimals carry nothing, and scaling could overflow.
    const double rounded =
        std::fabs(value) < 1e15 ? Numbers::roundHalfEven(value, decimals) : value;
    // Values of 1e15 and beyond reach to_chars unrounded, which still writes exactly `decimals`
    // places. Fixed notation of the largest doubles needs over 300 digits before the point.
    char buf[400];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
    const char* begin = buf;
    // Example: -0.004 at two decimals prints "-0.00". Every character after the sign is 0 or ".",
    // so the sign is skipped and "0.00" is written.
    if (buf[0] == '-') {
        bool zero = true;
        for (const char* p = buf + 1; p < r.ptr; ++p)
            zero = zero && (*p == '0' || *p == '.');
        if (zero)
            ++begin; // no "-0.00"
    }
    out.append(begin, int(r.ptr - begin));
}

QByteArray headerLines(const LogFileHeader& header, const QString& unitName,
                       const QLocale& locale) {
    QByteArray out;
    const auto start = LogFile::fromOleDate(header.StartDate);
    out.append("Date:,");
    // A start date outside the OLE range leaves the Date and Time fields empty after their commas.
    if (start)
        out.append(locale.toString(start->date(), QLocale::ShortFormat).toUtf8());
    out.append(kEol);
    out.append("Time:,");
    if (start)
        out.append(locale.toString(start->time(), QLocale::ShortFormat).toUtf8());
    out.append(kEol);
    out.append("Interval:,");
    appendFixed(out, header.LoggingInterval, 3);
    out.append(kEol);
    out.append("Records:,");
    appendInt(out, header.RecordCount);
    out.append(kEol);
    out.append(kEol);
    out.append("Record,Time,Distance,Unfiltered Distance,Temperature,Cycle-Count");
    out.append(kEol);
    const QByteArray unit = unitName.toUtf8();
    out.append("Number,(Secs),(" + unit + "),(" + unit + "),(F)");
    out.append(kEol);
    return out;
}

void appendRecordLine(QByteArray& out, const LogFileRecord& r, int decimals) {
    appendInt(out, r.Number);
    out.append(',');
    appendFixed(out, r.Time, 3);
    out.append(',');
    appendFixed(out, r.Distance, decimals);
    out.append(',');
    appendFixed(out, r.UnfilteredDistance, decimals);
    out.append(',');
    // Temperatures are stored in tenths of a degree, so 723 is written "72.3".
    appendFixed(out, r.Temperature / 10.0, 1);
    out.append(", ");
    appendInt(out, r.CycleCount);
    out.append(kEol);
}

} // namespace LogCsvFile

#pragma once
// The CSV text of a log, for a spreadsheet: lines ended by CR LF, no trailing separator, UTF-8
// without a byte-order mark. Numbers always use "." (a decimal comma would split the columns);
// the start's date and time use the locale's short formats. A number that is not finite is
// written "NaN", "Inf" or "-Inf".
#include "monitoring/LogFile.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace LogCsvFile {

// Lines 1 to 7: date, time, interval, record count, an empty line, the column titles and the
// units line (five entries for the six titles).
QByteArray headerLines(const LogFileHeader& header, const QString& unitName, const QLocale& locale);

// Appends one record's line: number, time "0.000", the two distances with `decimals` places,
// the temperature (tenths / 10) "0.0", then ", " and the cycle count.
void appendRecordLine(QByteArray& out, const LogFileRecord& record, int decimals);

// A number with a fixed count of decimals, rounded half to even as the program rounds.
void appendFixed(QByteArray& out, double value, int decimals);

} // namespace LogCsvFile

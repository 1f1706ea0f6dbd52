#pragma once
// Number texts of the live windows: a value in a number format of the units ("0.00", "0"),
// read back as a number, the statistics' extended format and percentages. Always "." and never
// "-0.00".
#include <QString>

namespace LiveFormats {

// The decimals of a number format: the characters after its "." (none without one).
int decimalsOf(const QString& format);

// The value in the format ("0.00": two decimals, halves to the even neighbour).
QString format(double value, const QString& format);

// The value formatted and read back: what the user sees, as a number.
double roundedTo(double value, const QString& format);

// The format with two more decimals: "00" appended when it has a ".", ".00" when not.
QString extendedFormat(const QString& format);

// A fraction as a percentage with two decimals: 0.0123 gives "1.23%".
QString percent(double fraction);

// The distance format of the unit chosen in the preferences (preference 17).
short distanceUnit();
QString distanceFormat();

} // namespace LiveFormats

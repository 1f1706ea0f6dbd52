/*
 * Formats live-window numbers by counting the decimals of a units format string, and reads the
 * formatted text back so that calculations use the value as displayed. The distance format follows
 * the unit chosen in the preferences.
 */
#include "monitoring/LiveFormats.h"

#include "platform/Numbers.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"

namespace LiveFormats {

int decimalsOf(const QString& format) {
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    // "0.00" has its dot at index 1 of 4 characters, so it has 2 decimals; "0" has none.
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

QString format(double value, const QString& format) {
    return Numbers::fixedText(value, decimalsOf(format));
}

double roundedTo(double value, const QString& fmt) {
    // Text that does not parse gives 0.
    return Numbers::parseDouble(format(value, fmt)).value_or(0);
}

QString extendedFormat(const QString& format) {
    return format +
           (format.contains(QLatin1Char('.')) ? QStringLiteral("00") : QStringLiteral(".00"));
}

QString percent(double fraction) {
    return Numbers::fixedText(fraction * 100, 2) + QLatin1Char('%');
}

short distanceUnit() {
    return gPreferences ? short(gPreferences->IntParameter(Pref::DistanceUnits)) : short(0);
}

QString distanceFormat() {
    // Without gUnits a default clsUnits answers, and without gPreferences unit 0 is used.
    static const clsUnits fallback;
    return (gUnits ? *gUnits : fallback).DistanceFormatString(distanceUnit());
}

} // namespace LiveFormats

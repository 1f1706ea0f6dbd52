/*
 * Answers every unit question for a unit choice from a seven-row table of names, edit masks and
 * decimal counts; the User choice is built instead from the stored user name and factor. Each
 * public member checks for User first and otherwise reads the table through row(), so neither 7
 * nor an out-of-range choice ever indexes the table directly. Format strings are derived from the
 * decimal counts through formatFor, while the edit masks are stored as separate texts.
 * ConversionFactor keeps its factors in code and, for Counts, asks the model table for the inches
 * per count of the raw model ID.
 */
#include "sensor/clsUnits.h"

#include "sensor/modModelModule.h"

#include <array>

namespace {

// One row per unit choice, stored at the index of its DistanceUnitChoice value; the speed fields
// feed SpeedUnits, SpeedEditMask and SpeedDecimalPlaces.
struct UnitRow {
    const char* name;
    const char* abbreviation;
    const char* speedName;
    const char* distanceMask;
    const char* speedMask;
    short distanceDecimals;
    short speedDecimals;
};

// Choices 0 to 6; the factors are computed in ConversionFactor.
constexpr std::array<UnitRow, 7> kUnits{{
    {"Inches", "in", "in/sec", "$3.2", "$3.5", 2, 5},
    {"Feet", "ft", "ft/sec", "$2.3", "$2.6", 3, 6},
    {"Yards", "yd", "yrd/sec", "$2.4", "$1.7", 4, 7},
    {"mm", "mm", "mm/sec", "$5.1", "$4.4", 1, 4},
    {"cm", "cm", "cm/sec", "$4.2", "$3.5", 2, 5},
    {"Meters", "m", "m/sec", "$2.4", "$1.7", 4, 7},
    {"Counts", "#", "#/sec", "$5", "$5.3", 0, 3},
}};

// The user unit's speed decimals stay fixed whatever the user factor is, just as SpeedEditMask
// returns a fixed mask for it.
constexpr short kUserSpeedDecimals = 3;

// A negative choice, or any choice of 7 or more, gets the Inches row, so a User choice that
// reached this function would read as Inches.
const UnitRow& row(short choice) {
    if (choice < 0 || choice >= static_cast<short>(kUnits.size()))
        return kUnits[DistanceUnitChoice::Inches]; // the user unit is handled by the callers
    return kUnits[static_cast<size_t>(choice)];
}

// "0", "0.0", "0.00", ... for the given decimals.
QString formatFor(short decimals) {
    // Example: 3 decimals give "0" + "." + "000" = "0.000"; zero or negative decimals leave just
    // "0", as for Counts.
    QString f = QStringLiteral("0");
    if (decimals > 0)
        f += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return f;
}

} // namespace

// Picks the decimals from the user factor in units per inch, where a larger factor gets fewer
// decimals. Example: UserScale(0.01) gives 0.01 / 0.003384 ≈ 2.955, which is above 1, so 1
// decimal; UserScale(0.0003) gives about 0.0887, which lies between 0.01 and 0.1, so 3.
short clsUnits::userDistanceDecimals() const {
    if (userFactor_ > 1)
        return 1;
    if (userFactor_ > 0.1)
        return 2;
    if (userFactor_ > 0.01)
        return 3;
    return 4;
}

// Gives how many units one inch makes, so a distance in inches times the factor is the distance in
// the unit. Example: 10 in shown in mm is 10 × 25.4 = 254. Inches and any unlisted choice fall to
// the default of 1.
double clsUnits::ConversionFactor(short RawSensorModel, short DistUnits) const {
    switch (DistUnits) {
    case DistanceUnitChoice::Feet:
        return 1.0 / 12.0;
    case DistanceUnitChoice::Yards:
        return 1.0 / 12.0 / 3.0;
    case DistanceUnitChoice::mm:
        return 25.4;
    case DistanceUnitChoice::cm:
        return 2.54;
    case DistanceUnitChoice::Meters:
        return 0.0254;
    case DistanceUnitChoice::Counts: {
        // An ID the model table does not know gives no value, is reported there at most once per
        // ID, and leaves the factor at 1. Example: a model with 0.013536 in per count gives about
        // 73.88 counts per inch.
        const auto perCount = modModelModule::knownDistancePerCount(RawSensorModel);
        return perCount ? 1.0 / *perCount : 1.0;
    }
    case DistanceUnitChoice::User:
        return userFactor_;
    default:
        return 1.0;
    }
}

QString clsUnits::DistanceUnits(short DistUnits) const {
    if (DistUnits == DistanceUnitChoice::User)
        return userUnits_;
    return QLatin1String(row(DistUnits).name);
}

QString clsUnits::DistanceUnitsAbr(short DistUnits) const {
    if (DistUnits != DistanceUnitChoice::User)
        return QLatin1String(row(DistUnits).abbreviation);
    // For the user unit a few known names map to short forms. The comparison is exact and
    // case-sensitive, and any other name, including the default "User", is returned whole.
    static const std::array<std::pair<const char*, const char*>, 5> known{{
        {"Gallons", "gal"},
        {"ImpGallons", "ig"},
        {"CubicFeet", "ft3"},
        {"Liters", "l"},
        {"CubicMeters", "m3"},
    }};
    for (const auto& [name, abbreviation] : known)
        if (userUnits_ == QLatin1String(name))
            return QLatin1String(abbreviation);
    return userUnits_;
}

QString clsUnits::SpeedUnits(short DistUnits) const {
    if (DistUnits == DistanceUnitChoice::User)
        return userUnits_ + QStringLiteral("/sec");
    return QLatin1String(row(DistUnits).speedName);
}

QString clsUnits::DistanceEditMask(short DistUnits) const {
    // Example: a user factor of 0.5 gives 2 decimals and so the mask "$5.2"; the digits before the
    // point stay 5 for every user factor.
    if (DistUnits == DistanceUnitChoice::User)
        return QStringLiteral("$5.") + QString::number(userDistanceDecimals());
    return QLatin1String(row(DistUnits).distanceMask);
}

QString clsUnits::SpeedEditMask(short DistUnits) const {
    if (DistUnits == DistanceUnitChoice::User)
        return QStringLiteral("$5.3");
    return QLatin1String(row(DistUnits).speedMask);
}

// Example: Feet has 3 distance decimals, which gives "0.000".
QString clsUnits::DistanceFormatString(short DistUnits) const {
    return formatFor(DistanceDecimalPlaces(DistUnits));
}

QString clsUnits::SpeedFormatString(short DistUnits) const {
    return formatFor(SpeedDecimalPlaces(DistUnits));
}

short clsUnits::DistanceDecimalPlaces(short DistUnits) const {
    if (DistUnits == DistanceUnitChoice::User)
        return userDistanceDecimals();
    return row(DistUnits).distanceDecimals;
}

short clsUnits::SpeedDecimalPlaces(short DistUnits) const {
    if (DistUnits == DistanceUnitChoice::User)
        return kUserSpeedDecimals;
    return row(DistUnits).speedDecimals;
}

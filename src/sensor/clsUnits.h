#pragma once
// The distance units in which distances and speeds are shown and typed: factor from inches,
// names, edit masks ("$" digits before the point, "." digits after), number formats and
// decimals. Every member takes the unit choice (preference 17 Distance.Units) as its argument;
// a choice outside 0 to 7 is answered as Inches. The only state is the user unit, which a
// connected sensor may define through its user curve.
#include <QString>

namespace DistanceUnitChoice {
enum Value : short { Inches, Feet, Yards, mm, cm, Meters, Counts, User };
}

class clsUnits {
public:
    // The smallest inches per count of the model table; the user scale is per such count.
    static constexpr double SmallestInchesPerCount = 0.003384;

    void UserUnits(const QString& newUnits) { userUnits_ = newUnits; }
    QString UserUnits() const { return userUnits_; }
    // Sets the user conversion factor to newScale / 0.003384.
    void UserScale(double newScale) { userFactor_ = newScale / SmallestInchesPerCount; }

    // Factor from inches into the unit. Counts: 1 / inches per count of the model; a model ID
    // the table does not know is reported once and answered like Inches (1).
    double ConversionFactor(short RawSensorModel, short DistUnits) const;
    QString DistanceUnits(short DistUnits) const;
    QString DistanceUnitsAbr(short DistUnits) const;
    QString SpeedUnits(short DistUnits) const;
    QString DistanceEditMask(short DistUnits) const;
    QString SpeedEditMask(short DistUnits) const;
    QString DistanceFormatString(short DistUnits) const;
    QString SpeedFormatString(short DistUnits) const;
    short DistanceDecimalPlaces(short DistUnits) const;
    short SpeedDecimalPlaces(short DistUnits) const;

private:
    short userDistanceDecimals() const;

    QString userUnits_ = QStringLiteral("User");
    double userFactor_ = 1.0;
};

#pragma once
// Resets Workspace values that the limits of its model no longer allow and
// tells the user.
#include <QList>
#include <QString>
#include <limits>

class clsSensor;

namespace modValidate {

// Every compared parameter of the Workspace set-up (except the description and
// the model) that lies outside its model's limits is set to its default; when
// any was, the correction report is shown in the large warning box ("Sensor
// Data"). Nothing is shown when all values fit.
void CorrectOutOfRangeParameters();

// The limits of a parameter for the model of `setup` (the Workspace's when none
// is given), as the correction judges values: in the user's unit, a distance's
// or the speed's maximum widened by half a unit. Without a limits database
// every value is allowed.
struct ParameterLimits {
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool Allows(double value) const;
};
ParameterLimits LimitsOf(short pNumber, clsSensor* setup = nullptr);

// A value of `setup` that its model's limits do not allow.
struct OutOfRangeValue {
    short pNumber = 0;
    double value = 0;
    ParameterLimits limits;
};
// Every compared parameter of `setup` (except the description and the model)
// whose value lies outside the limits of its model, in report order: the
// values the correction would reset.
QList<OutOfRangeValue> OutOfRangeValues(clsSensor& setup);

// A value of a parameter as the correction report shows it: the option text of
// a list parameter, else the shortest decimal text.
QString ValueText(const clsSensor& setup, short pNumber, double value);

} // namespace modValidate

// The model defaults of a set-up, from the limits database.
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"

bool clsSensor::DefaultData() {
    if (!gParameterDB)
        return false;
    return DefaultData(*gParameterDB);
}

bool clsSensor::DefaultData(clsParameterDB& limits) {
    // The set-up's own model decides (callers set parameter 99 first); asking for the
    // Workspace's model would give another set-up the Workspace model's defaults.
    // Distances and the speed go from the file's inches to counts directly: passing through
    // the user's unit would round them to its decimals and give other registers per unit.
    auto loadDefault = [&](short n) {
        const bool inches =
            clsParameterDB::IsDistanceParameter(n) || clsParameterDB::IsSpeedParameter(n);
        const ParameterStatus status =
            inches ? setParameter(n, limits.FileDefValue(n, this), DistanceUnitChoice::Inches)
                   : Parameter(n, limits.DefValue(n, this));
        return status == ParameterStatus::Ok;
    };
    for (short n = 0; n <= 71; ++n)
        if (!loadDefault(n))
            return false;
    Description(QStringLiteral("<describe configuration here>"));
    for (short n : {90, 91, 96, 97, 114, 115})
        if (!loadDefault(n))
            return false;
    return true;
}

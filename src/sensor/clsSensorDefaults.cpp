// The model defaults of a set-up, from the limits database.
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"

bool clsSensor::DefaultData() {
    if (!gParameterDB)
        return false;
    // The set-up's own model decides (callers set parameter 99 first); asking for the
    // Workspace's model would give another set-up the Workspace model's defaults.
    auto loadDefault = [this](short n) {
        return Parameter(n, gParameterDB->DefValue(n, this)) == ParameterStatus::Ok;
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

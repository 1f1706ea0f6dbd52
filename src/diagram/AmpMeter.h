#pragma once
// The mA meter: an analog meter of fixed size, 0 to 20 mA. It knows nothing of sensors.
#include "diagram/AnalogMeter.h"

class AmpMeter : public AnalogMeter {
    Q_OBJECT
public:
    explicit AmpMeter(QWidget* parent = nullptr);
};

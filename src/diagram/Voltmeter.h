#pragma once
// The VDC meter: an analog meter of fixed size, 0 to 10 V. It knows nothing of sensors.
#include "diagram/AnalogMeter.h"

class Voltmeter : public AnalogMeter {
    Q_OBJECT
public:
    explicit Voltmeter(QWidget* parent = nullptr);
};

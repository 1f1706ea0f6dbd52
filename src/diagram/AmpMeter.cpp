#include "diagram/AmpMeter.h"

AmpMeter::AmpMeter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AmpMeter"));
}

void AmpMeter::Reset() {}

void AmpMeter::setValue(double value) {
    value_ = value;
}

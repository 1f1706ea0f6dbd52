#include "diagram/Voltmeter.h"

Voltmeter::Voltmeter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Voltmeter"));
}

void Voltmeter::Reset() {}

void Voltmeter::setValue(double value) {
    value_ = value;
}

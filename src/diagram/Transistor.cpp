#include "diagram/Transistor.h"

Transistor::Transistor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Transistor"));
}

void Transistor::setEnabled(bool on) {
    enabled_ = on;
}

void Transistor::setTranType(int32_t type) {
    tranType_ = type;
}

void Transistor::setState(int32_t state) {
    state_ = state;
}

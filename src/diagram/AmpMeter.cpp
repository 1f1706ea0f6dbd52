/*
 * Builds a 0 to 20 mA meter by giving AnalogMeter a full scale of 20.0, the unit, a rectangle and
 * six scale labels in steps of 4, then tags itself with the ampere-meter control kind.
 */
#include "diagram/AmpMeter.h"

#include "ui/modSetControlStyles.h"

AmpMeter::AmpMeter(QWidget* parent)
    : AnalogMeter({20.0,
                   QStringLiteral("mA"),
                   QRect(600, 600, 1095, 255),
                   {QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("8"),
                    QStringLiteral("12"), QStringLiteral("16"), QStringLiteral("20")}},
                  parent) {
    setObjectName(QStringLiteral("AmpMeter"));
    setProperty("ControlKind", int(modSetControlStyles::KindAmpMeter));
}

/*
 * Gives AnalogMeter a fixed setup for 0 to 10 VDC with six scale marks two apart, and tags the
 * widget with its kind for the control styles.
 */
#include "diagram/Voltmeter.h"

#include "ui/modSetControlStyles.h"

Voltmeter::Voltmeter(QWidget* parent)
    : AnalogMeter({10.0,
                   QStringLiteral("VDC"),
                   QRect(720, 480, 855, 255),
                   {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"),
                    QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("10")}},
                  parent) {
    setObjectName(QStringLiteral("Voltmeter"));
    setProperty("ControlKind", int(modSetControlStyles::KindVoltmeter));
}

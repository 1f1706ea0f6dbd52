#include "sensor/modValidate.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"

namespace modValidate {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr short kDescription = 72;
constexpr short kModel = 99;

// A cell of a report column: filled with blanks to the column's width, and a text as wide as
// the column or wider keeps one blank after it, so it never runs into the next column.
QString cell(const QString& text, int width) {
    return text.size() < width ? Module1::PadRight(text, width) : text + QLatin1Char(' ');
}

} // namespace

bool ParameterLimits::Allows(double value) const {
    return !(value < minimum || value > maximum);
}

ParameterLimits LimitsOf(short pNumber, clsSensor* setup) {
    if (!gParameterDB)
        return {};
    return {gParameterDB->MinValue(pNumber, setup), gParameterDB->MaxValue(pNumber, setup)};
}

QList<OutOfRangeValue> OutOfRangeValues(clsSensor& setup) {
    QList<OutOfRangeValue> out;
    for (const short n : setup.CompareParrameterCollection) {
        if (n == kDescription || n == kModel)
            continue;
        const ParameterLimits range = LimitsOf(n, &setup);
        const double value = setup.Parameter(n);
        if (!range.Allows(value))
            out.append({n, value, range});
    }
    return out;
}

QString ValueText(const clsSensor& setup, short pNumber, double value) {
    if (setup.ParameterType(pNumber) == QLatin1String("0")) {
        // A value no list can hold reads as the accessor's "no such option" text.
        const double index = Numbers::roundHalfEven(value);
        return setup.ParameterListText(pNumber, (index >= -32768 && index <= 32767) ? short(index)
                                                                                    : short(-1));
    }
    return Numbers::shortestText(value);
}

void CorrectOutOfRangeParameters() {
    if (!gWorkspaceSetup || !gParameterDB)
        return;
    clsSensor& workspace = *gWorkspaceSetup;
    clsParameterDB& limits = *gParameterDB;

    QString report;
    report += QStringLiteral("Parameter CORRECTION(S)") + kCrLf;
    report += kCrLf;
    report += QStringLiteral("These parameters were set to new default values in the ") + kCrLf;
    report += QStringLiteral("Workspace because prior values are now out of range.") + kCrLf;
    report += kCrLf;
    report += QStringLiteral("Move Workspace to Sensor to bring sensor up to date.") + kCrLf;
    report += kCrLf;
    report += QString(43, QLatin1Char(' ')) + Module1::PadRight(QStringLiteral("Old Value"), 15) +
              Module1::PadRight(QStringLiteral("New Value"), 15) + QStringLiteral("Range") + kCrLf;

    QString lastLocation;
    bool corrected = false;
    // All judged before any is reset; a limit depends on the model alone.
    for (const OutOfRangeValue& found : OutOfRangeValues(workspace)) {
        const short n = found.pNumber;
        const double minimum = found.limits.minimum;
        const double maximum = found.limits.maximum;
        const double value = found.value;
        const double def = limits.DefValue(n);

        auto valueText = [&](double v) { return ValueText(workspace, n, v); };
        const QString minText = valueText(minimum);
        const QString maxText = valueText(maximum);
        const QString oldText = valueText(value);
        // A default the field cannot hold leaves the value as it was; the report says so.
        const ParameterStatus status = workspace.Parameter(n, def);
        const QString newText = status == ParameterStatus::Ok
                                    ? valueText(def)
                                    : QStringLiteral("not set: ") + ParameterStatusText(status);
        corrected = true;

        const QString location = workspace.ParameterLocation(n);
        if (location != lastLocation) {
            report += location + kCrLf;
            lastLocation = location;
        }
        report += QStringLiteral("   ") + cell(workspace.ParameterDescription(n), 40) +
                  cell(oldText, 15) + cell(newText, 15) + minText + QStringLiteral("-") + maxText +
                  kCrLf;
    }
    if (corrected)
        Module1::ShowBigWarning(BoxWarning, QStringLiteral("Sensor Data"), report);
}

} // namespace modValidate

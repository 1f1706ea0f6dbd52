// clsSensor: parameter descriptors, comparison of two set-ups and the text reports.
#include "sensor/clsSensor.h"

#include "platform/Numbers.h"
#include "sensor/modComboOption.h"
#include "services/Module1.h"

#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Type codes stored in ParameterDescriptor::Type. They choose how reportValueText renders a value,
// and ParameterType returns them as decimal text.
enum : short { TypeList = 0, TypeNumber = 1, TypeText = 2, TypeNone = 3 };

// parameter is both the index into the descriptor table and the number passed to Parameter() and
// modComboOption::ParameterOptionList. location is the heading the reports group rows under.
struct DescriptorRow {
    short parameter;
    short type;
    const char* location;
    const char* label;
};

// The described parameters in report order. The first eight are the system rows, present only in
// a table built for the boot-loader report.
constexpr int kSystemRows = 8;
// Row order is report order. The reports print a location heading whenever the location changes
// from one printed row to the next, so rows sharing a location must stay adjacent to appear under
// one heading.
constexpr DescriptorRow kRows[] = {
    {100, TypeNumber, "System Parameter", "Hardware Version"},
    {98, TypeNumber, "System Parameter", "Firmware Version"},
    {94, TypeList, "System Parameter", "Interface"},
    {95, TypeList, "System Parameter", "Baudrate"},
    {93, TypeNumber, "System Parameter", "Network Address"},
    {92, TypeNumber, "System Parameter", "Calibration for Distance"},
    {104, TypeNumber, "System Parameter", "Calibration for Voltage"},
    {105, TypeNumber, "System Parameter", "Calibration for Current"},
    {91, TypeList, "Wiring", "Output 1 Configuration"},
    {90, TypeList, "Wiring", "Output 2 Configuration"},
    {96, TypeList, "Wiring", "Square LED Indicator"},
    {97, TypeList, "Wiring", "Rectangle LED Indicator"},
    {99, TypeList, "Main Screen", "Sensor Model"},
    {72, TypeText, "Main Screen", "Sensor Description"},
    {31, TypeNumber, "Main Screen", "Range MIN"},
    {32, TypeNumber, "Main Screen", "Range MAX"},
    {33, TypeNumber, "Main Screen", "Low Value Endpoint"},
    {34, TypeNumber, "Main Screen", "High Value Endpoint"},
    {35, TypeNumber, "Main Screen", "Voltage Low Value"},
    {36, TypeNumber, "Main Screen", "Voltage High Value"},
    {37, TypeNumber, "Main Screen", "Current Low Value"},
    {38, TypeNumber, "Main Screen", "Current High Value"},
    {45, TypeNumber, "Main Screen", "Setpoint Switch 1"},
    {55, TypeNumber, "Main Screen", "Setpoint Switch 2"},
    {17, TypeList, "Analog Outputs", "No Sync Voltage"},
    {18, TypeList, "Analog Outputs", "No Sync Current"},
    {19, TypeList, "Analog Outputs", "Power-Up Voltage"},
    {20, TypeList, "Analog Outputs", "No Target Voltage"},
    {21, TypeList, "Analog Outputs", "Power-Up Current"},
    {22, TypeList, "Analog Outputs", "No Target Current"},
    {39, TypeNumber, "Analog Outputs", "No Target Delay"},
    {40, TypeList, "Switch Outputs/Switch 1", "No Sync"},
    {41, TypeList, "Switch Outputs/Switch 1", "Power-Up"},
    {42, TypeList, "Switch Outputs/Switch 1", "Mode"},
    {43, TypeList, "Switch Outputs/Switch 1", "Polarity"},
    {44, TypeList, "Switch Outputs/Switch 1", "No Target"},
    {46, TypeNumber, "Switch Outputs/Switch 1", "Hysterisis/Width"},
    {47, TypeNumber, "Switch Outputs/Switch 1", "On Delay"},
    {48, TypeNumber, "Switch Outputs/Switch 1", "Off Delay"},
    {49, TypeNumber, "Switch Outputs/Switch 1", "No Target Delay"},
    {50, TypeList, "Switch Outputs/Switch 2", "No Sync"},
    {51, TypeList, "Switch Outputs/Switch 2", "Power-Up"},
    {52, TypeList, "Switch Outputs/Switch 2", "Mode"},
    {53, TypeList, "Switch Outputs/Switch 2", "Polarity"},
    {54, TypeList, "Switch Outputs/Switch 2", "No Target"},
    {56, TypeNumber, "Switch Outputs/Switch 2", "Hysterisis/Width"},
    {57, TypeNumber, "Switch Outputs/Switch 2", "On Delay"},
    {58, TypeNumber, "Switch Outputs/Switch 2", "Off Delay"},
    {59, TypeNumber, "Switch Outputs/Switch 2", "No Target Delay"},
    {60, TypeList, "Measurements/General", "Measurement Activation(Master/Slave Mode)"},
    {61, TypeList, "Measurements/General", "Measurement Activation(Slave ID)"},
    {16, TypeList, "Measurements/General", "Measurement Activation(Run Mode)"},
    {62, TypeNumber, "Measurements/General", "No Sync Delay"},
    {11, TypeList, "Measurements/General", "Powersave"},
    {29, TypeNumber, "Measurements/General", "Interval"},
    {13, TypeList, "Measurements/General", "Temperature Compensation"},
    {14, TypeNumber, "Measurements/General", "Temperature Compensation Offset"},
    {7, TypeList, "Measurements/General", "Fast Reply"},
    {8, TypeList, "Measurements/General", "MR Mode"},
    {1, TypeList, "Measurements/General", "RT Tmp Cmp"},
    {2, TypeList, "Measurements/General", "Pulse Limit"},
    {3, TypeList, "Measurements/General", "Limit Max Gain"},
    {4, TypeList, "Measurements/General", "Self Heating Offset"},
    {5, TypeNumber, "Measurements/General", "RT Distance"},
    {6, TypeList, "Measurements/General", "RT Running Average"},
    {9, TypeList, "Measurements/General", "Auto Drive Control"},
    {10, TypeList, "Measurements/General", "Short Distance Mode"},
    {63, TypeList, "Measurements/Sensitivity", "Starting Gain"},
    {64, TypeList, "Measurements/Sensitivity", "Ending Limit"},
    {0, TypeList, "Measurements/Sensitivity", "Far Range Boost"},
    {65, TypeNumber, "Measurements/Sensitivity", "Ring Down"},
    {66, TypeNumber, "Measurements/Sensitivity", "Base Step"},
    {67, TypeNumber, "Measurements/Sensitivity", "Increment"},
    {30, TypeNumber, "Measurements/Sensitivity", "Pulses"},
    {23, TypeList, "Measurements/Filter Options", "Distance Limiting"},
    {24, TypeList, "Measurements/Filter Options", "Input Rejection"},
    {25, TypeList, "Measurements/Filter Options", "Averaging"},
    {26, TypeNumber, "Measurements/Filter Options/Input Rejection", "X Matches"},
    {27, TypeNumber, "Measurements/Filter Options/Input Rejection", "Y Samples"},
    {71, TypeNumber, "Measurements/Filter Options/Input Rejection", "Samples"},
    {28, TypeNumber, "Measurements/Filter Options/Averaging", "Samples"},
    {68, TypeNumber, "Measurements/Filter Options/Distance Limiting/Rate of Change", "Rate"},
    {69, TypeNumber, "Measurements/Filter Options/Distance Limiting/Slow Fast", "Shift"},
    {70, TypeNumber, "Measurements/Filter Options/Distance Limiting/Slow Fast", "Rate"},
    {12, TypeList, "ToolBar", "Teach Mode"},
};

// The description is compared as text through Description(), not as a number through Parameter().
constexpr short kDescriptionParameter = 72;
constexpr short kRunModeParameter = 16;

bool validDescriptorNumber(short pNumber) {
    return pNumber >= 0 && pNumber < clsSensor::DescriptorCount;
}

// The compare and value reports name the run modes in words of their own, which differ from
// the option list that the boot-loader report (and every dialog) uses.
QString runModeText(long long v) {
    // Any value outside 0..3 reads as "Undefined", and that includes the -1 that reportValueText
    // uses for non-finite or huge values.
    switch (v) {
    case 0:
        return QStringLiteral("Modbus Streaming");
    case 1:
        return QStringLiteral("Continuous");
    case 2:
        return QStringLiteral("Polled Run");
    case 3:
        return QStringLiteral("Polled Hold");
    default:
        return QStringLiteral("Undefined");
    }
}

} // namespace

// Builds a fresh table without touching the object. Slots not named by a row stay
// value-initialised. The first kSystemRows rows are skipped unless withSystemRows is set.
std::array<clsSensor::ParameterDescriptor, clsSensor::DescriptorCount>
clsSensor::standardDescriptors(bool withSystemRows) {
    std::array<ParameterDescriptor, DescriptorCount> table{};
    for (int i = withSystemRows ? 0 : kSystemRows; i < int(std::size(kRows)); ++i) {
        const DescriptorRow& row = kRows[i];
        table[row.parameter] = {row.type, QString::fromLatin1(row.location),
                                QString::fromLatin1(row.label)};
    }
    return table;
}

// The same rows in the same order as standardDescriptors, giving only the parameter numbers.
QList<short> clsSensor::standardReportOrder(bool withSystemRows) {
    QList<short> order;
    for (int i = withSystemRows ? 0 : kSystemRows; i < int(std::size(kRows)); ++i)
        order.append(kRows[i].parameter);
    return order;
}

// Resets both the table and the order, then refills them. Compare and the reports use only what
// this leaves. After BootLoadReport, the system rows stay included until the next rebuild without
// them.
void clsSensor::BuildParameterDescriptors(bool withSystemRows) {
    ParameterDescriptors_.fill(ParameterDescriptor{});
    CompareParrameterCollection.clear();
    for (int i = withSystemRows ? 0 : kSystemRows; i < int(std::size(kRows)); ++i) {
        const DescriptorRow& row = kRows[i];
        AddParameterDescriptor(row.parameter, row.type, QString::fromLatin1(row.location),
                               QString::fromLatin1(row.label));
    }
}

void clsSensor::AddParameterDescriptor(short pNumber, short type, const QString& location,
                                       const QString& label) {
    // The table slot is overwritten but the number is appended each time, so a number added twice
    // is compared and reported twice.
    ParameterDescriptors_[pNumber] = {type, location, label};
    CompareParrameterCollection.append(pNumber);
}

// Out-of-range numbers report TypeNone, which is "3". In-range numbers report their stored type,
// which is 0 for a slot no row filled.
QString clsSensor::ParameterType(short pNumber) const {
    if (!validDescriptorNumber(pNumber))
        return QString::number(TypeNone);
    return QString::number(ParameterDescriptors_[pNumber].Type);
}

QString clsSensor::ParameterLocation(short pNumber) const {
    if (!validDescriptorNumber(pNumber))
        return QString();
    return ParameterDescriptors_[pNumber].Location;
}

QString clsSensor::ParameterDescription(short pNumber) const {
    if (!validDescriptorNumber(pNumber))
        return QString();
    return ParameterDescriptors_[pNumber].Description;
}

QString clsSensor::ParameterListText(short pNumber, short value) const {
    const QStringList options = modComboOption::ParameterOptionList(pNumber);
    if (value < 0 || value >= options.size())
        return QStringLiteral("?????");
    return options.at(value);
}

// Numeric parameters are compared for exact equality of Parameter().
bool clsSensor::CompareParameter(short pNumber, const clsSensor& Data1,
                                 const clsSensor& Data2) const {
    if (pNumber == kDescriptionParameter)
        return Data1.Description() == Data2.Description();
    return Data1.Parameter(pNumber) == Data2.Parameter(pNumber);
}

// True when every parameter in the current order matches. An empty order, with nothing built, is
// always true.
bool clsSensor::Compare(const clsSensor& Data1, const clsSensor& Data2) const {
    for (const short n : CompareParrameterCollection)
        if (!CompareParameter(n, Data1, Data2))
            return false;
    return true;
}

QString clsSensor::reportValueText(short pNumber, const clsSensor& setup,
                                   bool runModeInWords) const {
    // Indexes the table without a range check. Callers pass members of
    // CompareParrameterCollection.
    switch (ParameterDescriptors_[pNumber].Type) {
    case TypeList: {
        // List values are rounded half to even, so 1.5 gives 2 and 2.5 also gives 2. A non-finite
        // or enormous result becomes -1, which then shows as "Invalid Value" or "Undefined".
        const double rounded = Numbers::roundHalfEven(setup.Parameter(pNumber), 0);
        const long long v = std::isfinite(rounded) && std::fabs(rounded) < 1e15
                                ? static_cast<long long>(rounded)
                                : -1;
        if (runModeInWords && pNumber == kRunModeParameter)
            return runModeText(v);
        const QStringList options = modComboOption::ParameterOptionList(pNumber);
        if (v < 0 || v >= options.size())
            return QStringLiteral("Invalid Value");
        return options.at(int(v));
    }
    case TypeNumber:
        return Numbers::shortestText(setup.Parameter(pNumber));
    // A text-type row always shows the description, whichever parameter number it carries.
    case TypeText:
        return setup.Description();
    default:
        return QStringLiteral("????");
    }
}

QString clsSensor::CompareReport(const QString& Name1, const clsSensor& Data1, const QString& Name2,
                                 const clsSensor& Data2) const {
    // The header puts Name1 at column 43, because each row is 3 blanks plus a 40-wide label. Name2
    // then starts at column 76, because value1 is padded to 33.
    QString report = QString(43, QLatin1Char(' ')) + Module1::PadRight(Name1, 33) + Name2 + kCrLf;
    bool first = true;
    QString lastLocation;
    // Only parameters that differ are listed. A location heading is printed only for locations
    // that have at least one differing parameter.
    for (const short n : CompareParrameterCollection) {
        if (CompareParameter(n, Data1, Data2))
            continue;
        const QString value1 = reportValueText(n, Data1, true);
        const QString value2 = reportValueText(n, Data2, true);
        const QString& location = ParameterDescriptors_[n].Location;
        if (first || location != lastLocation) {
            report += location + kCrLf;
            lastLocation = location;
            first = false;
        }
        report += QStringLiteral("   ") +
                  Module1::PadRight(ParameterDescriptors_[n].Description, 40) +
                  Module1::PadRight(value1, 33) + value2 + kCrLf;
    }
    return report;
}

// Lists every parameter in the current order with its value in Data1. Run mode is shown in the
// report's own words.
QString clsSensor::EqualReport(const clsSensor& Data1) const {
    QString report = QString(43, QLatin1Char(' ')) + QStringLiteral("Sensor") + kCrLf;
    bool first = true;
    QString lastLocation;
    for (const short n : CompareParrameterCollection) {
        const QString& location = ParameterDescriptors_[n].Location;
        if (first || location != lastLocation) {
            report += location + kCrLf;
            lastLocation = location;
            first = false;
        }
        report += QStringLiteral("   ") +
                  Module1::PadRight(ParameterDescriptors_[n].Description, 40) +
                  reportValueText(n, Data1, true) + kCrLf;
    }
    return report;
}

// Rebuilds the descriptors with the system rows before reporting this sensor's values. Run mode is
// shown from the option list rather than in words.
QString clsSensor::BootLoadReport() {
    BuildParameterDescriptors(true);
    QString report = QStringLiteral("Currents Sensor Parameters") + kCrLf;
    bool first = true;
    QString lastLocation;
    for (const short n : CompareParrameterCollection) {
        const QString& location = ParameterDescriptors_[n].Location;
        if (first || location != lastLocation) {
            report += location + kCrLf;
            lastLocation = location;
            first = false;
        }
        report += QStringLiteral("   ") +
                  Module1::PadRight(ParameterDescriptors_[n].Description, 40) +
                  Module1::PadRight(reportValueText(n, *this, false), 33) + kCrLf;
    }
    return report;
}

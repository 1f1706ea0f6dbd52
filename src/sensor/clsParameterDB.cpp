/*
 * Loads per-model parameter limits (minimum, maximum, default) from a text file into a table
 * indexed by parameter and model, and answers limit lookups and range checks for entry fields. The
 * file is split into tokens, taken in groups of five and validated; faulty groups are skipped and
 * listed in one error box. Lookups take the model from parameter 99 of the given set-up, or else
 * the workspace set-up, fall back to model 0's row, and convert distance and speed limits to the
 * user's unit. A failed check leaves its message in rangeError_ for the caller to show.
 */
#include "sensor/clsParameterDB.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kFileName = QStringLiteral("defaults.dat");
const QString kCaption = QStringLiteral("Limits File");
constexpr int kProblemsShown = 10;
constexpr double kDistanceFieldCounts = 65535; // a distance register, unsigned

// Without preferences, unit index 0 is used.
short distanceUnits() {
    return gPreferences ? gPreferences->IntParameter(Pref::DistanceUnits) : 0;
}

// Decimals of a number format such as "0.00" (none for "0").
int decimalsOf(const QString& format) {
    const int point = format.indexOf(QLatin1Char('.'));
    // In "0.00" the point is at index 1 of 4 characters, giving 4 - 1 - 1 = 2 decimals.
    return point < 0 ? 0 : int(format.size() - point - 1);
}

std::optional<double> entryValue(const ParameterEntry& entry) {
    return Numbers::parseDouble(entry.Text);
}

struct Token {
    QByteArray text;
    int line = 0;
};

// Commas and whitespace separate numbers, and '#' starts a comment that runs to the end of the
// line. Each token keeps the line it started on, so problems can name it.
std::vector<Token> tokenize(const QByteArray& content) {
    std::vector<Token> tokens;
    int line = 1;
    Token current;
    auto flush = [&] {
        if (!current.text.isEmpty())
            tokens.push_back(current);
        current = Token{};
    };
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '#') {
            flush();
            // Stops before the newline so that the outer loop still sees it and counts the line.
            while (i + 1 < content.size() && content[i + 1] != '\n')
                ++i;
        } else if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
                   c == '\v') {
            flush();
            if (c == '\n')
                ++line;
        } else {
            if (current.text.isEmpty())
                current.line = line;
            current.text.append(c);
        }
    }
    flush();
    return tokens;
}

QString shownToken(const QByteArray& token) {
    QString text = QString::fromLatin1(token);
    // Tokens longer than 20 characters are cut in messages, with "..." added.
    if (text.size() > 20)
        text = text.left(20) + QStringLiteral("...");
    return text;
}

} // namespace

clsParameterDB::clsParameterDB() {
    load(DefaultFilePath());
}

clsParameterDB::clsParameterDB(const QString& path) {
    load(path);
}

QString clsParameterDB::DefaultFilePath() {
    return Paths::dataFile(kFileName);
}

clsParameterDB::ParseResult clsParameterDB::ParseLimits(const QByteArray& content) {
    ParseResult result;
    const std::vector<Token> tokens = tokenize(content);
    // Only complete groups of five are parsed, and a remainder is reported below. 12 tokens give 2
    // groups with 2 tokens left over.
    const size_t whole = tokens.size() / 5 * 5;
    for (size_t first = 0; first < whole; first += 5) {
        const QString where = QStringLiteral("line %1: ").arg(tokens[first].line);
        double v[5];
        QString problem;
        // Stops at the first token that is not a number; the whole group is then skipped.
        for (int k = 0; k < 5 && problem.isEmpty(); ++k) {
            const auto number = Numbers::parseDouble(QString::fromLatin1(tokens[first + k].text));
            if (!number)
                problem = QStringLiteral("\"%1\" is not a number")
                              .arg(shownToken(tokens[first + k].text));
            else
                v[k] = *number;
        }
        if (problem.isEmpty()) {
            // Model and parameter must be whole numbers within the table, the minimum must not
            // exceed the maximum, and the default must lie between them. The group 0,5,10,2,3
            // fails because minimum 10 is above maximum 2.
            if (v[0] != std::floor(v[0]) || v[0] < 0 || v[0] >= ModelCount)
                problem = QStringLiteral("model index %1 is not one of 0 to %2")
                              .arg(Numbers::shortestText(v[0]))
                              .arg(ModelCount - 1);
            else if (v[1] != std::floor(v[1]) || v[1] < 0 || v[1] >= ParameterCount)
                problem = QStringLiteral("parameter number %1 is not one of 0 to %2")
                              .arg(Numbers::shortestText(v[1]))
                              .arg(ParameterCount - 1);
            else if (v[2] > v[3])
                problem = QStringLiteral("minimum %1 is above maximum %2")
                              .arg(Numbers::shortestText(v[2]), Numbers::shortestText(v[3]));
            else if (v[4] < v[2] || v[4] > v[3])
                problem = QStringLiteral("default %1 is outside %2 to %3")
                              .arg(Numbers::shortestText(v[4]), Numbers::shortestText(v[2]),
                                   Numbers::shortestText(v[3]));
        }
        if (!problem.isEmpty()) {
            result.problems << where + problem;
            continue;
        }
        result.groups.push_back(Group{short(v[0]), short(v[1]), v[2], v[3], v[4]});
    }
    // With 7 tokens, whole is 5, and the message names the line of token 5 and says 2 of its 5
    // numbers.
    if (whole < tokens.size())
        result.problems << QStringLiteral("line %1: the last group is cut short (%2 of its 5 "
                                          "numbers)")
                               .arg(tokens[whole].line)
                               .arg(tokens.size() - whole);
    return result;
}

void clsParameterDB::load(const QString& path) {
    // The path is stored before opening so that every error text can name it.
    filePath_ = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reportLoadProblems(file.errorString());
        return;
    }
    const QByteArray content = file.readAll();
    // A read error after a successful open is reported like a failed open.
    if (file.error() != QFileDevice::NoError) {
        reportLoadProblems(file.errorString());
        return;
    }
    const ParseResult parsed = ParseLimits(content);
    for (const Group& g : parsed.groups)
        table_[g.parameter][g.model] = Entry{g.minimum, g.maximum, g.def, true};
    loadProblems_ = parsed.problems;
    // The file counts as loaded when at least one group survived, even if others were faulty.
    fileLoaded_ = !parsed.groups.empty();
    if (!fileLoaded_ || !loadProblems_.isEmpty())
        reportLoadProblems(QString());
}

void clsParameterDB::reportLoadProblems(const QString& readError) {
    const QString crlf = QStringLiteral("\r\n");
    const QString cannotWork =
        QStringLiteral("Without it values cannot be checked against the sensor models' limits "
                       "and no model defaults can be loaded. Please reinstall the program.");
    QString text;
    if (!readError.isEmpty()) {
        // A read error replaces any earlier problem list with that single error.
        loadProblems_ = QStringList{readError};
        text = QStringLiteral("The limits file could not be read:") + crlf + filePath_ + crlf +
               QStringLiteral("(") + readError + QStringLiteral(")") + crlf + crlf + cannotWork;
    } else {
        text = (fileLoaded_ ? QStringLiteral("The limits file has faulty groups; they were "
                                             "skipped:")
                            : QStringLiteral("The limits file holds no usable limits:")) +
               crlf + filePath_;
        // At most 10 problems are listed; 13 problems show 10 lines and "... and 3 more."
        const int shown = std::min<int>(kProblemsShown, loadProblems_.size());
        for (int i = 0; i < shown; ++i)
            text += crlf + loadProblems_[i];
        if (loadProblems_.size() > shown)
            text += crlf + QStringLiteral("... and %1 more.").arg(loadProblems_.size() - shown);
        // The paragraph on what cannot work appears only when nothing usable was loaded.
        if (!fileLoaded_)
            text += crlf + crlf + cannotWork;
    }
    Module1::ShowWarning(BoxError, kCaption, text);
}

bool clsParameterDB::IsDistanceParameter(short pNumber) {
    // These parameter numbers hold distances and get unit conversion, the count cap and distance
    // formatting.
    switch (pNumber) {
    case 5:
    case 31:
    case 32:
    case 33:
    case 34:
    case 45:
    case 46:
    case 55:
    case 56:
    case 70:
    case 77:
    case 85:
        return true;
    default:
        return false;
    }
}

bool clsParameterDB::IsSpeedParameter(short pNumber) {
    return pNumber == SpeedParameter;
}

double clsParameterDB::MinValue(short pNumber, clsSensor* Override) {
    return lookUp(Limit::Min, pNumber, Override);
}

double clsParameterDB::MaxValue(short pNumber, clsSensor* Override) {
    return lookUp(Limit::Max, pNumber, Override);
}

double clsParameterDB::DefValue(short pNumber, clsSensor* Override) {
    return lookUp(Limit::Default, pNumber, Override);
}

double clsParameterDB::FileDefValue(short pNumber, clsSensor* Override) {
    return lookUp(Limit::Default, pNumber, Override, false);
}

double clsParameterDB::lookUp(Limit which, short pNumber, clsSensor* Override, bool inUserUnit) {
    const clsSensor* setup = Override ? Override : gWorkspaceSetup;
    // Parameter 99 of the set-up gives the model index, rounded half to even. Without any set-up,
    // model 0 is used.
    double model = setup ? Numbers::roundHalfEven(setup->Parameter(99)) : 0;
    // A set-up outside the model table has no row of its own; it gets model 0's.
    const short m = (model >= 0 && model < ModelCount) ? short(model) : 0;

    const Entry* found = nullptr;
    // A parameter number outside the table finds nothing, is reported, and yields 0.
    if (pNumber >= 0 && pNumber < ParameterCount) {
        if (table_[pNumber][m].valid)
            found = &table_[pNumber][m];
        else if (table_[pNumber][0].valid)
            found = &table_[pNumber][0];
    }
    double value = 0;
    if (found)
        value = which == Limit::Min   ? found->minimum
                : which == Limit::Max ? found->maximum
                                      : found->def;
    else
        reportMissing(which, pNumber);

    // FileDefValue passes inUserUnit as false and gets the file's value unconverted and unrounded.
    if (inUserUnit && (IsDistanceParameter(pNumber) || IsSpeedParameter(pNumber))) {
        const short units = distanceUnits();
        const short modelID = modModelModule::ProductID2ModelID(m);
        const double factor = gUnits ? gUnits->ConversionFactor(modelID, units)
                                     : clsUnits().ConversionFactor(modelID, units);
        value *= factor;
        if (which == Limit::Max) {
            // A maximum of 10 with factor 2.54 becomes 25.4, then 25.9, before the count cap.
            value += 0.5; // half a unit, whatever the unit
            // A distance register holds at most 65535 counts: a maximum beyond that would let
            // a value pass that the set-up then stores clamped. (The speed is a long.)
            if (!IsSpeedParameter(pNumber)) {
                if (const auto perCount = modModelModule::knownDistancePerCount(modelID))
                    value = std::min(value, kDistanceFieldCounts * *perCount * factor);
            }
        }
        // Rounding to the displayed decimals keeps the limit equal to the text the user sees. If
        // that text does not parse, the unrounded value stays.
        value = Numbers::parseDouble(FormatLimit(pNumber, value)).value_or(value);
    }
    return value;
}

void clsParameterDB::reportMissing(Limit which, short pNumber) {
    // Without the file its one error box has said everything.
    if (!fileLoaded_)
        return;
    // Parameter numbers outside the table share one extra slot. Each in-table parameter, and the
    // out-of-range group as a whole, is reported at most once per object.
    const size_t slot =
        (pNumber >= 0 && pNumber < ParameterCount) ? size_t(pNumber) : size_t(ParameterCount);
    if (reportedMissing_.test(slot))
        return;
    reportedMissing_.set(slot);
    const QString kind = which == Limit::Min   ? QStringLiteral("Min Value")
                         : which == Limit::Max ? QStringLiteral("Max Value")
                                               : QStringLiteral("Default Value");
    MessageService::plainMessageBox(
        QStringLiteral("Error getting %1 for parameter %2").arg(kind).arg(pNumber));
}

QString clsParameterDB::FormatLimit(short pNumber, double value) const {
    const short units = distanceUnits();
    const clsUnits fallback;
    // Without the global units object, a local default clsUnits supplies the format strings.
    const clsUnits& u = gUnits ? *gUnits : fallback;
    if (IsSpeedParameter(pNumber))
        return Numbers::fixedText(value, decimalsOf(u.SpeedFormatString(units)));
    if (IsDistanceParameter(pNumber))
        return Numbers::fixedText(value, decimalsOf(u.DistanceFormatString(units)));
    // Other parameters are shown as the value's shortest text.
    return Numbers::shortestText(value);
}

QString clsParameterDB::entryLabel(const ParameterEntry& entry) {
    const QString full =
        entry.Tag.isEmpty() ? entry.Caption : entry.Tag + QLatin1Char(' ') + entry.Caption;
    // Drops the last character of the label, so a caption "Range:" gives "Range". An empty label
    // stays empty.
    return full.isEmpty() ? full : full.chopped(1);
}

QString clsParameterDB::captionLabel(const ParameterEntry& entry) {
    return entry.Caption.isEmpty() ? entry.Caption : entry.Caption.chopped(1);
}

bool clsParameterDB::InRange(const ParameterEntry& Control, short pNumber) {
    return InRangeFrom(Control, pNumber, MinValue(pNumber));
}

bool clsParameterDB::InRangeFrom(const ParameterEntry& Control, short pNumber, double Minimum) {
    // The caller's minimum can only raise the table's minimum, never lower it.
    const double minimum = std::max(MinValue(pNumber), Minimum);
    const double maximum = MaxValue(pNumber);
    const auto x = entryValue(Control);
    // Empty or non-numeric text fails like an out-of-range value and gets the same message.
    if (x && minimum <= *x && *x <= maximum)
        return true;
    rangeError_ = QStringLiteral("The value of the parameter '") + entryLabel(Control) +
                  QStringLiteral("' must be inclusively between ") + FormatLimit(pNumber, minimum) +
                  QStringLiteral(" and ") + FormatLimit(pNumber, maximum) + QStringLiteral(".");
    return false;
}

bool clsParameterDB::BetweenRange(const ParameterEntry& Control, short pNumber) {
    const double minimum = MinValue(pNumber);
    const double maximum = MaxValue(pNumber);
    const auto x = entryValue(Control);
    // The comparison is strict: a value equal to either limit fails.
    if (x && minimum < *x && *x < maximum)
        return true;
    rangeError_ = QStringLiteral("The value of the parameter '") + entryLabel(Control) +
                  QStringLiteral("' must be exclusively between ") + FormatLimit(pNumber, minimum) +
                  QStringLiteral(" and ") + FormatLimit(pNumber, maximum) + QStringLiteral(".");
    return false;
}

bool clsParameterDB::GreaterThan(const ParameterEntry& Control1, const ParameterEntry& Control2) {
    const auto x1 = entryValue(Control1);
    const auto x2 = entryValue(Control2);
    // If either field is not a number, the check fails.
    if (x1 && x2 && *x1 > *x2)
        return true;
    rangeError_ = QStringLiteral("The value of the parameter '") + entryLabel(Control1) +
                  QStringLiteral("' must be greater than the parameter '") + entryLabel(Control2) +
                  QStringLiteral("'.");
    return false;
}

bool clsParameterDB::GreaterThanValue(const ParameterEntry& Control1, double Value2) {
    const auto x = entryValue(Control1);
    if (x && *x > Value2)
        return true;
    // Uses the caption alone without the tag, unlike the range checks, and shows the bound as
    // shortest text with no unit formatting.
    rangeError_ = QStringLiteral("The value of the parameter '") + captionLabel(Control1) +
                  QStringLiteral("' must be greater than '") + Numbers::shortestText(Value2) +
                  QStringLiteral("'.");
    return false;
}

bool clsParameterDB::LessThanValue(const ParameterEntry& Control1, double Value2) {
    const auto x = entryValue(Control1);
    if (x && *x < Value2)
        return true;
    rangeError_ = QStringLiteral("The value of the parameter '") + captionLabel(Control1) +
                  QStringLiteral("' must be less than '") + Numbers::shortestText(Value2) +
                  QStringLiteral("'.");
    return false;
}

// Like InRange, but the limits come from the given set-up's model rather than the workspace
// set-up.
bool clsParameterDB::InRangeFor(const ParameterEntry& Control, short pNumber, clsSensor* Override) {
    const double minimum = MinValue(pNumber, Override);
    const double maximum = MaxValue(pNumber, Override);
    const auto x = entryValue(Control);
    if (x && minimum <= *x && *x <= maximum)
        return true;
    rangeError_ = QStringLiteral("The value of the parameter '") + entryLabel(Control) +
                  QStringLiteral("' must be inclusively between ") + FormatLimit(pNumber, minimum) +
                  QStringLiteral(" and ") + FormatLimit(pNumber, maximum) + QStringLiteral(".");
    return false;
}

#include "platform/Numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace Numbers {

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    // Values like 2.675 * 100 land a hair off the half: take the decimal text's view of the
    // tie so that typed halves round the way the user sees them.
    // The tolerance is a few units in the last place, and never so wide that a whole number
    // or a clear fraction of a large value passes for a half.
    const double nearest = std::nearbyint(scaled); // default rounding mode: half to even
    const double diff = std::fabs(scaled - std::trunc(scaled));
    const double tolerance = std::min(
        64 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(scaled)), 1e-6);
    if (std::fabs(diff - 0.5) < tolerance) {
        const double lower = std::floor(scaled);
        const double upper = lower + 1.0;
        scaled = (std::fmod(lower, 2.0) == 0.0) ? lower : upper;
    } else {
        scaled = nearest;
    }
    double result = scaled / scale;
    if (result == 0.0)
        result = 0.0; // no negative zero
    return result;
}

QString shortestText(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    QString text = QString::number(value, 'g', 15);
    // Qt writes exponents as e-07 / e+20; the files carry "E" as the system wrote them.
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString fixedText(double value, int decimals) {
    double r = roundHalfEven(value, decimals);
    QString text = QString::number(r, 'f', decimals);
    if (text.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (QChar c : text.mid(1))
            if (c != QLatin1Char('0') && c != QLatin1Char('.'))
                allZero = false;
        if (allZero)
            text.remove(0, 1);
    }
    return text;
}

std::optional<double> parseDouble(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Reject things QLocale::C would take that a field engineer would not type.
    for (QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('+') || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int64_t> parseInteger(const QString& text, int64_t minValue, int64_t maxValue) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int start = (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) ? 1 : 0;
    if (start == t.size())
        return std::nullopt;
    for (int i = start; i < t.size(); ++i)
        if (!t[i].isDigit())
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < minValue || v > maxValue)
        return std::nullopt;
    return v;
}

double leadingValue(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\t'));
    int i = 0;
    const int n = t.size();
    QString num;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        num += t[i++];
    bool digits = false, point = false;
    while (i < n && (t[i].isDigit() || (!point && t[i] == QLatin1Char('.')))) {
        if (t[i] == QLatin1Char('.'))
            point = true;
        else
            digits = true;
        num += t[i++];
    }
    if (!digits)
        return 0.0;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+')))
            exp += t[j++];
        bool expDigits = false;
        while (j < n && t[j].isDigit()) {
            exp += t[j++];
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(num, &ok);
    return ok ? v : 0.0;
}

template <typename T> static std::optional<T> toIntegral(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = roundHalfEven(value, 0);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}

std::optional<int16_t> toInt16(double value) {
    return toIntegral<int16_t>(value);
}
std::optional<uint16_t> toUInt16(double value) {
    return toIntegral<uint16_t>(value);
}
std::optional<int32_t> toInt32(double value) {
    return toIntegral<int32_t>(value);
}

} // namespace Numbers

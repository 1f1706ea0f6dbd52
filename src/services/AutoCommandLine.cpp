/*
 * Turns the "AUTO" command line into checked connection settings and stores them in the
 * preferences. parse first checks the prefix and rejects control characters. It then picks the
 * form from the characters after "AUTO", cuts the rest into three fields with splitFields, and
 * checks each field with number or IsDottedIPv4. The first check that fails returns a line that
 * holds only its reason. applyTo writes the checked values of a COM or IP line, and writes nothing
 * for the None form.
 */
#include "services/AutoCommandLine.h"

#include "platform/Numbers.h"
#include "services/clsTollvaneINI.h"

#include <QStringList>

namespace {

// A rejected line keeps the form None, so isConnectRequest is false and applyTo changes nothing;
// only the reason is filled in.
AutoCommandLine ignored(const QString& reason) {
    AutoCommandLine line;
    line.ignoredBecause = reason;
    return line;
}

// Splits at the first comma, then the rest at its first comma; the third field keeps any
// further commas. False when there are fewer than two commas.
bool splitFields(const QString& text, QString& f1, QString& f2, QString& f3) {
    const qsizetype first = text.indexOf(QLatin1Char(','));
    if (first < 0)
        return false;
    const qsizetype second = text.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return false;
    // Example: "5,3,2,1" gives f1 "5", f2 "3" and f3 "2,1"; the blanks inside each field are kept.
    f1 = text.left(first);
    f2 = text.mid(first + 1, second - first - 1);
    f3 = text.mid(second + 1);
    return true;
}

// Gives the field as a short in minValue..maxValue, or nullopt when it is empty, holds anything
// but digits, or falls outside the range (checked by Numbers::parseInteger with the same bounds).
// Example: " 12 " gives 12, while "+5", "1.0" and "-3" give nullopt.
std::optional<short> number(const QString& field, int minValue, int maxValue) {
    // Digits only (blanks around them allowed): a sign, a point or an exponent is not a
    // setting anyone types on purpose.
    const QString t = field.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const auto v = Numbers::parseInteger(t, minValue, maxValue);
    if (!v)
        return std::nullopt;
    return static_cast<short>(*v);
}

} // namespace

bool IsDottedIPv4(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        // At most three digits, so toInt cannot overflow here; only the upper bound needs a test.
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

// The None form, and any value the switch does not list, gives an empty text.
QString AutoCommandLine::modeText() const {
    switch (form) {
    case Form::Com:
        return QStringLiteral("COM");
    case Form::Ip:
        return QStringLiteral("IP");
    case Form::None:
        break;
    }
    return QString();
}

// A line without the exact-case prefix gives a default line with an empty reason: it is no request
// at all, not an ignored one.
AutoCommandLine AutoCommandLine::parse(const QString& commandLine) {
    if (!commandLine.startsWith(QLatin1String("AUTO")))
        return AutoCommandLine();
    // The whole line is scanned, prefix included, before any field is looked at.
    for (QChar c : commandLine) {
        if (c.category() == QChar::Other_Control)
            return ignored(QStringLiteral("it holds control characters"));
    }

    AutoCommandLine line;
    QString rest;
    if (commandLine.mid(5, 3) == QLatin1String("COM")) {
        line.form = Form::Com;
        rest = commandLine.mid(8).trimmed();
    } else if (commandLine.mid(5, 2) == QLatin1String("IP")) {
        line.form = Form::Ip;
        rest = commandLine.mid(7).trimmed();
    } else {
        return ignored(QStringLiteral("\"COM\" or \"IP\" must follow \"AUTO\""));
    }
    if (!splitFields(rest, line.field1, line.field2, line.field3))
        return ignored(QStringLiteral("it needs three fields separated by commas"));

    // The network address is checked the same way for both forms, before any form-specific field.
    const auto address = number(line.field1, 1, 247);
    if (!address)
        return ignored(QStringLiteral("the network address must be a whole number 1 to 247"));
    line.netAddress = *address;

    if (line.form == Form::Com) {
        const auto port = number(line.field2, 1, 255);
        if (!port)
            return ignored(QStringLiteral("the COM port must be a whole number 1 to 255"));
        // 0 to 4 are exactly the indexes Module1::BaudIndexToRate maps to a rate of its table.
        const auto baud = number(line.field3, 0, 4);
        if (!baud)
            return ignored(QStringLiteral("the baud rate index must be a whole number 0 to 4"));
        line.comPort = *port;
        line.baudIndex = *baud;
    } else {
        if (!IsDottedIPv4(line.field2))
            return ignored(QStringLiteral("\"%1\" is not an IP address").arg(line.field2));
        // The connection dialog's port entry holds four digits: a port it cannot show is not
        // stored.
        const auto port = number(line.field3, 1, 9999);
        if (!port)
            return ignored(QStringLiteral("the TCP port must be a whole number 1 to 9999"));
        // Stored trimmed; IsDottedIPv4 trimmed its own copy for the test only.
        line.ipAddress = line.field2.trimmed();
        line.ipPort = *port;
    }
    return line;
}

// Only the keys of the line's own form are written, so the other form's stored settings stay as
// they were.
void AutoCommandLine::applyTo(clsTollvaneINI& p) const {
    if (form == Form::Com) {
        p.BoolParameter(Pref::CommunicationsUseIP, false);
        p.IntParameter(Pref::CommunicationsCommPort, comPort);
        p.IntParameter(Pref::CommunicationsBaudrate, baudIndex);
        p.IntParameter(Pref::CommunicationsNetAddress, netAddress);
    } else if (form == Form::Ip) {
        p.BoolParameter(Pref::CommunicationsUseIP, true);
        p.IntParameter(Pref::CommunicationsNetAddress, netAddress);
        p.IntParameter(Pref::CommunicationsIPPort, ipPort);
        p.StrParameter(Pref::CommunicationsIPAddress, ipAddress);
    }
}

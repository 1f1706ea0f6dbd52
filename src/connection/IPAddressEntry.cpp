#include "connection/IPAddressEntry.h"

#include "platform/Geometry.h"
#include "ui/Colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

using Geometry::twipsToPixels;

// A field that takes digits only, at most `digits` of them, with a value up to `max`; a key
// that would break either is refused as it is typed.
class DigitFieldValidator : public QValidator {
public:
    DigitFieldValidator(int digits, int max, QObject* parent)
        : QValidator(parent), m_digits(digits), m_max(max) {}

    State validate(QString& input, int&) const override {
        if (input.isEmpty())
            return Intermediate;
        if (input.size() > m_digits)
            return Invalid;
        int value = 0;
        for (QChar c : input) {
            if (!IPAddressEntry::IsDigitChar(c))
                return Invalid;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value <= m_max ? Acceptable : Invalid;
    }

private:
    int m_digits;
    int m_max;
};

// The number in the leading digits of a DigitsOnly text (fields hold digits only; this keeps a
// stray character from turning the value into 0), capped at `max`.
int leadingNumber(const QString& digits, int max) {
    int value = 0;
    for (QChar c : digits) {
        if (!IPAddressEntry::IsDigitChar(c))
            break;
        value = std::min(max, value * 10 + (c.unicode() - u'0'));
    }
    return value;
}

constexpr long kFrameBackColor = 0x00D8E9EC;
const long kButtonFace = long(Colors::systemColorCode(Colors::ButtonFace));

QLineEdit* makeField(QWidget* parent, const QString& name, int leftTwips, int topTwips,
                     int widthTwips, int digits, int max) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(digits);
    field->setValidator(new DigitFieldValidator(digits, max, field));
    field->setAlignment(Qt::AlignRight);
    field->setGeometry(twipsToPixels(leftTwips), twipsToPixels(topTwips), twipsToPixels(widthTwips),
                       twipsToPixels(285));
    return field;
}

} // namespace

IPAddressEntry::IPAddressEntry(QWidget* parent)
    : QGroupBox(QStringLiteral("IP Configuration"), parent), m_BackColor(kButtonFace),
      m_ForeColor(kButtonFace) {
    setObjectName(QStringLiteral("ipAddress"));
    m_Font = parent ? parent->font() : QWidget::font();
    // The frame keeps its own colour whatever BackColor records.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colors::fromColorRef(kFrameBackColor));
    setPalette(pal);

    auto* label2 = new QLabel(QStringLiteral("IP Address:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->move(twipsToPixels(120), twipsToPixels(360));
    auto* label3 = new QLabel(QStringLiteral("TCP/IP Port:"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->move(twipsToPixels(120), twipsToPixels(720));

    const int octetLeft[4] = {1080, 1560, 2040, 2520};
    for (int i = 0; i < 4; ++i)
        m_fields[i] = makeField(this, QStringLiteral("SftMask1(%1)").arg(i), octetLeft[i], 360, 375,
                                kOctetDigits, kOctetMax);
    m_fields[4] =
        makeField(this, QStringLiteral("SftMask1(4)"), 1080, 720, 615, kPortDigits, kPortMax);

    // The control always takes the size of its frame.
    setFixedSize(twipsToPixels(3255), twipsToPixels(1215));
}

// --- recorded properties ---

void IPAddressEntry::BackColor(long color) {
    m_BackColor = color;
    markChanged();
}

void IPAddressEntry::ForeColor(long color) {
    m_ForeColor = color;
    markChanged();
}

void IPAddressEntry::Enabled(bool value) {
    m_Enabled = value;
    markChanged();
}

void IPAddressEntry::Font(const QFont& font) {
    m_Font = font;
    markChanged();
}

void IPAddressEntry::BackStyle(short value) {
    m_BackStyle = value;
    markChanged();
}

void IPAddressEntry::BorderStyle(short value) {
    m_BorderStyle = value;
    markChanged();
}

void IPAddressEntry::ReadProperties(const QVariantMap& store) {
    m_BackColor = store.value(QStringLiteral("BackColor"), qlonglong(kButtonFace)).toLongLong();
    m_ForeColor = store.value(QStringLiteral("ForeColor"), qlonglong(kButtonFace)).toLongLong();
    m_Enabled = store.value(QStringLiteral("Enabled"), false).toBool();
    const QVariant font = store.value(QStringLiteral("Font"));
    if (font.canConvert<QFont>())
        m_Font = font.value<QFont>();
    m_BackStyle = short(store.value(QStringLiteral("BackStyle"), 0).toInt());
    m_BorderStyle = short(store.value(QStringLiteral("BorderStyle"), 0).toInt());
    m_PropertiesChanged = false;
}

QVariantMap IPAddressEntry::WriteProperties() {
    m_PropertiesChanged = false;
    return {{QStringLiteral("BackColor"), qlonglong(m_BackColor)},
            {QStringLiteral("ForeColor"), qlonglong(m_ForeColor)},
            {QStringLiteral("Enabled"), m_Enabled},
            {QStringLiteral("Font"), m_Font},
            {QStringLiteral("BackStyle"), int(m_BackStyle)},
            {QStringLiteral("BorderStyle"), int(m_BorderStyle)}};
}

// --- address and port ---

QLineEdit* IPAddressEntry::octetField(int index) const {
    return index >= 0 && index < 4 ? m_fields[index] : nullptr;
}

QString IPAddressEntry::IPAddressFull() {
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        QString text = m_fields[i]->text();
        TrimLeadingSpaces(text);
        if (!ParseOctet(text, m_OctetValues[i]))
            return {};
        parts << QString::number(m_OctetValues[i]);
    }
    return parts.join(u'.');
}

void IPAddressEntry::IPAddressFull(const QString& text) {
    const bool valid = IsValidIP(text);
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(valid ? QString::number(m_OctetValues[i]) : QString());
}

uint8_t IPAddressEntry::ipAddress(short index) const {
    if (index < 0 || index > 3)
        return 0;
    return uint8_t(leadingNumber(DigitsOnly(m_fields[index]->text()), kOctetMax));
}

void IPAddressEntry::ipAddress(short index, uint8_t value) {
    if (index >= 0 && index <= 3)
        m_fields[index]->setText(QString::number(value));
}

short IPAddressEntry::TCIPPort() const {
    return short(leadingNumber(DigitsOnly(m_fields[4]->text()), kPortMax));
}

void IPAddressEntry::TCIPPort(short value) {
    if (value >= 0 && value <= kPortMax)
        m_fields[4]->setText(QString::number(value));
}

bool IPAddressEntry::IsValidIP(const QString& text) {
    QString rest = text;
    m_OctetValues = {0, 0, 0, 0};
    TrimLeadingSpaces(rest);
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !SkipDot(rest))
            return false;
        if (!ParseOctet(rest, m_OctetValues[i]))
            return false;
    }
    return true;
}

// --- text steps ---

void IPAddressEntry::TrimLeadingSpaces(QString& text) {
    qsizetype n = 0;
    while (n < text.size() && text[n].unicode() <= u' ')
        ++n;
    text.remove(0, n);
}

bool IPAddressEntry::ParseOctet(QString& text, uint8_t& octet) {
    octet = 0;
    int value = 0;
    int digits = 0;
    while (digits < 4 && !text.isEmpty() && IsDigitChar(text[0])) {
        value = value * 10 + (text[0].unicode() - u'0');
        text.remove(0, 1);
        ++digits;
    }
    if (digits == 0 || digits == 4 || value > kOctetMax)
        return false;
    octet = uint8_t(value);
    return true;
}

bool IPAddressEntry::SkipDot(QString& text) {
    if (!text.startsWith(u'.'))
        return false;
    text.remove(0, 1);
    return true;
}

QString IPAddressEntry::DigitsOnly(const QString& text) {
    QString rest = text.trimmed();
    qsizetype n = 0;
    while (n < rest.size() && !IsDigitChar(rest[n]))
        ++n;
    rest.remove(0, n);
    return rest.isEmpty() ? QStringLiteral("0") : rest;
}

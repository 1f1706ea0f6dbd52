#include "connection/IPAddressEntry.h"

#include "platform/Geometry.h"
#include "ui/Colors.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <algorithm>

// A field of the entry. A click selects the field's text, as arriving by Tab does, so digits
// typed after it replace the text instead of going in beside it; a drag still selects part of
// it. An octet field hands its keys and focus to the entry first, and every text that arrives in
// one piece (a paste by keys, menu or middle button, a drop, an input method's commit) to the
// entry as it is, so an address is never worked out from the field's text afterwards.
class EntryField : public QLineEdit {
public:
    EntryField(IPAddressEntry* entry, int index)
        : QLineEdit(entry), m_entry(entry), m_index(index) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (isOctet() && e->matches(QKeySequence::Paste)) {
            // Ctrl+Shift+Insert is a paste only in the KDE key scheme, and there of the selection.
            const bool selection = e->key() == Qt::Key_Insert &&
                                   e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            pasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
            e->accept();
            return;
        }
        if (isOctet() && m_entry->octetKey(m_index, e))
            return;
        const bool digits = IPAddressEntry::isTypedDigits(e);
        const QString wanted =
            digits ? IPAddressEntry::textAfterTyping(this, e->text()) : QString();
        QLineEdit::keyPressEvent(e);
        if (digits && text() != wanted)
            m_entry->refuseKey();
    }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        if (isOctet())
            m_entry->fieldChosen();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (isOctet())
            m_entry->fieldChosen();
        QLineEdit::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (isOctet() && e->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
            // The selection goes in where the press put the cursor, not over the field's own.
            deselect();
            pasteFrom(QClipboard::Selection);
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && !hasSelectedText())
            selectAll();
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        if (isOctet()) {
            // The menu's Paste pastes as the keys do.
            for (QAction* action : menu->actions()) {
                if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
                    disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
                    connect(action, &QAction::triggered, this,
                            [this] { pasteFrom(QClipboard::Clipboard); });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }
    void dropEvent(QDropEvent* e) override {
        const QString dropped = e->mimeData()->text();
        if (!isOctet() || e->source() == this || dropped.isNull()) {
            QLineEdit::dropEvent(e);
            return;
        }
        deselect();
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        QDragLeaveEvent over; // takes away the drop cursor
        QLineEdit::dragLeaveEvent(&over);
        if (m_entry->octetArrived(m_index, dropped))
            e->acceptProposedAction();
        else
            e->ignore(); // a moving source keeps its text
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        const QString committed = e->commitString();
        if (!isOctet() || !committed.contains(u'.') || !e->preeditString().isEmpty() ||
            e->replacementLength() != 0) {
            QLineEdit::inputMethodEvent(e);
            return;
        }
        // The field ends any composition first; the committed text then arrives as pasted.
        QInputMethodEvent ended;
        QLineEdit::inputMethodEvent(&ended);
        m_entry->octetArrived(m_index, committed);
        e->accept();
    }

private:
    bool isOctet() const { return m_index < 4; }
    void pasteFrom(QClipboard::Mode mode) {
        m_entry->octetArrived(m_index, QGuiApplication::clipboard()->text(mode));
    }

    IPAddressEntry* m_entry;
    int m_index;
};

namespace {

using Geometry::twipsToPixels;

bool isPlainDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), IPAddressEntry::IsDigitChar);
}

// An octet: one to three digits, 0 to 255.
bool isOctet(const QString& text) {
    return !text.isEmpty() && text.size() <= IPAddressEntry::kOctetDigits && isPlainDigits(text) &&
           text.toInt() <= IPAddressEntry::kOctetMax;
}

// Four octets joined by dots with nothing else but blanks around them.
bool isWholeAddress(const QString& text) {
    const QStringList parts = text.trimmed().split(u'.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), isOctet);
}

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

void placeField(QLineEdit* field, const QString& name, int leftTwips, int topTwips,
                int widthTwips) {
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight);
    field->setGeometry(twipsToPixels(leftTwips), twipsToPixels(topTwips), twipsToPixels(widthTwips),
                       twipsToPixels(285));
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
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = new EntryField(this, i);
        placeField(field, QStringLiteral("SftMask1(%1)").arg(i), octetLeft[i], 360, 375);
        field->setMaxLength(kOctetDigits);
        field->setValidator(new DigitFieldValidator(kOctetDigits, kOctetMax, field));
        m_fields[i] = field;
    }
    m_fields[4] = new EntryField(this, 4);
    placeField(m_fields[4], QStringLiteral("SftMask1(4)"), 1080, 720, 615);
    m_fields[4]->setMaxLength(kPortDigits);
    m_fields[4]->setValidator(new DigitFieldValidator(kPortDigits, kPortMax, m_fields[4]));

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

// --- typing in the octet fields ---

bool IPAddressEntry::isTypedDigits(const QKeyEvent* e, bool dots) {
    const QString text = e->text();
    return !text.isEmpty() &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
           std::all_of(text.begin(), text.end(),
                       [dots](QChar c) { return IsDigitChar(c) || (dots && c == u'.'); });
}

QString IPAddressEntry::textAfterTyping(const QLineEdit* field, const QString& typed) {
    QString text = field->text();
    if (field->hasSelectedText())
        return text.replace(field->selectionStart(), field->selectedText().size(), typed);
    return text.insert(field->cursorPosition(), typed);
}

void IPAddressEntry::refuseKey() {
    QApplication::beep();
    emit keyRefused();
}

bool IPAddressEntry::octetKey(int index, QKeyEvent* e) {
    const QString text = e->text();
    if (isTypedDigits(e, true)) {
        // Several characters in one key event (key compression, a typing tool) are typed one by
        // one, each into the field that has the focus by then.
        int at = index;
        for (QChar c : text) {
            typeChar(at, c);
            const auto it = std::find(m_fields.begin(), m_fields.begin() + 4, focusWidget());
            if (it != m_fields.begin() + 4)
                at = int(it - m_fields.begin());
        }
        e->accept();
        return true;
    }
    // Any other key ends the address being typed.
    m_typedFrom = -1;
    m_enteredFull = -1;
    QLineEdit* field = m_fields[index];
    if (e->key() == Qt::Key_Backspace && index > 0 && field->cursorPosition() == 0 &&
        !field->hasSelectedText()) {
        moveTo(index - 1, false);
        e->accept();
        return true;
    }
    return false;
}

void IPAddressEntry::typeChar(int index, QChar c) {
    if (m_typedFrom < 0)
        m_typedFrom = index;
    if (c == u'.') {
        typeDot(index);
        return;
    }
    m_enteredFull = -1;
    QLineEdit* field = m_fields[index];
    const QString wanted = textAfterTyping(field, QString(c));
    field->insert(QString(c)); // the validator refuses a digit too many or a value above 255
    if (field->text() != wanted) {
        refuseKey();
        return;
    }
    if (index < 3 && field->text().size() == kOctetDigits &&
        field->cursorPosition() == kOctetDigits) {
        moveTo(index + 1, true);
        m_enteredFull = index + 1;
    }
}

void IPAddressEntry::typeDot(int index) {
    if (m_enteredFull == index) {
        // The field before was full and the focus already moved on: this dot only ends it.
        m_enteredFull = -1;
        return;
    }
    m_enteredFull = -1;
    if (m_fields[index]->text().isEmpty())
        return; // no octet to end yet
    if (index < 3) {
        moveTo(index + 1, true);
        return;
    }
    // A dot in the last field while the address was begun in a later field than the first: it is
    // a whole address, so what was typed so far moves to the first fields and the rest follows.
    if (m_typedFrom <= 0)
        return;
    const int count = 4 - m_typedFrom;
    QStringList typed;
    for (int i = m_typedFrom; i < 4; ++i)
        typed << m_fields[i]->text();
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(i < count ? typed[i] : QString());
    m_typedFrom = 0;
    moveTo(count, true);
}

bool IPAddressEntry::octetArrived(int index, const QString& arrived) {
    m_typedFrom = -1;
    m_enteredFull = -1;
    QLineEdit* field = m_fields[index];
    const QString text = textAfterTyping(field, arrived);
    if (!arrived.contains(u'.')) {
        // Digits alone go in as typed ones do, or not at all.
        if (!text.isEmpty() && !isOctet(text)) {
            refuseKey();
            return false;
        }
        field->insert(arrived);
        return true;
    }
    if (isWholeAddress(arrived) || isWholeAddress(text)) {
        IPAddressFull(isWholeAddress(arrived) ? arrived : text);
        moveTo(3, false);
        return true;
    }
    // Part of an address from this field on ("168.0" into the second field, "10." into the
    // first): each group into its field, a closing dot moves on.
    QStringList groups = text.trimmed().split(u'.');
    const bool closingDot = groups.size() > 1 && groups.last().isEmpty();
    if (closingDot)
        groups.removeLast();
    if (index + groups.size() > 4 || !std::all_of(groups.begin(), groups.end(), isOctet)) {
        refuseKey();
        return false;
    }
    for (qsizetype g = 0; g < groups.size(); ++g)
        m_fields[index + g]->setText(groups[g]);
    const int last = index + int(groups.size()) - 1;
    if (closingDot && last < 3)
        moveTo(last + 1, true);
    else
        moveTo(last, false);
    return true;
}

void IPAddressEntry::moveTo(int index, bool selectAll) {
    QLineEdit* field = m_fields[index];
    m_moving = true;
    field->setFocus(Qt::OtherFocusReason);
    m_moving = false;
    if (selectAll)
        field->selectAll();
    else
        field->end(false);
}

void IPAddressEntry::fieldChosen() {
    // A field the user chose (a click, Tab) starts afresh.
    if (!m_moving) {
        m_typedFrom = -1;
        m_enteredFull = -1;
    }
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

/*
 * A captioned line edit whose mask string chooses a validator: a decimal layout, an integer with
 * an optional range, or none for plain text. Its inner MaskedLineEdit hands every key to the
 * owner's KeyDown and KeyPress signals before normal editing. It also turns Enter into Tab when
 * asked, and makes Esc undo all edits. The edit's background switches between two stored colour
 * codes as the focus comes and goes.
 */
#include "ui/MaskedEdit.h"

#include "platform/Numbers.h"
#include "ui/Colors.h"
#include "ui/MSendInput.h"
#include "ui/VirtualKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace {

// The rules of one mask.
struct MaskRule {
    enum Kind { Text, Decimal, Integer } kind = Text;
    int intDigits = 0;
    int decDigits = 0;
    bool negative = false;
    int maxChars = 0;
    std::optional<long long> min;
    std::optional<long long> max;
};

// Examples: "$-5.2" is Decimal, negative allowed, 5 integer and 2 decimal digits. "$3" allows 3
// integer digits and no decimals. "$I4(10,-5)" is Integer with 4 characters and range -5..10 after
// the swap, so negatives are allowed. "$i4" has no range and no minus sign. Anything else is Text,
// with no validator.
MaskRule parseMask(const QString& mask) {
    MaskRule r;
    static const QRegularExpression decimal(QStringLiteral("^\\$(-)?(\\d+)(?:\\.(\\d+))?$"));
    static const QRegularExpression integer(
        QStringLiteral("^\\$I(\\d+)(?:\\(\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*\\))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString m = mask.trimmed();
    if (auto d = decimal.match(m); d.hasMatch()) {
        r.kind = MaskRule::Decimal;
        r.negative = d.capturedLength(1) > 0;
        r.intDigits = d.captured(2).toInt();
        r.decDigits = d.capturedLength(3) > 0 ? d.captured(3).toInt() : 0;
    } else if (auto i = integer.match(m); i.hasMatch()) {
        r.kind = MaskRule::Integer;
        r.maxChars = i.captured(1).toInt();
        if (i.capturedLength(2) > 0) {
            r.min = i.captured(2).toLongLong();
            r.max = i.captured(3).toLongLong();
            if (*r.min > *r.max)
                std::swap(*r.min, *r.max);
        }
        r.negative = r.min && *r.min < 0;
    }
    return r;
}

class MaskValidator : public QValidator {
public:
    MaskValidator(const MaskRule& rule, QObject* parent) : QValidator(parent), rule_(rule) {}

    State validate(QString& input, int&) const override {
        return rule_.kind == MaskRule::Decimal ? validateDecimal(input) : validateInteger(input);
    }

private:
    MaskRule rule_;

    // With "$-5.2": "-" and "." are Intermediate, having no digits yet. "12.3" is Acceptable.
    // "1.234" is Invalid because it has 3 decimals, and "123456" is Invalid because it has 6
    // integer digits. With no decimal digits in the mask, any "." is Invalid.
    State validateDecimal(const QString& s) const {
        static const QRegularExpression re(QStringLiteral("^(-)?(\\d*)(\\.(\\d*))?$"));
        const auto m = re.match(s);
        if (!m.hasMatch())
            return Invalid;
        if (m.capturedLength(1) > 0 && !rule_.negative)
            return Invalid;
        if (m.capturedLength(2) > rule_.intDigits)
            return Invalid;
        if (m.capturedLength(3) > 0 &&
            (rule_.decDigits == 0 || m.capturedLength(4) > rule_.decDigits))
            return Invalid;
        return m.capturedLength(2) + m.capturedLength(4) > 0 ? Acceptable : Intermediate;
    }

    State validateInteger(const QString& s) const {
        static const QRegularExpression re(QStringLiteral("^(-)?(\\d*)$"));
        const auto m = re.match(s);
        if (!m.hasMatch())
            return Invalid;
        const bool minus = m.capturedLength(1) > 0;
        if (minus && !rule_.negative)
            return Invalid;
        // The limit counts the minus sign: with "$I3(-99,99)", "-99" fits and "-100" does not.
        if (rule_.maxChars > 0 && s.size() > rule_.maxChars)
            return Invalid;
        if (m.capturedLength(2) == 0)
            return Intermediate;
        bool ok = false;
        // A number too large for long long fails to convert and is Invalid.
        const long long v = s.toLongLong(&ok);
        if (!ok)
            return Invalid;
        // More digits move a positive value up and a negative one down.
        if (rule_.max && v > *rule_.max)
            return Invalid;
        // With range 10..99, "5" is Intermediate because another digit can reach 10, while "100"
        // is Invalid. A negative value below the minimum is Invalid, since more digits only lower
        // it.
        if (rule_.min && v < *rule_.min)
            return minus ? Invalid : Intermediate;
        return Acceptable;
    }
};

int shiftState(Qt::KeyboardModifiers m) {
    // Bits are 1 for Shift, 2 for Ctrl and 4 for Alt.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

// The inner line edit: sees every key first and hands it to the box's handlers.
class MaskedLineEdit : public QLineEdit {
public:
    MaskedLineEdit(MaskedEdit* owner) : QLineEdit(owner), owner_(owner) {}
    // The owner is being destroyed: the focus loss its base class sends on the way must not
    // reach it.
    void detach() { owner_ = nullptr; }

protected:
    bool event(QEvent* e) override {
        if (!owner_)
            return QLineEdit::event(e);
        // Tab and Shift+Tab never reach keyPressEvent; the handlers see them here.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // A plain Tab or Shift+Tab is reported as KeyDown with VK_TAB and KeyPress with 9. It
            // then reaches QLineEdit::event, which moves the focus.
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                int code = VirtualKeys::VK_TAB;
                Q_EMIT owner_->KeyDown(code, shiftState(k->modifiers()));
                int ascii = code == 0 ? 0 : 9;
                if (ascii)
                    Q_EMIT owner_->KeyPress(ascii);
                if (ascii == 0) {
                    k->accept();
                    return true;
                }
            }
        }
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (!owner_) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        // Keys with no virtual-key code raise no KeyDown.
        int code = VirtualKeys::fromQtKey(e->key());
        if (code) {
            Q_EMIT owner_->KeyDown(code, shiftState(e->modifiers()));
            if (code == 0) {
                e->accept();
                return;
            }
        }
        int ascii = 0;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            ascii = 13;
        else if (e->key() == Qt::Key_Escape)
            ascii = 27;
        else if (e->key() == Qt::Key_Backspace)
            ascii = 8;
        else if (!e->text().isEmpty())
            ascii = e->text().at(0).unicode();
        // A key without a character, such as an arrow, skips KeyPress and gets normal editing.
        if (ascii == 0) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        const int original = ascii;
        // KeyPress runs before any editing; an ascii of 0 afterwards swallows the key.
        Q_EMIT owner_->KeyPress(ascii);
        if (ascii == 0) {
            e->accept();
            return;
        }
        if (ascii == 13) {
            if (!owner_->EnterAsTab()) {
                QLineEdit::keyPressEvent(e);
                return;
            }
            e->accept();
            // The Tab is posted, not sent, so it arrives after this handler returns. It then goes
            // to the focus widget through the same KeyDown and KeyPress path as a typed Tab.
            MSendInput::SendKeySequence(QStringLiteral("{Tab}"));
            return;
        }
        if (ascii == 27) {
            // Esc undoes the edits and stays in the box (a dialog must not close on it).
            owner_->UndoAll();
            e->accept();
            return;
        }
        // When ascii no longer matches the key's own character after KeyPress, the edit gets a
        // substitute event. For example, 8 becomes a Backspace with no text, and any other value
        // becomes that character typed.
        if (ascii != original) {
            const QString text =
                ascii == 8 ? QString() : QString(QChar(static_cast<char16_t>(ascii)));
            QKeyEvent replaced(e->type(), ascii == 8 ? Qt::Key_Backspace : 0, e->modifiers(), text);
            QLineEdit::keyPressEvent(&replaced);
            e->setAccepted(replaced.isAccepted());
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override {
        // The base handler runs first; colours and signals follow only while attached to an owner.
        QLineEdit::focusInEvent(e);
        if (!owner_)
            return;
        owner_->applyColors(true);
        Q_EMIT owner_->GotFocus();
    }

    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        if (!owner_)
            return;
        owner_->applyColors(false);
        Q_EMIT owner_->LostFocus();
    }

private:
    MaskedEdit* owner_;
};

// Both colours start as the window-background system code, so focus changes nothing visible until
// setBackColorFocus is called. Text changes are passed on as Change.
MaskedEdit::MaskedEdit(QWidget* parent)
    : CaptionedField(CaptionPlacement::Left, parent), edit_(new MaskedLineEdit(this)),
      backColor_(Colors::systemColorCode(Colors::WindowBackground)),
      backColorFocus_(Colors::systemColorCode(Colors::WindowBackground)) {
    edit_->setObjectName(QStringLiteral("Edit"));
    setField(edit_);
    setFocusPolicy(Qt::StrongFocus);
    connect(edit_, &QLineEdit::textChanged, this, [this] { Q_EMIT Change(); });
    applyColors(false);
}

MaskedEdit::~MaskedEdit() {
    // Runs before the base classes destroy the child edit, so focus events sent on the way no
    // longer reach this half-destroyed owner.
    edit_->detach();
}

QLineEdit* MaskedEdit::edit() const {
    return edit_;
}

void MaskedEdit::setMask(const QString& mask) {
    mask_ = mask;
    const MaskRule rule = parseMask(mask);
    const QValidator* old = edit_->validator();
    // The new validator is parented to the edit. The old one is deleted only after the edit no
    // longer refers to it. A Text mask removes validation entirely.
    edit_->setValidator(rule.kind == MaskRule::Text ? nullptr : new MaskValidator(rule, edit_));
    delete old;
}

QString MaskedEdit::Text() const {
    return edit_->text();
}

void MaskedEdit::setText(const QString& text) {
    edit_->setText(text);
}

std::optional<double> MaskedEdit::Value() const {
    // The text is read through Numbers::parseDouble, and its optional result is returned
    // unchanged.
    return Numbers::parseDouble(edit_->text());
}

void MaskedEdit::setBackColor(long color) {
    backColor_ = color;
    applyColors(edit_->hasFocus());
}

void MaskedEdit::setBackColorFocus(long color) {
    backColorFocus_ = color;
    applyColors(edit_->hasFocus());
}

bool MaskedEdit::Locked() const {
    return edit_->isReadOnly();
}
void MaskedEdit::setLocked(bool locked) {
    edit_->setReadOnly(locked);
}

int MaskedEdit::MaxLength() const {
    return edit_->maxLength();
}
void MaskedEdit::setMaxLength(int length) {
    // Zero or a negative length means no practical limit and becomes 32767.
    edit_->setMaxLength(length > 0 ? length : 32767);
}

void MaskedEdit::UndoAll() {
    // QLineEdit::setText clears the undo history, so this returns the text to the last value set
    // by code.
    while (edit_->isUndoAvailable())
        edit_->undo();
}

void MaskedEdit::applyColors(bool focused) {
    QPalette pal = edit_->palette();
    // Colour codes go through fromColorRef on every call, so system codes follow the palette in
    // use at that moment.
    pal.setColor(QPalette::Base, Colors::fromColorRef(focused ? backColorFocus_ : backColor_));
    edit_->setPalette(pal);
}

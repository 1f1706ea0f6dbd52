/*
 * Turns a key text into a list of keyboard records and plays them into the program. Parser walks
 * the text once, token by token, keeping a bit set of the modifiers held by "+", "^" and "%", so
 * nested modifiers and keys that need Shift never press Shift twice. KeyInjector, one per
 * application, queues the records. From a posted event, it turns each record into a QKeyEvent for
 * the focus widget, tracking which modifiers are down between records.
 */
#include "ui/MSendInput.h"

#include "platform/Numbers.h"
#include "ui/VirtualKeys.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <deque>

namespace MSendInput {

using namespace VirtualKeys;

namespace {

// A function-local static, so the probe exists before its first use. An empty probe reads as Caps
// Lock off.
std::function<bool()>& capsLockProbe() {
    static std::function<bool()> probe;
    return probe;
}

bool IsCapsLockOn() {
    return capsLockProbe() ? capsLockProbe()() : false;
}

struct NamedKeys {
    QHash<QString, uint16_t> codes;
    QSet<QString> extended;
};

// Built once on the first call and looked up by upper-case name. Names in the extended set give a
// press record with KEYEVENTF_EXTENDEDKEY. F1 to F16 map to consecutive codes from VK_F1, so "F3"
// is VK_F1 + 2.
const NamedKeys& namedKeys() {
    static const NamedKeys table = [] {
        NamedKeys t;
        auto add = [&t](const char* name, uint16_t vk, bool ext) {
            t.codes.insert(QString::fromLatin1(name), vk);
            if (ext)
                t.extended.insert(QString::fromLatin1(name));
        };
        add("BACKSPACE", VK_BACK, false);
        add("BS", VK_BACK, false);
        add("BKSP", VK_BACK, false);
        add("BREAK", VK_PAUSE, true);
        add("CAPSLOCK", VK_CAPITAL, false);
        add("DELETE", VK_DELETE, true);
        add("DEL", VK_DELETE, true);
        add("DOWN", VK_DOWN, true);
        add("END", VK_END, true);
        add("ENTER", VK_RETURN, false);
        add("ESC", VK_ESCAPE, false);
        add("HELP", VK_HELP, false);
        add("HOME", VK_HOME, true);
        add("INS", VK_INSERT, true);
        add("INSERT", VK_INSERT, true);
        add("LEFT", VK_LEFT, true);
        add("NUMLOCK", VK_NUMLOCK, true);
        add("PGDN", VK_NEXT, true);
        add("PGUP", VK_PRIOR, true);
        add("PAUSE", VK_PAUSE, false);
        add("PRINT", VK_PRINT, true);
        add("PRTSC", VK_SNAPSHOT, true);
        add("PRTSCN", VK_SNAPSHOT, true);
        add("PRINTSCRN", VK_SNAPSHOT, true);
        add("PRINTSCREEN", VK_SNAPSHOT, true);
        add("RIGHT", VK_RIGHT, true);
        add("SCROLLLOCK", VK_SCROLL, false);
        add("SELECT", VK_SELECT, false);
        add("TAB", VK_TAB, false);
        add("UP", VK_UP, true);
        for (int i = 1; i <= 16; ++i)
            t.codes.insert(QStringLiteral("F%1").arg(i), static_cast<uint16_t>(VK_F1 + i - 1));
        return t;
    }();
    return table;
}

// Separate bits, so modifiers held by nested tokens such as "^+x" combine.
enum Held : int { HeldShift = 1, HeldCtrl = 2, HeldAlt = 4 };

// One call's parser: the records, the position in the text and the held modifiers.
class Parser {
public:
    explicit Parser(const QString& text) : text_(text) {}

    // Each ParseNextKeyToken call consumes at least one character, so the loop always ends.
    std::vector<KeyRecord> run() {
        while (pos_ < text_.size())
            ParseNextKeyToken();
        return std::move(records_);
    }

private:
    // A reference to the caller's text, so a Parser must not outlive the string it was built from.
    const QString& text_;
    qsizetype pos_ = 0;
    int heldModifiers_ = 0;
    std::vector<KeyRecord> records_;

    void add(uint16_t vk, uint16_t scan, uint32_t flags) {
        KeyRecord r;
        r.wVk = vk;
        r.wScan = scan;
        r.dwFlags = flags;
        records_.push_back(r);
    }

    void ParseNextKeyToken() {
        if (pos_ >= text_.size())
            return;
        const QChar c = text_.at(pos_++);
        switch (c.unicode()) {
        case '+':
            ApplyModifier(VK_SHIFT, HeldShift);
            break;
        case '^':
            ApplyModifier(VK_CONTROL, HeldCtrl);
            break;
        case '%':
            ApplyModifier(VK_MENU, HeldAlt);
            break;
        case '(':
            ParseKeyGroup();
            break;
        case '{':
            ParseNamedKey();
            break;
        default:
            AddCharacterKey(c);
            break;
        }
    }

    // The modifier is held for the next token only; with nothing left it is pressed and
    // released alone.
    void ApplyModifier(uint16_t vk, int bit) {
        // Trace for "^+x": Ctrl down, then Shift down, then x pressed and released, then Shift up,
        // then Ctrl up. The x adds no Shift of its own, because the Shift bit is held. A repeated
        // modifier such as "++a" leaves the bit set until the outer call, which saw it clear,
        // releases it.
        add(vk, 0, 0);
        const bool wasHeld = heldModifiers_ & bit;
        heldModifiers_ |= bit;
        ParseNextKeyToken();
        add(vk, 0, KEYEVENTF_KEYUP);
        if (!wasHeld)
            heldModifiers_ &= ~bit;
    }

    void ParseKeyGroup() {
        const qsizetype close = text_.indexOf(QLatin1Char(')'), pos_);
        // An empty group "()" and a "(" without a closing bracket consume only the "(". The
        // following characters are then typed as ordinary tokens.
        if (close < 0 || close == pos_)
            return; // only the "(" is consumed
        // Each character goes through AddCharacterKey with the current held modifiers, so "+(ab)"
        // types both letters shifted.
        for (qsizetype i = pos_; i < close; ++i)
            AddCharacterKey(text_.at(i));
        pos_ = close + 1;
    }

    void ParseNamedKey() {
        // Searching from the second character after "{" lets "{}}" name the "}" character.
        const qsizetype open = pos_ - 1;
        // For "{ENTER 3}" the name is ENTER and the count is 3. For "{}}" the search starts past
        // the first "}", so the name is "}".
        const qsizetype close = text_.indexOf(QLatin1Char('}'), open + 2);
        if (close < 0)
            return; // only the "{" is consumed
        const QString inner = text_.mid(open + 1, close - open - 1);
        pos_ = close + 1;

        const QStringList parts = inner.split(QLatin1Char(' '));
        const QString name = parts.value(0).toUpper();
        long long count = 1;
        if (parts.size() > 1) {
            // The count's leading number is rounded half to even: "2.5" gives 2, anything below 1
            // gives 1, and 20000 is cut to MaxRepeatCount.
            const double v = Numbers::roundHalfEven(Numbers::leadingValue(parts.at(1)));
            count = v < 1 ? 1 : (v > MaxRepeatCount ? MaxRepeatCount : static_cast<long long>(v));
        }

        const NamedKeys& table = namedKeys();
        const auto it = table.codes.constFind(name);
        if (it != table.codes.constEnd()) {
            const bool ext = table.extended.contains(name);
            for (long long i = 0; i < count; ++i)
                AddKeyPress(it.value(), false, ext, false);
            return;
        }
        // An unrecognised name types its first character count times: "{a 5}" types five a's.
        // Unlike plain characters, these ignore Caps Lock.
        const QChar c = inner.isEmpty() ? QChar() : inner.at(0);
        if (c.isNull())
            return;
        // The low byte of keyScan's result is used as the key code. Bit 8 asks for Shift, and bits
        // 9 and 10 ask for Ctrl with Alt. Characters above 255, and those with no key, go as
        // Unicode records.
        const uint16_t scan = c.unicode() <= 255 ? keyScan(c) : 0xFFFF;
        for (long long i = 0; i < count; ++i) {
            if (scan == 0xFFFF)
                AddUnicodeChar(c.unicode());
            else
                AddKeyPress(scan & 0xFF, (scan >> 8) & 1, false, ((scan >> 8) & 6) != 0);
        }
    }

    void AddCharacterKey(QChar c) {
        const char16_t code = c.unicode();
        uint16_t scan = 0xFFFF;
        if (code <= 255)
            scan = code == u'~' ? uint16_t{VK_RETURN} : keyScan(c);
        if (scan == 0xFFFF) {
            AddUnicodeChar(code);
            return;
        }
        bool shift = (scan >> 8) & 1;
        // Caps Lock inverts Shift only for ASCII letters: with it on, "a" is sent with Shift
        // pressed and "A" without.
        if (IsCapsLockOn() && ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')))
            shift = !shift;
        const bool ctrlAlt = ((scan >> 8) & 6) != 0;
        AddKeyPress(scan & 0xFF, shift, false, ctrlAlt);
    }

    void AddKeyPress(uint16_t vk, bool shift, bool extended, bool ctrlAlt) {
        // Shift is pressed here only when no "+" already holds it, so "+A" gives one Shift press,
        // not two.
        const bool pressShift = shift && !(heldModifiers_ & HeldShift);
        if (pressShift)
            add(VK_SHIFT, 0, 0);
        if (ctrlAlt) {
            add(VK_CONTROL, 0, 0);
            add(VK_MENU, 0, 0);
        }
        add(vk, 0, extended ? uint32_t{KEYEVENTF_EXTENDEDKEY} : uint32_t{0});
        // The release carries the key's scan code, while the press carries 0. The modifiers are
        // released after the key, in the same order they were pressed.
        add(vk, scanCode(vk), KEYEVENTF_KEYUP);
        if (ctrlAlt) {
            add(VK_CONTROL, 0, KEYEVENTF_KEYUP);
            add(VK_MENU, 0, KEYEVENTF_KEYUP);
        }
        if (pressShift)
            add(VK_SHIFT, 0, KEYEVENTF_KEYUP);
    }

    // The UTF-16 unit travels in wScan with a key code of 0. A character outside the BMP arrives
    // as two such pairs, one per surrogate, which deliver joins again.
    void AddUnicodeChar(char16_t code) {
        add(0, code, KEYEVENTF_UNICODE);
        add(0, code, uint32_t{KEYEVENTF_UNICODE} | uint32_t{KEYEVENTF_KEYUP});
    }
};

// Delivers posted records, one key at a time, to the widget that has the focus at that moment
// (a Tab moves the focus, and the next key goes to the new widget).
class KeyInjector : public QObject {
public:
    static KeyInjector& instance() {
        // The QPointer lets a deleted injector be recreated. Its parent is the application object,
        // so it is freed with it.
        static QPointer<KeyInjector> injector;
        if (!injector)
            injector = new KeyInjector(QCoreApplication::instance());
        return *injector;
    }

    void post(std::vector<KeyRecord> records) {
        for (auto& r : records)
            queue_.push_back(r);
        // One event is posted per call, but the first one handled drains the whole queue, so later
        // events find it empty and do nothing.
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // sendEvent is synchronous, so a Tab's focus move is done before the next record is taken.
        // Records posted during delivery, such as an edit's Enter turned into {Tab}, are appended
        // and handled by this same loop.
        while (!queue_.empty()) {
            const KeyRecord r = queue_.front();
            queue_.pop_front();
            deliver(r);
        }
        return true;
    }

private:
    using QObject::QObject;
    std::deque<KeyRecord> queue_;
    // Persists across records and calls: it holds the modifiers pressed and not yet released.
    Qt::KeyboardModifiers modifiers_;
    QString pendingHighSurrogate_;

    static QWidget* target() {
        if (QWidget* w = QApplication::focusWidget())
            return w;
        // Without a focus widget the active window gets the key. With neither, the record is
        // dropped.
        return QApplication::activeWindow();
    }

    void deliver(const KeyRecord& r) {
        const bool up = r.dwFlags & KEYEVENTF_KEYUP;
        const QEvent::Type type = up ? QEvent::KeyRelease : QEvent::KeyPress;
        QString text;
        int key = 0;
        if (r.dwFlags & KEYEVENTF_UNICODE) {
            const QChar c(static_cast<char16_t>(r.wScan));
            // A high surrogate is kept until its low partner arrives; the press then sends both as
            // one text. The low surrogate's release clears the kept half, and the high surrogate's
            // release sends nothing.
            if (c.isHighSurrogate()) {
                if (!up)
                    pendingHighSurrogate_ = QString(c);
                return;
            }
            if (c.isLowSurrogate()) {
                text = pendingHighSurrogate_ + c;
                if (up)
                    pendingHighSurrogate_.clear();
            } else {
                text = QString(c);
            }
        } else {
            // Updated before the event is built, so Shift's own press already carries the Shift
            // modifier.
            updateModifiers(r.wVk, up);
            key = toQtKey(r.wVk);
            const bool ctrlOrAlt = modifiers_ & (Qt::ControlModifier | Qt::AltModifier);
            const bool altGr = (modifiers_ & Qt::ControlModifier) && (modifiers_ & Qt::AltModifier);
            const QChar c = characterOf(r.wVk, modifiers_ & Qt::ShiftModifier);
            // Text is sent only without Ctrl or Alt, or with both, which is AltGr. The key is the
            // upper-case character, so "a" reports Qt::Key_A.
            if (!c.isNull() && (!ctrlOrAlt || altGr)) {
                text = QString(c);
                key = c.toUpper().unicode();
            } else if (!ctrlOrAlt) {
                switch (r.wVk) {
                case VK_RETURN:
                    text = QStringLiteral("\r");
                    break;
                case VK_TAB:
                    text = QStringLiteral("\t");
                    break;
                case VK_BACK:
                    text = QStringLiteral("\b");
                    break;
                case VK_ESCAPE:
                    text = QString(QChar(0x1B));
                    break;
                default:
                    break;
                }
            }
            // Qt's focus chain expects Backtab for Shift+Tab, so a shifted Tab moves the focus
            // backwards.
            if (key == Qt::Key_Tab && (modifiers_ & Qt::ShiftModifier))
                key = Qt::Key_Backtab;
        }
        QWidget* w = target();
        if (!w)
            return;
        QKeyEvent ev(type, key, modifiers_, text);
        QCoreApplication::sendEvent(w, &ev);
    }

    void updateModifiers(uint16_t vk, bool up) {
        Qt::KeyboardModifier m = Qt::NoModifier;
        if (vk == VK_SHIFT)
            m = Qt::ShiftModifier;
        else if (vk == VK_CONTROL)
            m = Qt::ControlModifier;
        else if (vk == VK_MENU)
            m = Qt::AltModifier;
        if (m == Qt::NoModifier)
            return;
        // A modifier's own press carries it; its release no longer does.
        modifiers_.setFlag(m, !up);
    }
};

} // namespace

std::vector<KeyRecord> BuildKeyRecords(const QString& keys) {
    return Parser(keys).run();
}

void SendKeySequence(const QString& keys, bool /*wait*/) {
    std::vector<KeyRecord> records = BuildKeyRecords(keys);
    // Empty text, or no application object to deliver to, sends nothing.
    if (records.empty() || !QCoreApplication::instance())
        return;
    KeyInjector::instance().post(std::move(records));
}

void setCapsLockProbe(std::function<bool()> probe) {
    // Replacing the probe with an empty function restores the "off" answer.
    capsLockProbe() = std::move(probe);
}

} // namespace MSendInput

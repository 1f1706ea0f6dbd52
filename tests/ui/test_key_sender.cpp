// The key sender: the text syntax as key records, and delivery inside the program.
#include "platform/Wait.h"
#include "ui/MSendInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// Lets gtest print a failing QString quoted and readable.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using MSendInput::KeyRecord;

namespace {

// Short names for the record flags used in the expected tables.
constexpr uint32_t EXT = MSendInput::KEYEVENTF_EXTENDEDKEY;
constexpr uint32_t UP = MSendInput::KEYEVENTF_KEYUP;
constexpr uint32_t UNI = MSendInput::KEYEVENTF_UNICODE;

// Builds one expected record from a virtual key, a scan value and flags.
KeyRecord rec(uint16_t vk, uint16_t scan, uint32_t flags) {
    KeyRecord r;
    r.wVk = vk;
    r.wScan = scan;
    r.dwFlags = flags;
    return r;
}
// A press of a key: down (no scan code), then up with the layout's scan code.
std::vector<KeyRecord> press(uint16_t vk, uint16_t scan, bool ext = false) {
    return {rec(vk, 0, ext ? EXT : 0), rec(vk, scan, UP)};
}
// Shift held down is virtual key 16 with no scan code, the form used around each shifted key
// below.
KeyRecord shiftDown() {
    return rec(16, 0, 0);
}
KeyRecord shiftUp() {
    return rec(16, 0, UP);
}
// Joins record lists in order into one expected sequence.
std::vector<KeyRecord> cat(std::initializer_list<std::vector<KeyRecord>> parts) {
    std::vector<KeyRecord> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<KeyRecord> one(KeyRecord r) {
    return {r};
}
// Repeats a press n times, as a repeat count produces.
std::vector<KeyRecord> times(int n, const std::vector<KeyRecord>& p) {
    std::vector<KeyRecord> out;
    for (int i = 0; i < n; ++i)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A character with no key is sent as a pair of UNICODE-flagged records, with the character in the
// scan field and no virtual key.
std::vector<KeyRecord> unicode(char16_t c) {
    return {rec(0, c, UNI), rec(0, c, UNI | UP)};
}

// Renders records as [vk,scan,flags] so a failure shows both sequences.
std::string describe(const std::vector<KeyRecord>& rs) {
    std::string out;
    for (const auto& r : rs)
        out += "[" + std::to_string(r.wVk) + "," + std::to_string(r.wScan) + "," +
               std::to_string(r.dwFlags) + "]";
    return out;
}

struct Case {
    const char16_t* text;
    std::vector<KeyRecord> expected;
};

// Key names ignore case. "^" holds key 17 and "%" holds key 18 around the next key, with nested
// holds released in reverse order. A count after a name repeats the key, and a count of 0 or a
// non-number gives one press. An unknown name types only its first letter. An uppercase letter is
// wrapped in Shift. "+" applies to the next key or to a parenthesised group. "~" is Enter unless
// braced. Unmatched "(" or "{" is skipped. An empty text gives no records.
TEST(KeySender, TextToKeyRecords) {
    const auto A = press('A', 30);
    const auto B = press('B', 48);
    const auto F = press('F', 33);
    const std::vector<Case> cases{
        {u"{Tab}", press(9, 15)},
        {u"{tAB}", press(9, 15)},
        {u"^{END}", cat({one(rec(17, 0, 0)), press(35, 79, true), one(rec(17, 0, UP))})},
        {u"{LEFT 3}", times(3, press(37, 75, true))},
        {u"{a 0}", A},
        {u"{a}", A},
        {u"{a 2.5}", times(2, A)}, // counts round halves to even
        {u"{a 3.5}", times(4, A)},
        {u"{a x}", A},
        {u"{FOO}", cat({one(shiftDown()), F, one(shiftUp())})},
        {u"A", cat({one(shiftDown()), A, one(shiftUp())})},
        {u"ab", cat({A, B})},
        {u"+(ab)", cat({one(shiftDown()), A, B, one(shiftUp())})},
        {u"+A", cat({one(shiftDown()), A, one(shiftUp())})}, // held Shift is not pressed again
        {u"~", press(13, 28)},
        {u"{~}", cat({one(shiftDown()), press(0xC0, 41), one(shiftUp())})},
        {u"{ENTER}", press(13, 28)},
        {u"{{}", cat({one(shiftDown()), press(0xDB, 26), one(shiftUp())})},
        {u"{}}", cat({one(shiftDown()), press(0xDD, 27), one(shiftUp())})},
        {u"{+}", cat({one(shiftDown()), press(0xBB, 13), one(shiftUp())})},
        {u"(~)", press(13, 28)}, // a group types "~" as Enter
        {u"(ab", cat({A, B})},   // unmatched "(" is skipped
        {u"()", cat({one(shiftDown()), press('0', 11), one(shiftUp())})},
        {u"{ab", cat({A, B})}, // unmatched "{" is skipped
        {u"{}", cat({one(shiftDown()), press(0xDD, 27), one(shiftUp())})},
        {u"\u00e9", unicode(0xE9)},   // no key in the layout
        {u"\u20ac", unicode(0x20AC)}, // above 255
        {u"{\u20ac 2}", cat({unicode(0x20AC), unicode(0x20AC)})},
        {u"", {}},
        {u"+", {shiftDown(), shiftUp()}}, // a trailing modifier is pressed and released alone
        {u"a^", cat({A, one(rec(17, 0, 0)), one(rec(17, 0, UP))})},
        {u"^%{DEL}", cat({one(rec(17, 0, 0)), one(rec(18, 0, 0)), press(46, 83, true),
                          one(rec(18, 0, UP)), one(rec(17, 0, UP))})},
        {u"{F4}{f16}", cat({press(115, 62), press(127, 103)})},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // Only the records are built here, and nothing is sent.
        const auto got = MSendInput::BuildKeyRecords(text);
        EXPECT_EQ(got, c.expected) << "text: " << text.toStdString() << "\n got " << describe(got)
                                   << "\n want " << describe(c.expected);
    }
}

// With the Caps Lock probe set to on, "A" goes without Shift and "a" gets Shift, while the digit
// is unchanged. The probe is reset afterwards so later tests build records with no override.
TEST(KeySender, CapsLockInvertsShiftForLettersOnly) {
    MSendInput::setCapsLockProbe([] { return true; });
    const auto got = MSendInput::BuildKeyRecords("Aa1");
    MSendInput::setCapsLockProbe(nullptr);
    const auto expected =
        cat({press('A', 30), one(shiftDown()), press('A', 30), one(shiftUp()), press('1', 2)});
    EXPECT_EQ(got, expected) << describe(got);
}

// A huge count is capped at MaxRepeatCount presses of two records each.
TEST(KeySender, LargeCountsAreBounded) {
    const auto got = MSendInput::BuildKeyRecords("{a 1e9}");
    EXPECT_EQ(got.size(), static_cast<size_t>(2 * MSendInput::MaxRepeatCount));
}

// Two line edits on a shown, active window, with the first one focused before each test, so sent
// keys have a real focus to follow.
class KeyDelivery : public ::testing::Test {
protected:
    QWidget form;
    QLineEdit* first = new QLineEdit(&form);
    QLineEdit* second = new QLineEdit(&form);
    void SetUp() override {
        form.setObjectName("frmKeys");
        first->setObjectName("txtFirst");
        second->setObjectName("txtSecond");
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(first);
        layout->addWidget(second);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        ASSERT_TRUE(Wait::until([&] { return first->hasFocus(); }, 10000));
    }
};

// SendKeySequence only queues the keys. The focus is still on the first edit when it returns and
// moves once the queued Tab is handled.
TEST_F(KeyDelivery, TabMovesTheFocusAfterTheCallerReturns) {
    MSendInput::SendKeySequence("{Tab}");
    EXPECT_TRUE(first->hasFocus()) << "keys are handled after the calling handler returns";
    EXPECT_TRUE(Wait::until([&] { return second->hasFocus(); }, 10000));
}

// Each key goes to whichever edit has focus when that key is handled. "+" shifts only "a", so the
// first edit gets "Ab". Then Tab moves on, and the braced "~" types a literal tilde into "c~d".
TEST_F(KeyDelivery, EachKeyGoesToTheWidgetFocusedWhenItIsHandled) {
    MSendInput::SendKeySequence("+ab{Tab}c{~}d");
    ASSERT_TRUE(Wait::until([&] { return second->text() == "c~d"; }, 10000))
        << second->text().toStdString();
    EXPECT_EQ(first->text(), "Ab");
}

// HOME puts the cursor before "xy", the euro sign is inserted there, END moves to the end, BS
// removes "y" and "z" is appended, which gives "€xz".
TEST_F(KeyDelivery, UnicodeAndEditingKeys) {
    first->setText("xy");
    MSendInput::SendKeySequence(QString::fromUtf16(u"{HOME}\u20ac{END}{BS}z"));
    ASSERT_TRUE(
        Wait::until([&] { return first->text() == QString::fromUtf16(u"\u20acxz"); }, 10000))
        << first->text().toStdString();
}

} // namespace

// The IP address entry: address parsing, the fields' texts, typed and pasted keys, recorded
// properties.
#include "connection/IPAddressEntry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ValidCase {
    const char* text;
    bool valid;
    std::array<uint8_t, 4> octets; // OctetValues afterwards
};

TEST(IPAddressEntry, IsValidIPTable) {
    const ValidCase cases[] = {
        {"192.168.0.10", true, {192, 168, 0, 10}},
        {" \t192.168.0.10", true, {192, 168, 0, 10}},
        {"10.0.0.5.7", true, {10, 0, 0, 5}},  // a fifth group is not examined
        {"10.0.0.5abc", true, {10, 0, 0, 5}}, // nor letters after the fourth octet
        {"192.168.001.020", true, {192, 168, 1, 20}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"192.168.0", false, {192, 168, 0, 0}}, // three octets
        {"192..0.10", false, {192, 0, 0, 0}},   // empty octet
        {"192.168.0.256", false, {192, 168, 0, 0}},
        {"0001.2.3.4", false, {0, 0, 0, 0}}, // four digits, even with the value 1
        {"1.2.3.1000", false, {1, 2, 3, 0}},
        {"", false, {0, 0, 0, 0}},
        {"a.b.c.d", false, {0, 0, 0, 0}},
        {"1 .2.3.4", false, {1, 0, 0, 0}},
    };
    IPAddressEntry entry;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(entry.IsValidIP(QString::fromLatin1(c.text)), c.valid);
        EXPECT_EQ(entry.OctetValues(), c.octets);
    }
}

TEST(IPAddressEntry, AddressTextSpreadsOverTheFieldsAndKeepsThePort) {
    IPAddressEntry entry;
    entry.TCIPPort(502);
    entry.IPAddressFull(QStringLiteral(" 010.0.007.200 trailing"));
    EXPECT_EQ(entry.octetField(0)->text(), "10");
    EXPECT_EQ(entry.octetField(2)->text(), "7");
    EXPECT_EQ(entry.IPAddressFull(), "10.0.7.200");
    EXPECT_EQ(entry.ipAddress(3), 200);

    // An invalid text empties the octets, the port stays; reading then gives "".
    entry.IPAddressFull(QStringLiteral("10.0.0"));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(entry.octetField(i)->text().isEmpty());
    EXPECT_EQ(entry.portField()->text(), "502");
    EXPECT_EQ(entry.IPAddressFull(), "");
    EXPECT_EQ(entry.ipAddress(0), 0);

    // One empty field is enough for "".
    entry.IPAddressFull(QStringLiteral("1.2.3.4"));
    entry.octetField(1)->clear();
    EXPECT_EQ(entry.IPAddressFull(), "");
}

TEST(IPAddressEntry, PortAndOctetIndexesOutsideTheirRangeChangeNothing) {
    IPAddressEntry entry;
    EXPECT_EQ(entry.TCIPPort(), 0); // empty field
    const struct {
        short set;
        const char* shown;
    } ports[] = {{0, "0"}, {9999, "9999"}, {10000, "9999"}, {-1, "9999"}, {502, "502"}};
    for (const auto& p : ports) {
        entry.TCIPPort(p.set);
        EXPECT_EQ(entry.portField()->text(), p.shown) << p.set;
    }
    EXPECT_EQ(entry.TCIPPort(), 502);

    entry.IPAddressFull(QStringLiteral("1.2.3.4"));
    entry.ipAddress(4, 9);
    entry.ipAddress(-1, 9);
    EXPECT_EQ(entry.ipAddress(4), 0);
    EXPECT_EQ(entry.ipAddress(-1), 0);
    entry.ipAddress(2, 77);
    EXPECT_EQ(entry.IPAddressFull(), "1.2.77.4");
}

// The entry shown as its own window, keys going where the focus is, as a user's keys do.
class TypingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        entry.show();
        entry.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
    }

    // Real key presses into the window: each goes to the field that has the focus by then.
    void type(const QString& keys) {
        for (QChar c : keys)
            QTest::keyClick(entry.windowHandle(), c.toLatin1());
    }
    void key(Qt::Key k, const char* text = "", Qt::KeyboardModifiers m = {}) {
        QTest::sendKeyEvent(QTest::Click, entry.focusWidget(), k, QString::fromLatin1(text), m);
    }
    // A field clicked into and its text selected with Ctrl+A (as X11 sends it).
    void enter(QLineEdit* field) {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        key(Qt::Key_A, "\x01", Qt::ControlModifier);
        ASSERT_EQ(field->selectedText(), field->text());
    }
    QStringList fields() const {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << entry.octetField(i)->text();
        return out;
    }
    int focused() const {
        for (int i = 0; i < 4; ++i)
            if (entry.octetField(i)->hasFocus())
                return i;
        return entry.portField()->hasFocus() ? 4 : -1;
    }

    IPAddressEntry entry;
};

TEST_F(TypingFixture, TypedKeysTable) {
    struct KeyCase {
        const char* before; // the address shown first ("" for empty fields)
        int field;          // 0-3 octets, 4 port; entered with its text selected
        const char* keys;
        QStringList after; // the four octet fields
        int focus;         // the field that has the focus afterwards
    };
    const KeyCase cases[] = {
        // An address typed into the first field, over the dialog's default or into empty fields.
        {"0.0.0.0", 0, "127.0.0.1", {"127", "0", "0", "1"}, 3},
        {"", 0, "10.1.2.3", {"10", "1", "2", "3"}, 3},
        // A full field moves on; a dot right after that only confirms the move.
        {"", 0, "192168001010", {"192", "168", "001", "010"}, 3},
        {"", 0, "192.168.100.200", {"192", "168", "100", "200"}, 3},
        // Begun in a later field: a whole address still lands in all four fields.
        {"1.1.1.1", 2, "192.168.0.10", {"192", "168", "0", "10"}, 3},
        {"1.1.1.1", 1, "10.20.30.40", {"10", "20", "30", "40"}, 3},
        {"1.1.1.1", 3, "8.8.4.4", {"8", "8", "4", "4"}, 3},
        // Part of an address from a later field fills from there.
        {"10.0.0.0", 2, "1.2", {"10", "0", "1", "2"}, 3},
        // A dot with nothing before it is ignored; so is one after a whole address.
        {"", 0, ".1..2", {"1", "2", "", ""}, 1},
        {"", 0, "1.2.3.4.", {"1", "2", "3", "4"}, 3},
        // Digits too many or above 255, letters and blanks are refused.
        {"", 0, "300", {"30", "", "", ""}, 0},
        {"", 1, "256", {"", "25", "", ""}, 1},
        {"", 3, "1921", {"", "", "", "192"}, 3},
        {"", 0, "1a b2", {"12", "", "", ""}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " into field " + std::to_string(c.field) + " of " +
                     c.before);
        entry.IPAddressFull(QString::fromLatin1(c.before));
        enter(entry.octetField(c.field));
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(fields(), c.after);
        EXPECT_EQ(focused(), c.focus);
    }

    // The port field: at most four digits, nothing but digits.
    const struct {
        const char* keys;
        const char* text;
    } ports[] = {{"502", "502"}, {"12345", "1234"}, {"9999", "9999"}, {"x8.0", "80"}};
    for (const auto& p : ports) {
        enter(entry.portField());
        type(QString::fromLatin1(p.keys));
        EXPECT_EQ(entry.portField()->text(), p.text) << p.keys;
        EXPECT_EQ(focused(), 4);
    }
    EXPECT_EQ(entry.TCIPPort(), 80);
}

TEST_F(TypingFixture, BackspaceInAnEmptyFieldGoesBack) {
    enter(entry.octetField(0));
    type("127.0.0.1");
    ASSERT_EQ(entry.IPAddressFull(), "127.0.0.1");
    const struct {
        QStringList fields;
        int focus;
    } steps[] = {
        {{"127", "0", "0", ""}, 3}, {{"127", "0", "0", ""}, 2}, {{"127", "0", "", ""}, 2},
        {{"127", "0", "", ""}, 1},  {{"127", "", "", ""}, 1},   {{"127", "", "", ""}, 0},
        {{"12", "", "", ""}, 0},
    };
    for (const auto& s : steps) {
        key(Qt::Key_Backspace, "\b");
        EXPECT_EQ(fields(), s.fields);
        EXPECT_EQ(focused(), s.focus);
    }
    key(Qt::Key_Backspace, "\b");
    key(Qt::Key_Backspace, "\b");
    key(Qt::Key_Backspace, "\b"); // nothing before the first field
    EXPECT_EQ(fields(), (QStringList{"", "", "", ""}));
    EXPECT_EQ(focused(), 0);

    // At the start of a field that holds digits it goes back too, and deletes nothing.
    entry.IPAddressFull("10.20.30.40");
    entry.octetField(2)->setFocus();
    entry.octetField(2)->setCursorPosition(0);
    key(Qt::Key_Backspace, "\b");
    EXPECT_EQ(fields(), (QStringList{"10", "20", "30", "40"}));
    EXPECT_EQ(focused(), 1);
    EXPECT_EQ(entry.octetField(1)->cursorPosition(), 2);
}

// Ctrl+V as X11 sends it (its text the control character), the clipboard holding the text.
TEST_F(TypingFixture, PastedAddressIsSpreadOverTheFields) {
    struct PasteCase {
        const char* before;
        int field;
        bool selected; // the field's text selected, else the cursor at its end
        const char* clipboard;
        QStringList after;
        int focus;
    };
    const PasteCase cases[] = {
        {"", 0, false, "127.0.0.1", {"127", "0", "0", "1"}, 3},
        {"0.0.0.0", 0, true, "192.168.1.20\n", {"192", "168", "1", "20"}, 3},
        // Into any field, also one whose digits are not selected.
        {"1.2.3.4", 2, false, " 10.0.0.5 ", {"10", "0", "0", "5"}, 3},
        {"1.2.3.4", 3, true, "172.16.254.1", {"172", "16", "254", "1"}, 3},
        // Part of an address from the field it goes into.
        {"10.0.0.0", 1, true, "168.1", {"10", "168", "1", "0"}, 2},
        {"10.0.0.0", 0, true, "172.", {"172", "0", "0", "0"}, 1},
        // Digits alone go into the field as typed ones do.
        {"10.0.0.0", 3, true, "42", {"10", "0", "0", "42"}, 3},
        // What cannot be an address changes nothing.
        {"10.0.0.0", 1, true, "1.2.3.999", {"10", "0", "0", "0"}, 1},
        {"10.0.0.0", 2, true, "1.2.3", {"10", "0", "0", "0"}, 2},
        {"10.0.0.0", 1, true, "host.example", {"10", "0", "0", "0"}, 1},
        {"10.0.0.0", 1, true, "1234", {"10", "0", "0", "0"}, 1},
    };
    entry.TCIPPort(502);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clipboard) + " into field " + std::to_string(c.field));
        entry.IPAddressFull(QString::fromLatin1(c.before));
        QLineEdit* field = entry.octetField(c.field);
        field->setFocus();
        if (c.selected)
            field->selectAll();
        else
            field->end(false);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        key(Qt::Key_V, "\x16", Qt::ControlModifier);
        EXPECT_EQ(fields(), c.after);
        EXPECT_EQ(focused(), c.focus);
        EXPECT_EQ(entry.portField()->text(), "502");
    }
}

// A click anywhere in a field selects its text, so an address typed after it replaces what the
// fields held, whichever field text and whichever place the click found.
TEST_F(TypingFixture, AClickSelectsTheFieldSoTypedDigitsReplaceIt) {
    enum class At { Middle, RightEdge };
    const auto click = [](QLineEdit* field, At at) {
        const int x = at == At::Middle ? field->width() / 2 : field->width() - 3;
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(x, field->height() / 2));
    };
    for (const char* stored : {"0.0.0.0", "127.0.0.0"}) {
        for (const At at : {At::Middle, At::RightEdge}) {
            for (const char* typed : {"127.0.0.1", "10.0.0.5"}) {
                SCOPED_TRACE(std::string(typed) + " over " + stored +
                             (at == At::Middle ? ", clicked in the middle" : ", at the right"));
                entry.IPAddressFull(QString::fromLatin1(stored));
                entry.TCIPPort(1);
                click(entry.octetField(0), at);
                ASSERT_EQ(focused(), 0);
                EXPECT_EQ(entry.octetField(0)->selectedText(), entry.octetField(0)->text());
                type(QString::fromLatin1(typed));
                EXPECT_EQ(entry.IPAddressFull(), QString::fromLatin1(typed));
                EXPECT_EQ(focused(), 3);

                click(entry.portField(), at);
                ASSERT_EQ(focused(), 4);
                type("5020");
                EXPECT_EQ(entry.TCIPPort(), 5020);
            }
        }
    }
    // A double-click selects too, and a second click into the field still selects it all.
    entry.IPAddressFull("10.20.30.40");
    QTest::mouseDClick(entry.octetField(1), Qt::LeftButton);
    EXPECT_EQ(entry.octetField(1)->selectedText(), "20");
    click(entry.octetField(1), At::RightEdge);
    EXPECT_EQ(entry.octetField(1)->selectedText(), "20");
}

// A digit that a field cannot take is refused with a sign, never dropped without one; a digit
// that replaces the same digit selected is not refused.
TEST_F(TypingFixture, ADigitAFieldCannotTakeIsRefusedWithABeep) {
    QSignalSpy refused(&entry, &IPAddressEntry::keyRefused);
    entry.IPAddressFull("127.0.0.1");
    entry.TCIPPort(1234);
    const struct {
        QLineEdit* field;
        const char* keys;
        const char* text;
        int refusals;
    } cases[] = {
        {entry.octetField(0), "4", "127", 1}, // a fourth digit
        {entry.octetField(3), "9", "19", 0},  // the cursor after the 1
        {entry.octetField(3), "9", "199", 0}, // the third digit
        {entry.octetField(3), "9", "199", 1}, // full
        {entry.octetField(2), "3", "3", 0},   // clicked: its 0 selected and replaced
        {entry.portField(), "5", "1234", 1},  // a fifth digit
    };
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " into " + c.field->objectName().toStdString());
        if (c.field == entry.octetField(2)) {
            QTest::mouseClick(c.field, Qt::LeftButton);
        } else {
            c.field->setFocus();
            c.field->end(false);
        }
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(c.field->text(), c.text);
        total += c.refusals;
        EXPECT_EQ(refused.count(), total);
    }
    // Selected, the same digit typed over itself is taken.
    QTest::mouseClick(entry.octetField(2), Qt::LeftButton);
    type("3");
    EXPECT_EQ(entry.octetField(2)->text(), "3");
    EXPECT_EQ(refused.count(), total);
}

// Characters that arrive in one key event (key compression, typing tools) count as typed.
TEST_F(TypingFixture, SeveralCharactersInOneKeyEvent) {
    entry.IPAddressFull("1.1.1.1");
    enter(entry.octetField(1));
    key(Qt::Key_1, "192.168.0.10");
    EXPECT_EQ(entry.IPAddressFull(), "192.168.0.10");
    EXPECT_EQ(focused(), 3);
}

TEST(IPAddressEntry, AppearancePropertiesAreRecordedOnly) {
    IPAddressEntry entry;
    entry.show();
    const QColor frameColour = entry.palette().color(QPalette::Window);
    EXPECT_FALSE(entry.Enabled()); // default
    EXPECT_FALSE(entry.PropertiesChanged());

    entry.Enabled(false);
    entry.BackColor(0x0000FF);
    entry.ForeColor(0x00FF00);
    entry.BackStyle(1);
    entry.BorderStyle(1);
    EXPECT_TRUE(entry.PropertiesChanged());
    EXPECT_EQ(entry.BackColor(), 0x0000FF);
    EXPECT_EQ(entry.ForeColor(), 0x00FF00);
    EXPECT_EQ(entry.BackStyle(), 1);
    EXPECT_EQ(entry.BorderStyle(), 1);
    EXPECT_EQ(entry.palette().color(QPalette::Window), frameColour);

    // Enabled false does not lock the fields.
    EXPECT_TRUE(entry.octetField(0)->isEnabled());
    QTest::keyClicks(entry.octetField(0), "42");
    EXPECT_EQ(entry.octetField(0)->text(), "42");

    // The property store gives the values back; missing keys read as the defaults.
    const QVariantMap store = entry.WriteProperties();
    EXPECT_FALSE(entry.PropertiesChanged());
    IPAddressEntry other;
    other.ReadProperties(store);
    EXPECT_EQ(other.BackColor(), 0x0000FF);
    EXPECT_EQ(other.BorderStyle(), 1);
    other.ReadProperties({});
    EXPECT_EQ(other.BackColor(), IPAddressEntry().BackColor());
    EXPECT_EQ(other.BackStyle(), 0);
}

TEST(IPAddressEntry, DigitsOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"  12 ", "12"}, {"ab34", "34"}, {"", "0"},
                 {"  ", "0"},     {"x", "0"},     {"007", "007"}};
    for (const auto& c : cases)
        EXPECT_EQ(IPAddressEntry::DigitsOnly(QString::fromLatin1(c.in)), c.out) << c.in;
}

} // namespace

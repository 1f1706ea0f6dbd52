// The IP address entry: address parsing, the fields' texts, typed and pasted keys, recorded
// properties.
#include "connection/IPAddressEntry.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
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

// How the cursor stands in a field before a paste: each way is a click into the field (which
// selects its text) and then real keys.
enum class At {
    Clicked,    // the text selected by the click
    CtrlA,      // the cursor moved to the end, then the text selected with Ctrl+A
    End,        // the cursor at the end
    Home,       // the cursor at the start
    FirstChar,  // the first character selected
    LastChar,   // the last character selected
    AfterFirst, // the cursor after the first character
};

// The three ways of pasting the clipboard with the keyboard or the mouse's menu.
enum class Paste { CtrlV, ShiftInsert, Menu };

class PasteFixture : public TypingFixture {
protected:
    // A key as the window system delivers it, to the field that has the focus.
    void press(Qt::Key k, Qt::KeyboardModifiers m = {}, const char* text = "") {
        QTest::sendKeyEvent(QTest::Click, entry.windowHandle(), k, QString::fromLatin1(text), m);
    }
    void place(QLineEdit* field, At at) {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        switch (at) {
        case At::Clicked:
            break;
        case At::CtrlA:
            press(Qt::Key_End);
            press(Qt::Key_A, Qt::ControlModifier, "\x01");
            break;
        case At::End:
            press(Qt::Key_End);
            break;
        case At::Home:
            press(Qt::Key_Home);
            break;
        case At::FirstChar:
            press(Qt::Key_Home);
            press(Qt::Key_Right, Qt::ShiftModifier);
            break;
        case At::LastChar:
            press(Qt::Key_End);
            press(Qt::Key_Left, Qt::ShiftModifier);
            break;
        case At::AfterFirst:
            press(Qt::Key_Home);
            press(Qt::Key_Right);
            break;
        }
        // The keys did what they are for.
        const QString text = field->text();
        const QString selected[] = {text, text, {}, {}, text.left(1), text.right(1), {}};
        const qsizetype first = text.isEmpty() ? 0 : 1;
        const qsizetype cursor[] = {text.size(), text.size(),         text.size(), 0,
                                    first,       text.size() - first, first};
        EXPECT_EQ(field->selectedText(), selected[int(at)]);
        EXPECT_EQ(field->cursorPosition(), cursor[int(at)]);
    }
    // Ctrl+V as X11 sends it (its text the control character), Shift+Insert, or a right click
    // into the field and a click on the menu's Paste.
    void paste(Paste how) {
        switch (how) {
        case Paste::CtrlV:
            press(Qt::Key_V, Qt::ControlModifier, "\x16");
            break;
        case Paste::ShiftInsert:
            press(Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Paste::Menu: {
            QWidget* field = entry.focusWidget();
            ASSERT_TRUE(field);
            QTest::mouseClick(entry.windowHandle(), Qt::RightButton, {},
                              field->mapTo(&entry, field->rect().center()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            QAction* pasteItem = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QLatin1String("&Paste")))
                    pasteItem = action;
            ASSERT_TRUE(pasteItem);
            ASSERT_TRUE(pasteItem->isEnabled());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pasteItem).center());
            EXPECT_FALSE(QApplication::activePopupWidget());
            break;
        }
        }
    }
};

const char* pasteName(Paste how) {
    switch (how) {
    case Paste::CtrlV:
        return "Ctrl+V";
    case Paste::ShiftInsert:
        return "Shift+Insert";
    case Paste::Menu:
        return "the menu's Paste";
    }
    return "";
}

// The whole pasted text arrives, whatever the field held and wherever the cursor or the
// selection was; part of an address fills the fields from the one pasted into; anything else
// is refused with a beep and changes nothing.
TEST_F(PasteFixture, PastedTextArrivesWhole) {
    struct PasteCase {
        const char* held; // the address shown first
        int field;
        At at;
        const char* clipboard;
        QStringList after;
        int focus;
        bool refused;
    };
    const QStringList unchanged{"10", "0", "0", "0"};
    const PasteCase cases[] = {
        // Over a field whose text shares the pasted text's first or last character.
        {"127.0.0.1", 0, At::Clicked, "192.168.1.20", {"192", "168", "1", "20"}, 3, false},
        {"10.0.0.0", 0, At::Clicked, "127.0.0.1", {"127", "0", "0", "1"}, 3, false},
        {"192.0.0.0", 0, At::Clicked, "10.0.0.1", {"10", "0", "0", "1"}, 3, false},
        {"0.0.0.0", 0, At::Clicked, "192.168.1.20", {"192", "168", "1", "20"}, 3, false},
        {"0.0.0.0", 0, At::Clicked, "10.0.0.10", {"10", "0", "0", "10"}, 3, false},
        {"0.0.0.0", 3, At::CtrlA, "10.0.0.10", {"10", "0", "0", "10"}, 3, false},
        {"10.0.0.0", 0, At::CtrlA, "127.0.0.1", {"127", "0", "0", "1"}, 3, false},
        {"127.0.0.1", 0, At::CtrlA, "127.0.0.1", {"127", "0", "0", "1"}, 3, false},
        // Wherever the cursor stands, whatever part is selected.
        {"127.0.0.1", 0, At::End, "192.168.1.20", {"192", "168", "1", "20"}, 3, false},
        {"127.0.0.1", 0, At::Home, "10.0.0.1", {"10", "0", "0", "1"}, 3, false},
        {"127.0.0.1", 0, At::FirstChar, "172.16.0.1", {"172", "16", "0", "1"}, 3, false},
        {"127.0.0.1", 0, At::LastChar, "10.0.0.17", {"10", "0", "0", "17"}, 3, false},
        {"127.0.0.1", 0, At::AfterFirst, "192.168.1.20", {"192", "168", "1", "20"}, 3, false},
        {"1.2.3.4", 2, At::End, " 10.0.0.5 ", {"10", "0", "0", "5"}, 3, false},
        {"1.2.3.4", 3, At::Clicked, "172.16.254.1", {"172", "16", "254", "1"}, 3, false},
        {"0.0.0.0", 0, At::Clicked, "192.168.1.20\n", {"192", "168", "1", "20"}, 3, false},
        {"", 0, At::Clicked, "127.0.0.1", {"127", "0", "0", "1"}, 3, false},
        // Part of an address from the field it goes into; a closing dot moves on.
        {"10.0.0.0", 1, At::Clicked, "168.1", {"10", "168", "1", "0"}, 2, false},
        {"10.0.0.0", 0, At::Clicked, "172.", {"172", "0", "0", "0"}, 1, false},
        {"10.0.0.0", 1, At::Clicked, "1.2.3", {"10", "1", "2", "3"}, 3, false},
        {"10.1.0.0", 1, At::End, "0.20", {"10", "10", "20", "0"}, 2, false},
        // Digits alone go in as typed ones do.
        {"10.0.0.0", 3, At::Clicked, "42", {"10", "0", "0", "42"}, 3, false},
        {"10.0.0.12", 3, At::End, "5", {"10", "0", "0", "125"}, 3, false},
        // What cannot be an address, nor part of one from that field on, is refused.
        {"10.0.0.0", 1, At::Clicked, "1.2.3.999", unchanged, 1, true},
        {"10.0.0.0", 2, At::Clicked, "1.2.3", unchanged, 2, true},
        {"10.0.0.0", 1, At::Clicked, "host.example", unchanged, 1, true},
        {"10.0.0.0", 1, At::Clicked, "1234", unchanged, 1, true},
        {"10.0.0.0", 1, At::Clicked, "256", unchanged, 1, true},
        {"10.0.0.12", 3, At::End, "34", {"10", "0", "0", "12"}, 3, true},
    };
    QSignalSpy refused(&entry, &IPAddressEntry::keyRefused);
    entry.TCIPPort(502);
    for (const Paste how : {Paste::CtrlV, Paste::ShiftInsert, Paste::Menu}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.clipboard) + " into field " + std::to_string(c.field) +
                         " of " + c.held + " (case " + std::to_string(&c - cases) + ") by " +
                         pasteName(how));
            entry.IPAddressFull(QString::fromLatin1(c.held));
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
            place(entry.octetField(c.field), c.at);
            refused.clear();
            paste(how);
            EXPECT_EQ(fields(), c.after);
            EXPECT_EQ(focused(), c.focus);
            EXPECT_EQ(refused.count(), c.refused ? 1 : 0);
            EXPECT_EQ(entry.portField()->text(), "502");
        }
    }
}

// The middle button pastes the selection where it clicks, dropping the field's own selection;
// the whole address arrives wherever that is.
TEST_F(PasteFixture, MiddleButtonPastesTheSelectionWhole) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto middleClick = [this](QLineEdit* field, int x) {
        QTest::mouseClick(entry.windowHandle(), Qt::MiddleButton, {},
                          field->mapTo(&entry, QPoint(x, field->height() / 2)));
    };
    if (!clipboard->supportsSelection()) {
        // Without a selection the middle button pastes nothing, the clipboard neither.
        entry.IPAddressFull("127.0.0.1");
        clipboard->setText("192.168.1.20");
        middleClick(entry.octetField(0), entry.octetField(0)->width() / 2);
        EXPECT_EQ(entry.IPAddressFull(), "127.0.0.1");
        GTEST_SKIP() << "this platform has no selection clipboard";
    }
    const struct {
        const char* held;
        int field;
        const char* selection;
        QStringList after;
    } cases[] = {
        {"127.0.0.1", 0, "192.168.1.20", {"192", "168", "1", "20"}},
        {"10.0.0.0", 0, "127.0.0.1", {"127", "0", "0", "1"}},
        {"192.0.0.0", 0, "10.0.0.1", {"10", "0", "0", "1"}},
        {"0.0.0.0", 3, "10.0.0.10", {"10", "0", "0", "10"}},
        {"", 1, "168.1", {"", "168", "1", ""}},
    };
    for (const auto& c : cases) {
        QLineEdit* field = entry.octetField(c.field);
        for (const int x : {2, field->width() / 2, field->width() - 3}) {
            SCOPED_TRACE(std::string(c.selection) + " into field " + std::to_string(c.field) +
                         " of " + c.held + " at x " + std::to_string(x));
            entry.IPAddressFull(QString::fromLatin1(c.held));
            QTest::mouseClick(field, Qt::LeftButton); // its text selected
            clipboard->setText(QString::fromLatin1(c.selection), QClipboard::Selection);
            middleClick(field, x);
            EXPECT_EQ(fields(), c.after);
        }
    }
}

// A text dropped on a field, or committed there by an input method, arrives whole as well.
TEST_F(PasteFixture, DroppedOrComposedAddressArrivesWhole) {
    const struct {
        const char* held;
        int field;
        const char* text;
        QStringList after;
    } cases[] = {
        {"127.0.0.1", 0, "192.168.1.20", {"192", "168", "1", "20"}},
        {"10.0.0.0", 0, "127.0.0.1", {"127", "0", "0", "1"}},
        {"0.0.0.0", 3, "10.0.0.10", {"10", "0", "0", "10"}},
        {"", 1, "168.1", {"", "168", "1", ""}},
    };
    for (const auto& c : cases) {
        QLineEdit* field = entry.octetField(c.field);
        for (const int x : {2, field->width() - 3}) {
            SCOPED_TRACE(std::string(c.text) + " dropped on field " + std::to_string(c.field) +
                         " of " + c.held + " at x " + std::to_string(x));
            entry.IPAddressFull(QString::fromLatin1(c.held));
            QMimeData data;
            data.setText(QString::fromLatin1(c.text));
            // As the window hands a drag to the field under it: entered, moved over, dropped.
            const QPoint at(x, field->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(field, &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(field, &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(field, &drop);
            EXPECT_TRUE(drop.isAccepted());
            EXPECT_EQ(fields(), c.after);
        }
        for (const At at : {At::Clicked, At::End}) {
            for (const bool composed : {false, true}) {
                SCOPED_TRACE(std::string(c.text) + " committed in field " +
                             std::to_string(c.field) + " of " + c.held +
                             (at == At::End ? " at its end" : " over its text") +
                             (composed ? " after composing" : ""));
                entry.IPAddressFull(QString::fromLatin1(c.held));
                place(field, at);
                if (composed) {
                    QInputMethodEvent composing(QString::fromLatin1(c.text).left(4), {});
                    QApplication::sendEvent(field, &composing);
                }
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromLatin1(c.text));
                QApplication::sendEvent(field, &commit);
                EXPECT_EQ(fields(), c.after);
            }
        }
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

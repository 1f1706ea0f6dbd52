// The masked number box and the choice list the dialogs are built from.
#include "platform/Wait.h"
#include "support/TestSupport.h"
#include "ui/ChoiceList.h"
#include "ui/LoadParameterCombo.h"
#include "ui/MaskedEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Lets gtest print a failing QString quoted and readable.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Each mask limits what typing can produce. "$3.2" allows three whole digits and two decimals, a
// "-" after "$" allows a leading sign, and "$I3(0,255)" allows three integer digits within that
// range. A key that would break the rule is dropped. In "256", the 6 would give 256 > 255, leaving
// "25".
TEST(MaskedEdit, TypedKeysAgainstMasks) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"$3.2", "12.345", "12.34"}, // at most two decimals
        {"$3.2", "1234", "123"},     // at most three digits before the point
        {"$3.2", "-5", "5"},         // no sign without "-" in the mask
        {"$3.2", "1.2.3", "1.23"},   // one point
        {"$3.2", "a1b.c5", "1.5"},   // digits only
        {"$-3.2", "-5.55", "-5.55"}, // negative values admitted
        {"$-2.2", "5-3", "53"},      // the sign only in front
        {"$-2.2", "--7", "-7"},
        {"$5", "12.5", "125"}, // whole numbers: no point
        {"$2", "123", "12"},
        {"$1", "93", "9"},
        {"$I3(0,255)", "256", "25"}, // the value stays within the range
        {"$I3(0,255)", "255", "255"},
        {"$I3(0,255)", "-1", "1"}, // no sign when the minimum is not negative
        {"$I4(0,9999)", "12345", "1234"},
        {"$I4(0,9999)", "12.3", "123"},
        {"$I3(-10,10)", "-11", "-1"},
        {"$I3(-10,10)", "-10", "-10"},
        {"$I9", "1234567890", "123456789"},
        {"", "a~b 1.2", "a~b 1.2"}, // no mask: free text
    };
    for (const Case& c : cases) {
        // A fresh box for each case, so no earlier text or mask carries over.
        MaskedEdit box;
        box.setMask(QString::fromLatin1(c.mask));
        // The keys go to the inner line edit, so they pass through the mask filter the way a
        // user's keys would.
        QTest::keyClicks(box.edit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(box.Text(), QString::fromLatin1(c.expected))
            << "mask " << c.mask << " typed " << c.typed;
    }
}

// Caption, tag and the parsed value are read back as the limit checks read them. Value is absent
// for empty text rather than zero.
TEST(MaskedEdit, TextTagCaptionAndValueForTheLimitChecks) {
    MaskedEdit box;
    box.setMask("$3.2");
    box.setCaptionText("Minimum Distance:");
    box.setTag("Averaging");
    box.setText("12.5");
    EXPECT_EQ(box.CaptionText(), "Minimum Distance:");
    EXPECT_EQ(box.Tag(), "Averaging");
    ASSERT_TRUE(box.Value().has_value());
    EXPECT_DOUBLE_EQ(*box.Value(), 12.5);
    box.setCaptionSizePercent(0); // hidden caption still names the box
    EXPECT_EQ(box.CaptionText(), "Minimum Distance:");
    box.setText("");
    EXPECT_FALSE(box.Value().has_value());
}

// Two "$5" boxes on a shown, active dialog. Both boxes are owned by the form, and SetUp waits
// until the first box's edit really has focus, since the Esc, Enter and focus-colour behaviour
// only shows on a focused live window.
class FieldForm : public ::testing::Test {
protected:
    QDialog form;
    // Created when the fixture is constructed, with the form as parent, so the form deletes them
    // unless a test deletes one first.
    MaskedEdit* num1 = new MaskedEdit(&form);
    MaskedEdit* num2 = new MaskedEdit(&form);
    void SetUp() override {
        form.setObjectName("frmFields");
        num1->setObjectName("numFirst");
        num2->setObjectName("numSecond");
        num1->setMask("$5");
        num2->setMask("$5");
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(num1);
        layout->addWidget(num2);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        num1->setFocus();
        ASSERT_TRUE(Wait::until([&] { return num1->edit()->hasFocus(); }, 10000));
    }
};

// setText fixes the value that Esc returns to. "12" plus "345" minus one Backspace is "1234", and
// Esc restores "12". The box takes the Esc, so the QDialog does not close on it and the box keeps
// focus.
TEST_F(FieldForm, EscUndoesTheEditsAndKeepsTheDialogOpen) {
    num1->setText("12");
    QTest::keyClicks(num1->edit(), "345");
    QTest::keyClick(num1->edit(), Qt::Key_Backspace);
    EXPECT_EQ(num1->Text(), "1234");
    QTest::keyClick(num1->edit(), Qt::Key_Escape);
    EXPECT_EQ(num1->Text(), "12");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(num1->edit()->hasFocus());
}

// By default Return acts like Tab and moves focus to the next box. After setEnterAsTab(false),
// Enter is only reported through KeyPress, as 13, and focus stays put.
TEST_F(FieldForm, EnterMovesTheFocusOnUnlessSwitchedOff) {
    QTest::keyClick(num1->edit(), Qt::Key_Return);
    EXPECT_TRUE(Wait::until([&] { return num2->edit()->hasFocus(); }, 10000));
    EXPECT_TRUE(form.isVisible());

    num2->setEnterAsTab(false);
    int seen = 0;
    QObject::connect(num2, &MaskedEdit::KeyPress, [&](int& key) { seen = key; });
    QTest::keyClick(num2->edit(), Qt::Key_Enter);
    // The KeyPress report is checked only after posted events have run.
    TestSupport::deliverPostedEvents();
    EXPECT_EQ(seen, 13);
    EXPECT_TRUE(num2->edit()->hasFocus());
}

// KeyPress handlers get the key by reference before the box filters it. Setting it to 0 drops it,
// and another value replaces it. "1727" becomes 9, dropped, 2, dropped, which is "92".
TEST_F(FieldForm, KeyHandlersSeeKeysFirstAndMayDropOrChangeThem) {
    QObject::connect(num1, &MaskedEdit::KeyPress, [](int& key) {
        if (key == '7')
            key = 0; // dropped
        else if (key == '1')
            key = '9'; // replaced
    });
    std::vector<int> downs;
    // KeyDown reports key codes, including keys that type nothing.
    QObject::connect(num1, &MaskedEdit::KeyDown, [&](int& code, int) { downs.push_back(code); });
    QTest::keyClicks(num1->edit(), "1727");
    EXPECT_EQ(num1->Text(), "92");
    QTest::keyClick(num1->edit(), Qt::Key_F4);
    ASSERT_FALSE(downs.empty());
    // F4 comes out as 115, the same code the key sender uses for {F4}.
    EXPECT_EQ(downs.back(), 115);
}

TEST_F(FieldForm, DestroyedWhileFocusedItTellsNoOne) {
    // The base class takes the focus away while the box is destroyed; handlers connected to it
    // would run on a half-destroyed box and its half-destroyed window.
    int lost = 0;
    // The form is the context object, so the connection would still be live while num1 is being
    // destroyed.
    QObject::connect(num1, &MaskedEdit::LostFocus, &form, [&] { ++lost; });
    // num1 has the focus from SetUp when it is deleted.
    delete num1;
    EXPECT_EQ(lost, 0);
}

// The focus colour is shown only on the box that has focus, and moving the focus swaps the two
// colours. Both values are ColorRefs with the low byte as red, so 0xC8F7FF is RGB(255, 247, 200).
TEST_F(FieldForm, FocusColourWhileFocused) {
    num1->setBackColor(0xFFFFFF);
    num1->setBackColorFocus(0xC8F7FF); // RGB(255, 247, 200)
    num2->setBackColor(0xFFFFFF);
    num2->setBackColorFocus(0xC8F7FF);
    EXPECT_EQ(num1->edit()->palette().color(QPalette::Base), QColor(255, 247, 200));
    EXPECT_EQ(num2->edit()->palette().color(QPalette::Base), QColor(255, 255, 255));
    num2->setFocus();
    ASSERT_TRUE(Wait::until([&] { return num2->edit()->hasFocus(); }, 10000));
    EXPECT_EQ(num1->edit()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(num2->edit()->palette().color(QPalette::Base), QColor(255, 247, 200));
}

// A list filled and changed from code emits neither SelectionChange nor Click. Only the user's key
// presses do.
TEST(ChoiceList, ChangeSignalsComeOnlyFromTheUser) {
    QWidget form;
    auto* list = new ChoiceList(&form);
    list->setObjectName("cboBaudRate");
    list->setCaptionText("Baudrate:");
    for (const char* t : {"9600", "19200", "38400", "57600", "115200"})
        list->AddItem(QString::fromLatin1(t));
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(list);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // changes counts every SelectionChange, including the one from the user's move to entry 4 that
    // the handler puts back.
    int changes = 0, clicks = 0;
    // A handler that puts the list back (as the indicator lists do) must not re-enter itself.
    QObject::connect(list, &ChoiceList::SelectionChange, [&] {
        ++changes;
        if (list->ListIndex() == 4)
            list->setListIndex(3);
    });
    QObject::connect(list, &ChoiceList::Click, [&] { ++clicks; });

    // Setting the index, adding an item and clearing the list are all changes made from code, so
    // none of them may count.
    list->setListIndex(2);
    list->AddItem("230400");
    list->Clear();
    for (const char* t : {"9600", "19200", "38400", "57600", "115200"})
        list->AddItem(QString::fromLatin1(t));
    list->setListIndex(2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list->Text(), "38400");

    list->setFocus();
    QTest::keyClick(list->combo(), Qt::Key_Down); // the user picks the next entry
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(changes, 1);

    QTest::keyClick(list->combo(), Qt::Key_Down); // to 4, put back to 3 by the handler
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(changes, 2);

    // An index past the end leaves no selection (-1) and still emits nothing.
    list->setListIndex(99);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(changes, 2);
}

// The odd-row colour reaches rows added both before and after it is set: rows 1 and 3 get
// BackgroundRole data, and even rows get none. 0xFCD5C2 is RGB(194, 213, 252) with red in the low
// byte.
TEST(ChoiceList, OddRowsTakeTheirColour) {
    ChoiceList list;
    list.AddItem("a");
    list.AddItem("b");
    list.setBackColorOdd(0xFCD5C2); // RGB(194, 213, 252)
    list.AddItem("c");
    list.AddItem("d");
    for (int i = 0; i < 4; ++i) {
        const QVariant v = list.combo()->itemData(i, Qt::BackgroundRole);
        if (i % 2 == 1)
            EXPECT_EQ(v.value<QColor>(), QColor(194, 213, 252)) << i;
        else
            EXPECT_FALSE(v.isValid()) << i;
    }
}

// A right press with Shift and Alt held reports button 2 and a modifier mask of 1 | 4.
TEST(ChoiceList, RightPressReportsButtonAndShift) {
    ChoiceList list;
    list.AddItem("a");
    list.resize(120, 40);
    int button = 0, shift = 0;
    QObject::connect(&list, &ChoiceList::MouseDown, [&](int b, int s, float, float) {
        button = b;
        shift = s;
    });
    QTest::mousePress(list.combo(), Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier,
                      QPoint(5, 5));
    EXPECT_EQ(button, 2);
    EXPECT_EQ(shift, 1 | 4);
}

} // namespace

// LoadParameterCombo appends the option texts of a parameter number after the existing entries and
// then selects entry 0. A number with no option list leaves the entries and the selection as they
// were.
TEST(ChoiceList, LoadParameterComboAppendsTheOptionTextsByValue) {
    ChoiceList list;
    list.AddItem("kept");
    modComboOption::LoadParameterCombo(&list, 24);
    ASSERT_EQ(list.ListCount(), 5);
    EXPECT_EQ(list.List(0), "kept"); // not emptied first
    EXPECT_EQ(list.List(1), "None");
    EXPECT_EQ(list.List(4), "Closest of Samples");
    // Entry 0 is selected even though it is the kept entry, not one of the appended texts.
    EXPECT_EQ(list.ListIndex(), 0);

    ChoiceList teach;
    modComboOption::LoadParameterCombo(&teach, 12);
    EXPECT_EQ(teach.List(0), "Enabled"); // index = value: 0 is "Enabled" for the teach button
    EXPECT_EQ(teach.List(1), "Disabled");

    ChoiceList none;
    none.AddItem("a");
    none.AddItem("b");
    none.setListIndex(1);
    modComboOption::LoadParameterCombo(&none, 29); // a number without a list
    EXPECT_EQ(none.ListCount(), 2);
    EXPECT_EQ(none.ListIndex(), 1);
}

// Text 1 is appended and selected before the rest: a handler of the list's own index change
// (the drop-down's) sees entry 0 selected with only text 1 added. The list is never emptied, a
// missing text is left out, and none of it is a user's selection change.
TEST(ChoiceList, AddComboItemsSelectsTheFirstTextBeforeAppendingTheRest) {
    // Each fill is run on an empty list and on a list with two entries. Each run checks the final
    // entries, the selection of entry 0, and the single index change the combo reports.
    struct Fill {
        const char* name;
        std::function<void(ChoiceList&)> fill;
        QStringList added;
    };
    const Fill fills[] = {
        {"AddComboItems",
         [](ChoiceList& l) {
             // The std::nullopt entry is left out, so only "b" and "d" follow "a".
             modComboOption::AddComboItems(&l, "a", {QString("b"), std::nullopt, QString("d")});
         },
         {"a", "b", "d"}},
        {"LoadParameterCombo 24",
         [](ChoiceList& l) { modComboOption::LoadParameterCombo(&l, 24); },
         {"None", "X of Y Samples", "Farthest of Samples", "Closest of Samples"}},
    };
    for (const auto& f : fills) {
        for (const QStringList& before : {QStringList{}, QStringList{"kept 0", "kept 1"}}) {
            SCOPED_TRACE(std::string(f.name) + " after " + std::to_string(before.size()));
            ChoiceList list;
            for (const QString& t : before)
                list.AddItem(t);
            // The empty list starts with no selection (-1), and the two-entry list starts on its
            // last entry.
            list.setListIndex(int(before.size()) - 1);
            // Each change is recorded with the entry count at that moment, which shows when the
            // selection happened.
            std::vector<std::pair<int, int>> changes; // (index, entries at the time)
            QObject::connect(list.combo(), &QComboBox::currentIndexChanged,
                             [&](int index) { changes.emplace_back(index, list.ListCount()); });
            // Counts user-level selection changes, which none of these fills may cause.
            QSignalSpy user(&list, &ChoiceList::SelectionChange);

            f.fill(list);

            QStringList all;
            for (int i = 0; i < list.ListCount(); ++i)
                all << list.List(i);
            EXPECT_EQ(all, before + f.added);
            EXPECT_EQ(list.ListIndex(), 0);
            // Worked example: with two kept entries, the index moves to 0 when 3 entries exist, so
            // only the first new text has been added.
            const int atSelection = int(before.size()) + 1;
            EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, atSelection}}));
            EXPECT_EQ(user.count(), 0);
        }
    }
}

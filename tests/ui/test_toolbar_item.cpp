// The toolbar item: its state machine per type, caption emphasis and place, clicks on its
// caption, double clicks, drags between buttons, and presses on a disabled button.
#include "ui/CaptionLabel.h"
#include "ui/ImageControl.h"
#include "ui/PictureButton.h"
#include "ui/clsToolBarItem.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A frame of toolbar buttons with their captions, standing for a window's toolbar; it records
// every event of the items on it and every press that reaches the frame itself.
class Toolbar : public QWidget {
public:
    // One toolbar position: the picture button, its caption, and the item that joins them.
    struct Slot {
        PictureButton* button;
        CaptionLabel* label;
        clsToolBarItem* item;
    };

    // Places count buttons 60 pixels apart starting at x = 10, each 34 square; for a count of 2
    // the frame is 140 wide and the buttons start at 10 and 70. Captions are only sized here, and
    // the caption tests expect them centred under their buttons after Init.
    explicit Toolbar(int count) {
        setObjectName("frame");
        resize(60 * count + 20, 80);
        for (int i = 0; i < count; ++i) {
            auto* button = new PictureButton(this);
            button->setGeometry(10 + 60 * i, 8, 34, 34);
            auto* label = new CaptionLabel(QString("Caption %1").arg(i), this);
            label->adjustSize();
            // The item is a child of the frame, which deletes it along with the buttons and
            // captions.
            auto* item = new clsToolBarItem(this);
            item->setObjectName(QString("item%1").arg(i));
            // Each signal is logged under this name, so one events list shows the order across all
            // items.
            const std::string name = item->objectName().toStdString();
            // The first number is the new state and the second the state before it, so switching
            // an Off item On logs change(1,0).
            QObject::connect(item, &clsToolBarItem::OnChange, [this, name](bool s, bool p) {
                events.push_back(name + ":change(" + std::to_string(s) + "," + std::to_string(p) +
                                 ")");
            });
            QObject::connect(item, &clsToolBarItem::Fire,
                             [this, name] { events.push_back(name + ":fire"); });
            QObject::connect(item, &clsToolBarItem::Drop, [this, name](const QString& m) {
                events.push_back(name + ":drop(" + m.toStdString() + ")");
            });
            slots_.push_back({button, label, item});
        }
    }

    // There is no bounds check: the index must be below the count given to the constructor.
    Slot& operator[](int i) { return slots_[size_t(i)]; }
    clsToolBarItem* item(int i) { return slots_[size_t(i)].item; }
    // The state text sets whether the item is enabled, not whether it is On: Init with "On" leaves
    // State() false.
    void init(int i, const QString& type, const QString& state = "On") {
        slots_[size_t(i)].item->Init(type, state, slots_[size_t(i)].button,
                                     slots_[size_t(i)].label);
    }

    std::vector<std::string> events;
    // Counts the presses that reach the frame itself, that is, presses no button took.
    int framePresses = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++framePresses;
        // Accepted so the press stops here and goes no further up.
        e->accept();
    }

private:
    // Named with an underscore because slots is a Qt keyword.
    std::vector<Slot> slots_;
};

using Events = std::vector<std::string>;

// Every setState reports, even when the value does not change, as the second and fourth steps
// show.
TEST(ToolbarItem, ToggleReportsEverySetAlsoToItsOwnValue) {
    Toolbar bar(1);
    bar.init(0, "Toggle");
    const struct {
        bool set;
        const char* event;
    } steps[] = {{true, "item0:change(1,0)"},
                 {true, "item0:change(1,1)"},
                 {false, "item0:change(0,1)"},
                 {false, "item0:change(0,0)"}};
    for (const auto& s : steps) {
        bar.events.clear();
        bar.item(0)->setState(s.set);
        EXPECT_EQ(bar.events, Events{s.event});
        EXPECT_EQ(bar.item(0)->State(), s.set);
        EXPECT_EQ(bar[0].button->Value(), s.set);
    }
}

TEST(ToolbarItem, GroupSelectsItselfFirstThenSwitchesOffItsPeersInTheirOrder) {
    Toolbar bar(5);
    for (int i = 0; i < 5; ++i)
        bar.init(i, "Group");
    // The peers are added out of index order to show that they are switched off in the order
    // added.
    for (int peer : {3, 1, 4, 2})
        bar.item(0)->AddPeer(bar.item(peer));
    bar.item(0)->setState(true);
    bar.events.clear();
    // Already On: it still reports, and so does every peer, Off as they were.
    bar.item(0)->setState(true);
    EXPECT_EQ(bar.events, (Events{"item0:change(1,1)", "item3:change(0,0)", "item1:change(0,0)",
                                  "item4:change(0,0)", "item2:change(0,0)"}));

    // A peer that is On reports its own change; setting an item Off touches no peer.
    bar.item(1)->setState(true);
    bar.events.clear();
    bar.item(0)->setState(true);
    // Index 2 is item1's place among the reports: item0 comes first, then item3, then item1.
    EXPECT_EQ(bar.events[2], "item1:change(0,1)");
    EXPECT_FALSE(bar.item(1)->State());
    bar.events.clear();
    bar.item(0)->setState(false);
    EXPECT_EQ(bar.events, Events{"item0:change(0,1)"});

    // The peers table holds eleven: a twelfth is ignored.
    Toolbar many(13);
    for (int i = 0; i < 13; ++i)
        many.init(i, "Group");
    for (int i = 1; i <= 12; ++i)
        many.item(0)->AddPeer(many.item(i));
    EXPECT_EQ(many.item(0)->Peers().size(), clsToolBarItem::MaxPeers);
    // item12 was never taken into the table, so switching item0 On leaves item12 On while item11
    // goes Off.
    many.item(12)->setState(true);
    many.item(0)->setState(true);
    EXPECT_TRUE(many.item(12)->State());
    EXPECT_FALSE(many.item(11)->State());
}

TEST(ToolbarItem, OneShotFiresOnceShownPressedAndEndsOff) {
    Toolbar bar(1);
    bar.init(0, "OneShot");
    // Setting a one-shot item Off reports nothing at all.
    bar.item(0)->setState(false);
    EXPECT_TRUE(bar.events.empty());

    bool pressed = false, bold = false, underlined = false, on = false;
    // Records the display while Fire is being handled, when the item shows On and emphasised;
    // afterwards it is back Off.
    QObject::connect(bar.item(0), &clsToolBarItem::Fire, [&] {
        on = bar.item(0)->State();
        pressed = bar[0].button->Value();
        bold = bar[0].label->font().bold();
        underlined = bar[0].label->font().underline();
    });
    bar.item(0)->setState(true);
    EXPECT_EQ(bar.events, Events{"item0:fire"});
    EXPECT_TRUE(on && pressed && bold && underlined);
    EXPECT_FALSE(bar.item(0)->State());
    EXPECT_FALSE(bar[0].button->Value());
    EXPECT_FALSE(bar[0].label->font().bold());

    // A click fires it the same way.
    bar.events.clear();
    QTest::mouseClick(bar[0].button, Qt::LeftButton);
    EXPECT_EQ(bar.events, Events{"item0:fire"});
}

TEST(ToolbarItem, CodeOnlyFiresOnlyForAClickOfItsOwnButton) {
    Toolbar bar(1);
    // Code_Only switches silently when set from code. Only a click on its own button raises Fire,
    // and that click leaves the state as it was.
    bar.init(0, "Code_Only");
    bar.item(0)->setState(true);
    EXPECT_TRUE(bar.events.empty());
    EXPECT_TRUE(bar.item(0)->State());
    EXPECT_TRUE(bar[0].button->Value());
    EXPECT_TRUE(bar[0].label->font().bold());

    QTest::mouseClick(bar[0].button, Qt::LeftButton);
    EXPECT_EQ(bar.events, Events{"item0:fire"});
    EXPECT_TRUE(bar.item(0)->State());

    // The caption acts as a click that is not the button's: no Fire.
    bar.events.clear();
    QTest::mouseClick(bar[0].label, Qt::LeftButton);
    EXPECT_TRUE(bar.events.empty());
    bar.item(0)->setState(false);
    EXPECT_TRUE(bar.events.empty());
    EXPECT_FALSE(bar[0].button->Value());
}

// Type names are read without regard to case, and "pushbutton" is taken as Toggle. "On" and "off"
// give an enabled item, while "Disabled", "blank" and an empty text give a disabled one.
TEST(ToolbarItem, InitReadsTypeAndStateTextsAndRaisesNothing) {
    const struct {
        const char* type;
        const char* state;
        clsToolBarItem::ItemType expectType;
        bool enabled;
    } cases[] = {
        {"Group", "On", clsToolBarItem::Group, true},
        {"group", "off", clsToolBarItem::Group, true},
        {"GROUP", "OFF", clsToolBarItem::Group, true},
        {"Oneshot", "Disabled", clsToolBarItem::OneShot, false},
        {"OneShot", "on", clsToolBarItem::OneShot, true},
        {"ONESHOT", "blank", clsToolBarItem::OneShot, false},
        {"code_only", "On", clsToolBarItem::CodeOnly, true},
        {"Toggle", "", clsToolBarItem::Toggle, false},
        {"pushbutton", "On", clsToolBarItem::Toggle, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.state);
        Toolbar bar(1);
        bar.init(0, c.type, c.state);
        EXPECT_EQ(bar.item(0)->Type(), c.expectType);
        EXPECT_EQ(bar.item(0)->Enabled(), c.enabled);
        EXPECT_EQ(bar[0].button->isEnabled(), c.enabled);
        EXPECT_FALSE(bar.item(0)->State());
        EXPECT_TRUE(bar.events.empty());
        // The buttons are kept out of the tab order.
        EXPECT_FALSE(bar[0].button->focusPolicy() & Qt::TabFocus);
    }
}

TEST(ToolbarItem, CaptionIsEmphasisedWhileEnabledAndOnAndStaysCentredUnderItsButton) {
    const struct {
        bool enabled;
        bool state;
        bool emphasis;
    } cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.state));
        Toolbar bar(1);
        bar.init(0, "Toggle");
        const int plainWidth = bar[0].label->width();
        bar.item(0)->setState(c.state);
        bar.item(0)->setEnabled(c.enabled);
        const QFont f = bar[0].label->font();
        EXPECT_EQ(f.bold(), c.emphasis);
        EXPECT_EQ(f.underline(), c.emphasis);
        if (c.emphasis) {
            EXPECT_GT(bar[0].label->width(), plainWidth); // re-sized to the bold text
        }
        const QRect b = bar[0].button->geometry();
        const QRect l = bar[0].label->geometry();
        // The caption starts on the row right below the button.
        EXPECT_EQ(l.top(), b.bottom() + 1);
        // Compares sums of left and right, which are twice the centres, so a difference of at most
        // 2 puts the centres within one pixel.
        EXPECT_LE(std::abs((l.left() + l.right()) - (b.left() + b.right())), 2);
    }
    // Enabled again, an item that is On is emphasised again.
    Toolbar bar(1);
    bar.init(0, "Toggle");
    bar.item(0)->setState(true);
    bar.item(0)->setEnabled(false);
    bar.item(0)->setEnabled(true);
    EXPECT_TRUE(bar[0].label->font().bold());
}

TEST(ToolbarItem, CaptionClickActsOnlyWhileEnabled) {
    Toolbar bar(1);
    bar.init(0, "Toggle");
    // A caption click toggles the item while it is enabled.
    QTest::mouseClick(bar[0].label, Qt::LeftButton);
    EXPECT_EQ(bar.events, Events{"item0:change(1,0)"});
    bar.events.clear();
    bar.item(0)->setEnabled(false);
    QTest::mouseClick(bar[0].label, Qt::LeftButton);
    EXPECT_TRUE(bar.events.empty());
    EXPECT_TRUE(bar.item(0)->State());
    // Code may still switch a disabled item.
    bar.item(0)->setState(false);
    EXPECT_EQ(bar.events, Events{"item0:change(0,1)"});
}

TEST(ToolbarItem, DoubleClickRestoresThePressedDisplayAndChangesNothing) {
    for (const char* type : {"Toggle", "Group"}) {
        SCOPED_TRACE(type);
        Toolbar bar(1);
        bar.init(0, type);
        bar.item(0)->setState(true);
        bar.events.clear();
        // Simulates the button having drawn itself released before the double click.
        bar[0].button->setValue(false); // what the button may have drawn
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar[0].button, &dbl);
        EXPECT_TRUE(bar[0].button->Value());
        EXPECT_TRUE(bar.item(0)->State());
        EXPECT_TRUE(bar.events.empty());
    }
}

TEST(ToolbarItem, PressOnADisabledButtonReachesTheFrameBeneath) {
    Toolbar bar(1);
    bar.init(0, "Toggle", "Disabled");
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Through the window, as the window system delivers it.
    const QPoint at = bar[0].button->geometry().center();
    // Sending through the window lets Qt pick the receiver by position, which a direct send to the
    // button would skip.
    QTest::mousePress(bar.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(bar.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(bar.framePresses, 1);
    EXPECT_TRUE(bar.events.empty());
    bar.item(0)->setEnabled(true);
    QTest::mousePress(bar.windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(bar.windowHandle(), Qt::LeftButton, {}, at);
    // Once enabled, the button takes the press: the frame's count stays at 1 and the item toggles
    // On.
    EXPECT_EQ(bar.framePresses, 1);
    EXPECT_EQ(bar.events, Events{"item0:change(1,0)"});
}

TEST(ToolbarItem, DragStartsWithTheRightButtonOrShiftAndCarriesItsMessage) {
    Toolbar bar(2);
    bar.init(0, "Group");
    bar.init(1, "Group");
    ImageControl icon(&bar);
    icon.setPicture(QPixmap(16, 16));
    // Only item 0 becomes a drag source, with "WORKSPACE" as its message.
    bar.item(0)->InitDragDrop("WORKSPACE", &icon);
    QStringList started;
    for (int i : {0, 1})
        QObject::connect(bar[i].button, &PictureButton::DragStarted,
                         [&](const QString& m) { started << m; });
    const struct {
        int item;
        Qt::MouseButton mouse;
        Qt::KeyboardModifiers keys;
        bool drags;
    } cases[] = {
        {0, Qt::RightButton, Qt::NoModifier, true},
        {0, Qt::RightButton, Qt::ControlModifier, true},
        {0, Qt::LeftButton, Qt::ShiftModifier, true},
        {0, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, false},
        {0, Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, false},
        {0, Qt::LeftButton, Qt::NoModifier, false},
        {1, Qt::RightButton, Qt::NoModifier, false}, // never made a drag source
        {1, Qt::LeftButton, Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        // Packs the case into one number for the trace: the item times 1000, plus the mouse button
        // times 100, plus the modifier bits shifted down. Item 0 with the right button (2) and
        // Control (0x04000000, shifted to 4) gives 204.
        SCOPED_TRACE(c.item * 1000 + int(c.mouse) * 100 + int(c.keys >> 24));
        started.clear();
        bar.events.clear();
        // Pressed and released with the given mouse button and keys, at the default point QTest
        // uses.
        QTest::mousePress(bar[c.item].button, c.mouse, c.keys);
        QTest::mouseRelease(bar[c.item].button, c.mouse, c.keys);
        EXPECT_EQ(started, c.drags ? QStringList{"WORKSPACE"} : QStringList{});
        // A drag takes the release: no click follows it.
        if (c.drags) {
            EXPECT_TRUE(bar.events.empty());
        }
    }
}

TEST(ToolbarItem, DropIsTakenOnlyFromThisProgramsToolbar) {
    Toolbar bar(1);
    bar.init(0, "Group");
    bar[0].button->setDropTarget(true);
    // Sends a drag-enter and then a drop to the button. It returns whether the enter was accepted,
    // together with the events the drop raised.
    const auto drop = [&](QMimeData* data) {
        bar.events.clear();
        const QPointF at(5, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(bar[0].button, &enter);
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(bar[0].button, &dropped);
        return std::make_pair(enter.isAccepted(), bar.events);
    };
    // The caller owns the data made by DragData, since the events only point at it.
    std::unique_ptr<QMimeData> ours(PictureButton::DragData("FILE"));
    auto [accepted, events] = drop(ours.get());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(events, Events{"item0:drop(FILE)"});

    // The same text from elsewhere, and data with a mark of another run.
    QMimeData foreign;
    foreign.setText("WORKSPACE");
    std::tie(accepted, events) = drop(&foreign);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(events.empty());
    QMimeData forged;
    forged.setText("WORKSPACE");
    // Data that carries the program's own format name but a mark this run did not make is still
    // refused.
    forged.setData("application/x-brennomat-toolbar-drag", "0123456789abcdef");
    EXPECT_TRUE(drop(&forged).second.empty());

    // A disabled button takes no drop at all (its place belongs to the frame then).
    bar.item(0)->setEnabled(false);
    // A disabled button stops accepting drops.
    EXPECT_FALSE(bar[0].button->acceptDrops());
    EXPECT_TRUE(drop(ours.get()).second.empty());
}

} // namespace

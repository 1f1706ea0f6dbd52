// The main window's toolbar: the buttons, captions, teach pictures and drag icons of the design,
// the fourteen toolbar items that BuildToolbar makes over them at Load, and the toolbar frame's
// own events (their handlers are in frmMainNewToolbarCommands.cpp).
#include "mainwindow/ToolbarArt.h"
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "platform/Geometry.h"
#include "ui/CaptionLabel.h"
#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/ImageControl.h"
#include "ui/PictureButton.h"
#include "ui/WindowGate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Converts twips to pixels through Geometry; every position and size in the table and the
// constants below is in twips.
int px(double twips) {
    return Geometry::twipsToPixels(twips);
}

// The fourteen items in their order across the toolbar.
struct ToolbarRow {
    // These are pointers to members of frmMainNew, so one table both creates each widget and
    // stores it into the form's own named member, for example this->*r.button.
    clsToolBarItem* frmMainNew::*item;
    PictureButton* frmMainNew::*button;
    CaptionLabel* frmMainNew::*label;
    const char* itemName;
    const char* buttonName;
    const char* labelName;
    int left; // twips inside the frame
    const char* caption;
    // Passed to clsToolBarItem::Init as the item's type; the table uses Oneshot, Group and Toggle.
    const char* type;
    // Passed to Init as the item's starting state, Off or Disabled.
    const char* state;
    // An empty string is still passed to WindowGate::SetWindow for items that open no window.
    const char* window; // the window the item opens, for the window gate
};

// BuildToolbarDesign lays buttons out in this order, but BuildToolbar initializes the items in its
// own order. Example: Wiring sits at 4680 twips, and each button is kButtonSize (510) wide, so the
// next button starts at Analog's 5595.
const ToolbarRow kToolbar[] = {
    {&frmMainNew::tbrNotes, &frmMainNew::SftButtonNotes, &frmMainNew::lblButtonNotes, "tbrNotes",
     "SftButtonNotes", "lblButtonNotes", 240, "File Notes", "Oneshot", "Off", "frmEdit"},
    {&frmMainNew::tbrFile, &frmMainNew::SftButtonFile, &frmMainNew::lblButtonFile, "tbrFile",
     "SftButtonFile", "lblButtonFile", 960, "File", "Group", "Disabled", ""},
    {&frmMainNew::tbrWorkspace, &frmMainNew::SftButtonWorkspace, &frmMainNew::lblButtonWorkspace,
     "tbrWorkspace", "SftButtonWorkspace", "lblButtonWorkspace", 1920, "Workspace", "Group", "Off",
     ""},
    {&frmMainNew::tbrSensor, &frmMainNew::SftButtonSensor, &frmMainNew::lblButtonSensor,
     "tbrSensor", "SftButtonSensor", "lblButtonSensor", 2880, "Sensor", "Group", "Disabled", ""},
    {&frmMainNew::tbrWiring, &frmMainNew::SftButtonWiring, &frmMainNew::lblButtonWiring,
     "tbrWiring", "SftButtonWiring", "lblButtonWiring", 4680, "Wiring", "Oneshot", "Off",
     "frmWiring"},
    {&frmMainNew::tbrAnalog, &frmMainNew::SftButtonAnalog, &frmMainNew::lblButtonAnalog,
     "tbrAnalog", "SftButtonAnalog", "lblButtonAnalog", 5595, "Analog", "Oneshot", "Off",
     "frmOutputs"},
    {&frmMainNew::tbrSwitches, &frmMainNew::SftButtonSwitches, &frmMainNew::lblButtonSwitches,
     "tbrSwitches", "SftButtonSwitches", "lblButtonSwitches", 6510, "Switches", "Oneshot", "Off",
     "frmSwitches"},
    {&frmMainNew::tbrMeasurements, &frmMainNew::SftButtonMeasurements,
     &frmMainNew::lblButtonMeasurements, "tbrMeasurements", "SftButtonMeasurements",
     "lblButtonMeasurements", 7440, "Measure", "Oneshot", "Off", "frmMeasurements"},
    {&frmMainNew::tbrTeach, &frmMainNew::SftButtonTeach, &frmMainNew::lblButtonTeach, "tbrTeach",
     "SftButtonTeach", "lblButtonTeach", 8280, "Teach", "Toggle", "Off", ""},
    {&frmMainNew::tbrLogging, &frmMainNew::SftButtonLogging, &frmMainNew::lblButtonLogging,
     "tbrLogging", "SftButtonLogging", "lblButtonLogging", 10170, "Logging", "Oneshot", "Off",
     "frmLogging"},
    {&frmMainNew::tbrFront, &frmMainNew::SftButtonFront, &frmMainNew::lblButtonFront, "tbrFront",
     "SftButtonFront", "lblButtonFront", 10920, "Front", "Oneshot", "Off", ""},
    {&frmMainNew::tbrLargeDisplay, &frmMainNew::SftButtonLargeDisplay,
     &frmMainNew::lblButtonLargeDisplay, "tbrLargeDisplay", "SftButtonLargeDisplay",
     "lblButtonLargeDisplay", 11760, "Large", "Toggle", "Disabled", "frmLargeDisplay"},
    {&frmMainNew::tbrStripChart, &frmMainNew::SftButtonStripChart, &frmMainNew::lblButtonStripchart,
     "tbrStripChart", "SftButtonStripChart", "lblButtonStripchart", 12600, "Chart", "Toggle",
     "Disabled", "frmStripChart"},
    {&frmMainNew::tbrStatistics, &frmMainNew::SftButtonStatistics, &frmMainNew::lblButtonStatistics,
     "tbrStatistics", "SftButtonStatistics", "lblButtonStatistics", 13440, "Statistics", "Toggle",
     "Disabled", "frmStatistics"},
};

// The top edge of every button, in twips inside the frame.
constexpr int kButtonTop = 120;
// Every button is a square of this many twips.
constexpr int kButtonSize = 510;

// Finds a row by a linear scan comparing member pointers. Every member BuildToolbar passes here is
// one of the fourteen in the table.
const ToolbarRow& row(clsToolBarItem* frmMainNew::*item) {
    for (const ToolbarRow& r : kToolbar) {
        if (r.item == item)
            return r;
    }
    return kToolbar[0];
}

// Hands the toolbar frame's presses and drops to the window's handlers.
class ToolbarFrameEvents : public QObject {
public:
    // Parented to the frame, so the filter is deleted along with it.
    ToolbarFrameEvents(frmMainNew* form, QFrame* frame) : QObject(frame), form_(form) {
        frame->installEventFilter(this);
    }

protected:
    // Returning true for a handled event keeps the frame's own default handling from running. Any
    // other event goes on as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            // Maps the pressed button to 1 for left, 2 for right and 4 for middle; any other
            // button gives 0.
            const int button = m->button() == Qt::LeftButton     ? 1
                               : m->button() == Qt::RightButton  ? 2
                               : m->button() == Qt::MiddleButton ? 4
                                                                 : 0;
            const Qt::KeyboardModifiers k = m->modifiers();
            // Builds a bitmask: 1 for Shift, 2 for Ctrl, 4 for Alt, so Ctrl+Shift gives 3.
            const int shift = (k & Qt::ShiftModifier ? 1 : 0) | (k & Qt::ControlModifier ? 2 : 0) |
                              (k & Qt::AltModifier ? 4 : 0);
            // callTrace is an optional hook, so it is checked before it is called.
            if (form_->callTrace)
                form_->callTrace(QStringLiteral("fraToolbar_MouseDown"));
            // The press position is converted from pixels to twips, the units IsPointInControl
            // compares in.
            form_->fraToolbar_MouseDown(button, shift,
                                        float(Geometry::pixelsToTwips(m->position().x())),
                                        float(Geometry::pixelsToTwips(m->position().y())));
            return true;
        }
        // Both enter and move are accepted with a copy action only when DragMessage finds a
        // message in the mime data. In Qt, a drag that is not accepted gets no drop.
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both event
            // types.
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (PictureButton::DragMessage(d->mimeData())) {
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            // The message is read again at drop time; a drop without one is ignored and never
            // reaches the form.
            const auto message = PictureButton::DragMessage(d->mimeData());
            if (!message) {
                d->ignore();
                return true;
            }
            d->setDropAction(Qt::CopyAction);
            d->accept();
            if (form_->callTrace)
                form_->callTrace(QStringLiteral("fraToolbar_OLEDragDrop"));
            // The message and the drop point in twips go to the form, which decides by position
            // whether the drop counts.
            form_->fraToolbar_OLEDragDrop(*message,
                                          float(Geometry::pixelsToTwips(d->position().x())),
                                          float(Geometry::pixelsToTwips(d->position().y())));
            return true;
        }
        default:
            return false;
        }
    }

private:
    frmMainNew* form_;
};

} // namespace

// Must run before BuildToolbar, which reads the button and label members this fills in. Every
// widget is parented to fraToolbar, except the drag icons, which go on clientArea.
void frmMainNew::BuildToolbarDesign() {
    const QFont captionFont = Fonts::dialogFont(8.25);
    for (const ToolbarRow& r : kToolbar) {
        auto* button = new PictureButton(fraToolbar);
        button->setObjectName(QString::fromLatin1(r.buttonName));
        // Example: Notes is placed at px(240), px(120), sized px(510) square.
        button->setGeometry(px(r.left), px(kButtonTop), px(kButtonSize), px(kButtonSize));
        // The picture is looked up by the button's object name, so the name must be set first.
        button->setPicture(ToolbarArt::buttonPicture(button->objectName()));
        this->*r.button = button;

        auto* label = new CaptionLabel(QString::fromLatin1(r.caption), fraToolbar);
        label->setObjectName(QString::fromLatin1(r.labelName));
        label->setFont(captionFont);
        label->setAlignment(Qt::AlignCenter);
        // Sizes the label to its caption before centring, because the centring uses the label's
        // width.
        label->adjustSize();
        const QRect b = button->geometry();
        // Centres the label under its button. QRect::bottom() is top + height - 1, so adding 1
        // puts the label on the first row below the button.
        label->move(b.x() + b.width() / 2 - label->width() / 2, b.bottom() + 1);
        this->*r.label = label;
    }
    // The frame takes presses passed on by disabled buttons and hidden icons, and drops at a
    // disabled button's place.
    fraToolbar->setAcceptDrops(true);
    new ToolbarFrameEvents(this, fraToolbar);

    // The teach status pictures stand in for the Teach button in the Sensor view.
    picTeachOn = new ImageControl(fraToolbar);
    picTeachOn->setObjectName(QStringLiteral("picTeachOn"));
    picTeachOn->setPicture(ToolbarArt::teachPicture(true));
    picTeachOff = new ImageControl(fraToolbar);
    picTeachOff->setObjectName(QStringLiteral("picTeachOff"));
    picTeachOff->setPicture(ToolbarArt::teachPicture(false));
    for (ImageControl* pic : {picTeachOn, picTeachOff}) {
        // Both teach pictures go at the Teach button's top-left corner. Their 34 is already in
        // pixels, not twips. They start hidden.
        pic->setGeometry(SftButtonTeach->x(), SftButtonTeach->y(), 34, 34);
        pic->hide();
    }

    // The pictures a drag of a space carries.
    const struct {
        ImageControl* frmMainNew::*icon;
        const char* name;
        const char* space;
    } icons[] = {{&frmMainNew::iconFile, "iconFile", "FILE"},
                 {&frmMainNew::iconWorkspace, "iconWorkspace", "WORKSPACE"},
                 {&frmMainNew::iconSensor, "iconSensor", "SENSOR"}};
    for (const auto& i : icons) {
        // Each icon is named after its space, sized 480 twips square and hidden until a drag
        // carries it.
        auto* icon = new ImageControl(clientArea);
        icon->setObjectName(QString::fromLatin1(i.name));
        icon->setPicture(ToolbarArt::spacePicture(QString::fromLatin1(i.space)));
        icon->resize(px(480), px(480));
        icon->hide();
        this->*i.icon = icon;
    }
}

// tbrWorkspace is set only by this function, so any later call returns at once.
void frmMainNew::BuildToolbar() {
    if (tbrWorkspace)
        return; // built once per window

    // A colour packed as red + 256 * green + 65536 * blue. With all three at 220 that gives
    // 14474460.
    const long back = 220 + 256 * 220 + 65536 * 220; // RGB(220, 220, 220)
    QPalette framePalette = fraToolbar->palette();
    framePalette.setColor(QPalette::Window, Colors::fromColorRef(back));
    fraToolbar->setPalette(framePalette);
    // Without auto-fill, the palette's Window colour would not be painted behind the frame.
    fraToolbar->setAutoFillBackground(true);
    // The captions get the same background as the frame.
    for (const ToolbarRow& r : kToolbar) {
        CaptionLabel* label = this->*r.label;
        QPalette p = label->palette();
        p.setColor(QPalette::Window, Colors::fromColorRef(back));
        label->setPalette(p);
    }

    // All fourteen items are created before any Init or AddPeer, so each peer exists when another
    // item is linked to it.
    for (const ToolbarRow& r : kToolbar) {
        auto* item = new clsToolBarItem(this);
        item->setObjectName(QString::fromLatin1(r.itemName));
        WindowGate::SetWindow(item, QString::fromLatin1(r.window));
        this->*r.item = item;
    }
    // Looks up the member's row and hands Init the row's type and state, plus the button and label
    // that BuildToolbarDesign stored.
    const auto init = [this](clsToolBarItem* frmMainNew::*member) {
        const ToolbarRow& r = row(member);
        (this->*member)
            ->Init(QString::fromLatin1(r.type), QString::fromLatin1(r.state), this->*r.button,
                   this->*r.label);
    };

    init(&frmMainNew::tbrFile);
    // The message strings given here (FILE, WORKSPACE, SENSOR) are the ones the drop handlers
    // compare against.
    tbrFile->InitDragDrop(QStringLiteral("FILE"), iconFile);
    init(&frmMainNew::tbrWorkspace);
    tbrWorkspace->InitDragDrop(QStringLiteral("WORKSPACE"), iconWorkspace);
    init(&frmMainNew::tbrSensor);
    tbrSensor->InitDragDrop(QStringLiteral("SENSOR"), iconSensor);

    // Each of the three space items is made a peer of the other two, which takes six calls.
    tbrFile->AddPeer(tbrWorkspace);
    tbrFile->AddPeer(tbrSensor);
    tbrWorkspace->AddPeer(tbrSensor);
    tbrWorkspace->AddPeer(tbrFile);
    tbrSensor->AddPeer(tbrWorkspace);
    tbrSensor->AddPeer(tbrFile);

    // The remaining eleven items are initialized in this order, which differs from their order
    // across the toolbar.
    for (auto member : {&frmMainNew::tbrWiring, &frmMainNew::tbrAnalog, &frmMainNew::tbrSwitches,
                        &frmMainNew::tbrMeasurements, &frmMainNew::tbrTeach, &frmMainNew::tbrFront,
                        &frmMainNew::tbrLargeDisplay, &frmMainNew::tbrStripChart,
                        &frmMainNew::tbrStatistics, &frmMainNew::tbrLogging, &frmMainNew::tbrNotes})
        init(member);

    // Only the three space buttons take drops (from one another).
    for (PictureButton* b : {SftButtonFile, SftButtonWorkspace, SftButtonSensor})
        b->setDropTarget(true);

    // Only the three space items get their OnChange here; the other items' signals are connected
    // in ConnectToolbarCommands.
    connect(tbrWorkspace, &clsToolBarItem::OnChange, this, &frmMainNew::tbrWorkspace_OnChange);
    connect(tbrSensor, &clsToolBarItem::OnChange, this, &frmMainNew::tbrSensor_OnChange);
    connect(tbrFile, &clsToolBarItem::OnChange, this, &frmMainNew::tbrFile_OnChange);
    ConnectToolbarCommands(); // frmMainNewToolbarCommands.cpp
}

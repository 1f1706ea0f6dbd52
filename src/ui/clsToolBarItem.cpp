/*
 * Binds a picture button, a caption label and an optional menu action to one command, and turns
 * their clicks into state changes chosen by the item's type. Button clicks, label clicks and menu
 * triggers all go into HandleClick, which picks the new state and calls setState. setState shows
 * the state through ShowState and emits OnChange or Fire, and a group item then switches its peers
 * off. Enabling passes through WindowGate::Apply, and the caption's font and position follow the
 * state and the enabled flag. Because handlers run inside setState, a QPointer to this guards the
 * steps that come after an emit.
 */
#include "ui/clsToolBarItem.h"

#include "ui/CaptionLabel.h"
#include "ui/ImageControl.h"
#include "ui/PictureButton.h"
#include "ui/ScreenPointer.h"
#include "ui/WindowGate.h"

#include <QAction>
#include <QtDebug>

clsToolBarItem::clsToolBarItem(QObject* parent) : QObject(parent) {}

void clsToolBarItem::Init(const QString& ButtonType, const QString& stateText,
                          PictureButton* frmButton, CaptionLabel* frmLabel, QAction* frmMenu) {
    tbrLabel = frmLabel;
    tbrButton = frmButton;
    if (tbrButton) {
        // Only the TabFocus bit is cleared, so Tab skips the button while its other focus bits
        // stay.
        tbrButton->setFocusPolicy(Qt::FocusPolicy(tbrButton->focusPolicy() & ~Qt::TabFocus));
        connect(tbrButton, &PictureButton::Click, this, &clsToolBarItem::ButtonClick);
        connect(tbrButton, &PictureButton::DblClick, this, &clsToolBarItem::ButtonDblClick);
        connect(tbrButton, &PictureButton::MouseDown, this,
                [this](int Button, int Shift, float, float) { ButtonMouseDown(Button, Shift); });
        connect(tbrButton, &PictureButton::DragDrop, this, [this](const QString& message) {
            // The drop ends the drag, so the pointer is reset before the owner hears of it.
            ScreenPointer::SetMousePointer(ScreenPointer::Default);
            Q_EMIT Drop(message);
        });
    }
    if (tbrLabel) {
        // The label has no enabled state of its own tied to the item, so disabled_ is checked here
        // instead.
        connect(tbrLabel, &CaptionLabel::Click, this, [this] {
            if (!disabled_)
                HandleClick();
        });
    }
    PlaceCaption();

    hasMenu_ = frmMenu != nullptr;
    if (hasMenu_) {
        tbrMenu = frmMenu;
        // The action is made checkable so that ShowState's setChecked can mirror the item's state
        // on the menu item.
        tbrMenu->setCheckable(true);
        // The action's own checked flag is not used; HandleClick decides the new state.
        connect(tbrMenu, &QAction::triggered, this, [this] { HandleClick(); });
    }

    const QString type = ButtonType.toUpper();
    // Example: "group" upper-cases to "GROUP" and gives Group, while "Radio" matches nothing and
    // gives Toggle.
    type_ = type == QLatin1String("ONESHOT")     ? OneShot
            : type == QLatin1String("GROUP")     ? Group
            : type == QLatin1String("CODE_ONLY") ? CodeOnly
                                                 : Toggle;

    const QString state = stateText.toUpper();
    // Only "ON" and "OFF" enable the item; state_ keeps its false default whichever of the two is
    // given.
    setEnabled(state == QLatin1String("ON") || state == QLatin1String("OFF"));
    UpdateCaptionStyle();
}

void clsToolBarItem::InitDragDrop(const QString& Message, ImageControl* dragIcon) {
    dragEnabled_ = true;
    dragMessage_ = Message;
    dragIcon_ = dragIcon;
}

void clsToolBarItem::AddPeer(clsToolBarItem* PeerControl) {
    // With 11 peers stored, a twelfth call logs a warning and returns without adding.
    if (peers_.size() >= MaxPeers) {
        qWarning("clsToolBarItem: a peer beyond the %d the table holds is ignored", MaxPeers);
        return;
    }
    peers_.append(PeerControl);
}

QList<clsToolBarItem*> clsToolBarItem::Peers() const {
    QList<clsToolBarItem*> out;
    // A peer destroyed since AddPeer comes out as nullptr, because its QPointer has cleared
    // itself.
    for (const auto& p : peers_)
        out << p.data();
    return out;
}

void clsToolBarItem::setState(bool NewState) {
    const bool previous = state_;
    // OnChange and Fire handlers may delete this item, so self is checked before members are
    // touched after an emit.
    QPointer<clsToolBarItem> self(this);
    switch (type_) {
    case Toggle:
        ShowState(NewState);
        Q_EMIT OnChange(NewState, previous);
        break;
    case Group:
        ShowState(NewState);
        Q_EMIT OnChange(NewState, previous);
        // Peers go off only when this item ended On and still exists, so a handler that switched
        // it back Off leaves the group alone.
        if (self && state_)
            SwitchOffPeers();
        break;
    case OneShot:
        // A one-shot shows pressed only while the Fire handlers run, then springs back Off; it
        // never emits OnChange.
        if (NewState) {
            ShowState(true);
            Q_EMIT Fire();
            if (self)
                ShowState(false);
        } else {
            ShowState(false);
        }
        break;
    case CodeOnly:
        if (userClick_) {
            // A click of its own button: the command runs and the state stays as it is.
            userClick_ = false;
            Q_EMIT Fire();
        } else {
            // When the state is set from code, it is stored and drawn on the button and caption,
            // but not on the menu item, and no signal is sent.
            state_ = NewState;
            if (tbrButton)
                tbrButton->setValue(state_);
            UpdateCaptionStyle();
        }
        break;
    }
}

void clsToolBarItem::ShowState(bool value) {
    state_ = value;
    if (hasMenu_ && tbrMenu)
        tbrMenu->setChecked(state_);
    // Kept so that ButtonDblClick can redraw the button from it.
    rememberedPressed_ = state_;
    if (tbrButton)
        tbrButton->setValue(state_);
    UpdateCaptionStyle();
}

void clsToolBarItem::SwitchOffPeers() {
    const auto peers = peers_; // a handler may not change the table under us
    for (const auto& peer : peers) {
        // A peer set Off never ends On, so it does not run SwitchOffPeers itself and the calls do
        // not recurse.
        if (peer)
            peer->setState(false);
    }
}

void clsToolBarItem::HandleClick() {
    switch (type_) {
    case Group:
        // A group click only ever turns the item On; it goes Off only when a peer switches it Off.
        setState(true);
        break;
    case CodeOnly:
        // The current state is passed, so a code-only item's state does not change. From the label
        // or the menu userClick_ is false, so the call only stores and redraws the state.
        setState(state_);
        break;
    case Toggle:
    case OneShot:
        setState(!state_);
        break;
    }
}

void clsToolBarItem::ButtonClick() {
    QPointer<clsToolBarItem> self(this);
    // userClick_ is set only while HandleClick runs, so setState can tell a button click from a
    // call in code; the reset is skipped if a handler deleted the item.
    userClick_ = true;
    HandleClick();
    if (self)
        userClick_ = false;
}

void clsToolBarItem::ButtonDblClick() {
    // A double click changes nothing; it only repairs what the button may have drawn.
    if (tbrButton)
        tbrButton->setValue(rememberedPressed_);
}

void clsToolBarItem::ButtonMouseDown(int Button, int Shift) {
    if (!dragEnabled_ || !tbrButton)
        return;
    if (Button == 2 || Shift == 1)
        tbrButton->StartDrag(dragMessage_, dragIcon_ ? dragIcon_->pixmap() : QPixmap());
}

void clsToolBarItem::setEnabled(bool NewState) {
    // The gate records NewState; shown is false when the item's window is not in WindowTable, even
    // if NewState is true.
    const bool shown = WindowGate::Apply(this, NewState);
    if (tbrButton)
        tbrButton->setEnabled(shown);
    if (hasMenu_ && tbrMenu)
        tbrMenu->setEnabled(shown);
    // The caption style and label clicks follow shown, not NewState.
    disabled_ = !shown;
    UpdateCaptionStyle();
}

bool clsToolBarItem::Enabled() const {
    // Without a button, the answer comes from disabled_, the last result of the gate.
    return tbrButton ? tbrButton->isEnabled() : !disabled_;
}

void clsToolBarItem::setVisible(bool IsVisible) {
    visible_ = IsVisible;
    if (tbrButton)
        tbrButton->setVisible(IsVisible);
    if (tbrLabel)
        tbrLabel->setVisible(IsVisible);
}

void clsToolBarItem::UpdateCaptionStyle() {
    if (!tbrLabel)
        return;
    // Example: On but disabled gives a plain caption; only an item that is both enabled and On
    // gets a bold, underlined caption.
    const bool emphasis = !disabled_ && state_;
    QFont font = tbrLabel->font();
    if (font.bold() != emphasis || font.underline() != emphasis) {
        font.setBold(emphasis);
        font.setUnderline(emphasis);
        tbrLabel->setFont(font);
    }
    // The caption sizes itself to its text, so a bold caption stays centred.
    tbrLabel->adjustSize();
    PlaceCaption();
}

void clsToolBarItem::PlaceCaption() {
    if (!tbrLabel || !tbrButton)
        return;
    const QRect b = tbrButton->geometry();
    // Centres the label under the button's bottom edge. Example: a button at x 100 with width 40
    // and a label of width 30 put the label at x 105.
    tbrLabel->move(b.x() + b.width() / 2 - tbrLabel->width() / 2, b.y() + b.height());
}

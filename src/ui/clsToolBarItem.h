#pragma once
// One toolbar command: a picture button, its caption label and optionally a menu item, with a
// type (toggle, one-shot, group, code-only), an On/Off state, an enabled state, peers that form
// a radio group, and drag and drop of a short text between items. The owner handles the three
// signals and never the button's own events.
//
// Calling order: create, Init once, InitDragDrop at most once, AddPeer once per peer (peers are
// not made mutual: each member of a group adds each of the others), then State, Enabled and
// Visible at any time. Events are raised synchronously inside the setter or click that causes
// them, so handlers run nested. Enabling goes through the window gate (ui/WindowGate.h): an item
// whose window cannot be opened stays disabled whatever the rules want.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CaptionLabel;
class ImageControl;
class PictureButton;
class QAction;

class clsToolBarItem : public QObject {
    Q_OBJECT
public:
    enum ItemType : short { Toggle = 1, OneShot = 2, Group = 3, CodeOnly = 4 };
    // Size of the peers table; a further peer is refused.
    static constexpr int MaxPeers = 11;

    explicit clsToolBarItem(QObject* parent = nullptr);

    // Type texts (letter case ignored): "TOGGLE", "ONESHOT", "GROUP", "CODE_ONLY"; any other
    // is a toggle. State texts: "ON" and "OFF" enable the item, "DISABLED" and any other text
    // disable it; every item starts Off.
    void Init(const QString& ButtonType, const QString& stateText, PictureButton* frmButton,
              CaptionLabel* frmLabel, QAction* frmMenu = nullptr);
    // Makes the button a drag source of `Message` (right button, or Shift with the left button)
    // with the icon's picture as the pointer.
    void InitDragDrop(const QString& Message, ImageControl* dragIcon);
    void AddPeer(clsToolBarItem* PeerControl);

    void setState(bool NewState);
    bool State() const { return state_; }
    void setEnabled(bool NewState);
    // The button's own enabled state (what the gate let through).
    bool Enabled() const;
    void setVisible(bool IsVisible);
    bool Visible() const { return visible_; }

    ItemType Type() const { return type_; }
    QList<clsToolBarItem*> Peers() const;
    bool DragEnabled() const { return dragEnabled_; }
    QString DragMessage() const { return dragMessage_; }

    // The bound controls (set by Init).
    PictureButton* tbrButton = nullptr;
    CaptionLabel* tbrLabel = nullptr;
    QAction* tbrMenu = nullptr;

Q_SIGNALS:
    void OnChange(bool State, bool PrevState);
    void Fire();
    void Drop(const QString& Message);

private:
    void HandleClick();
    void UpdateCaptionStyle();
    void SwitchOffPeers();
    // The full state change of toggles, one-shots and groups.
    void ShowState(bool value);
    void PlaceCaption();
    void ButtonClick();
    void ButtonDblClick();
    void ButtonMouseDown(int Button, int Shift);

    bool state_ = false;
    bool disabled_ = false;
    bool hasMenu_ = false;
    QList<QPointer<clsToolBarItem>> peers_;
    ItemType type_ = Toggle;
    bool rememberedPressed_ = false;
    bool dragEnabled_ = false;
    QPointer<ImageControl> dragIcon_;
    QString dragMessage_;
    bool userClick_ = false;
    bool visible_ = true;
};

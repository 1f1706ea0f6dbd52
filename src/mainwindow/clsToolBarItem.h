#pragma once
// One toolbar command: a picture button, its caption label and optionally a menu item, with a
// type (toggle, one-shot, group, code-only), an On/Off state, an enabled state, peers that form
// a radio group, and drag and drop of a short text between items. The owner handles the three
// signals and never the button's own events.
//
// Interface only so far: state, enabled and visible are kept; the behaviour comes with the
// toolbar work.
#include <QObject>
#include <QString>

class clsToolBarItem : public QObject {
    Q_OBJECT
public:
    explicit clsToolBarItem(QObject* parent = nullptr);

    void setState(bool NewState);
    bool State() const { return state_; }
    void setEnabled(bool NewState);
    bool Enabled() const { return enabled_; }
    void setVisible(bool IsVisible);
    bool Visible() const { return visible_; }

Q_SIGNALS:
    void OnChange(bool State, bool PrevState);
    void Fire();
    void Drop(const QString& Message);

private:
    bool state_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

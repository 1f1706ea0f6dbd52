#pragma once
// A window's balloon tips: a title and a text per control, shown near the mouse pointer after
// DelayTime milliseconds of hovering and for VisibleTime milliseconds. The balloon goes as soon
// as the pointer leaves its control (whether or not the control is told), and at a click, a key
// or a turn of the wheel. One object per window, owned by it; deleting it removes every tip it
// registered.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QTimer;
class QWidget;
class QFrame;
class QLabel;

class BalloonToolTip : public QObject {
    Q_OBJECT
public:
    // Which widgets a tip covers.
    enum class Scope {
        Control,           // the control (and whatever lies inside it)
        Window,            // the control's own window
        WindowAndChildren, // the window and every window inside it
        ChildrenOnly,      // only the windows inside it
    };

    struct Tip {
        QString title;
        QString text;
        QPointer<QWidget> widget;
        Scope scope = Scope::Control;
    };

    explicit BalloonToolTip(QObject* parent = nullptr);
    ~BalloonToolTip() override;

    int DelayTime() const { return delayMs_; }
    void setDelayTime(int ms) { delayMs_ = ms < 0 ? 0 : ms; }
    int VisibleTime() const { return visibleMs_; }
    void setVisibleTime(int ms) { visibleMs_ = ms < 0 ? 0 : ms; }

    // Register a tip; a second tip for the same widget replaces the first. Each returns the
    // number of tips held.
    int AddToolTip(const QString& title, const QString& text, QWidget* control);
    int AddToolTipHWND(const QString& title, const QString& text, QWidget* window);
    int AddToolTipHWNDWithAllChildren(const QString& title, const QString& text, QWidget* window);
    int AddToolTipHWNDJustChildren(const QString& title, const QString& text, QWidget* window);

    // The tip registered for exactly this widget.
    std::optional<Tip> tipFor(const QWidget* widget) const;
    const std::vector<Tip>& tips() const { return tips_; }

    // The balloon window while a tip is shown (objectName "BalloonTip"), else nullptr.
    QWidget* shownBalloon() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int add(const QString& title, const QString& text, QWidget* widget, Scope scope);
    const Tip* tipCovering(QObject* watched) const;
    void showFor(const Tip& tip);
    void hideBalloon();
    // Ends the hover: no balloon, none pending, the pointer no longer watched.
    void dismiss();
    // While a control is hovered, every event of the application is seen and the pointer is
    // looked at now and then, so its leaving is noticed even where the control hears nothing.
    void watchPointer(bool on);
    void checkPointer(const QPoint& global);
    bool pointerOn(const QPoint& global) const;

    std::vector<Tip> tips_;
    int delayMs_ = 200;
    int visibleMs_ = 32000;
    QTimer* delayTimer_;
    QTimer* visibleTimer_;
    QTimer* pointerTimer_;
    bool watching_ = false;
    QPoint lastPointer_;
    QPointer<QWidget> pending_;
    QPointer<QFrame> balloon_;
    QLabel* balloonTitle_ = nullptr;
    QLabel* balloonText_ = nullptr;
};

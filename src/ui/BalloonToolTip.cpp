/*
 * Shows one balloon at a time for registered widgets. A filter on each registered widget, or on
 * its children, starts the delay timer on Enter; when the timer fires, the covering tip is looked
 * up again and shown. While a hover is pending, the filter is also on the whole application and a
 * 100 ms timer polls the cursor, so any mouse move or a poll can end the hover. dismiss returns
 * everything to idle: timers stopped, balloon hidden, pending_ cleared.
 */
#include "ui/BalloonToolTip.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {
// How often the pointer is looked at while a control is hovered.
constexpr int kPointerCheckMs = 100;
} // namespace

BalloonToolTip::BalloonToolTip(QObject* parent)
    : QObject(parent), delayTimer_(new QTimer(this)), visibleTimer_(new QTimer(this)),
      pointerTimer_(new QTimer(this)) {
    delayTimer_->setSingleShot(true);
    visibleTimer_->setSingleShot(true);
    pointerTimer_->setInterval(kPointerCheckMs);
    // The poll notices a pointer that leaves without any event reaching the filter.
    connect(pointerTimer_, &QTimer::timeout, this, [this] { checkPointer(QCursor::pos()); });
    connect(delayTimer_, &QTimer::timeout, this, [this] {
        // pending_ is null if the hovered widget was deleted or the hover was dismissed during the
        // delay.
        if (!pending_)
            return;
        // The tip is looked up again because it may have been replaced or its widget deleted since
        // Enter.
        if (const Tip* t = tipCovering(pending_))
            showFor(*t);
    });
    connect(visibleTimer_, &QTimer::timeout, this, &BalloonToolTip::dismiss);
}

BalloonToolTip::~BalloonToolTip() {
    // Removes the application-wide filter if a hover is still pending.
    watchPointer(false);
    // The balloon has no parent, so nothing else deletes it; data() is null once it is gone, and
    // deleting null does nothing.
    delete balloon_.data();
}

int BalloonToolTip::AddToolTip(const QString& title, const QString& text, QWidget* control) {
    return add(title, text, control, Scope::Control);
}

int BalloonToolTip::AddToolTipHWND(const QString& title, const QString& text, QWidget* window) {
    return add(title, text, window, Scope::Window);
}

int BalloonToolTip::AddToolTipHWNDWithAllChildren(const QString& title, const QString& text,
                                                  QWidget* window) {
    return add(title, text, window, Scope::WindowAndChildren);
}

int BalloonToolTip::AddToolTipHWNDJustChildren(const QString& title, const QString& text,
                                               QWidget* window) {
    return add(title, text, window, Scope::ChildrenOnly);
}

int BalloonToolTip::add(const QString& title, const QString& text, QWidget* widget, Scope scope) {
    // A null widget registers nothing and only reports the count.
    if (!widget)
        return static_cast<int>(tips_.size());
    // Drops the earlier tip for this widget and any tip whose widget was deleted, so the count
    // returned covers live tips.
    tips_.erase(std::remove_if(tips_.begin(), tips_.end(),
                               [&](const Tip& t) { return !t.widget || t.widget == widget; }),
                tips_.end());
    tips_.push_back(Tip{title, text, widget, scope});
    // ChildrenOnly watches every descendant present at this call (findChildren searches
    // recursively), not the window itself; the other scopes watch the widget alone.
    if (scope == Scope::ChildrenOnly) {
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    } else {
        widget->installEventFilter(this);
    }
    return static_cast<int>(tips_.size());
}

std::optional<BalloonToolTip::Tip> BalloonToolTip::tipFor(const QWidget* widget) const {
    for (const Tip& t : tips_)
        if (t.widget && t.widget == widget)
            return t;
    return std::nullopt;
}

const BalloonToolTip::Tip* BalloonToolTip::tipCovering(QObject* watched) const {
    for (const Tip& t : tips_) {
        if (!t.widget)
            continue;
        if (t.scope == Scope::ChildrenOnly) {
            if (watched != t.widget && t.widget->isAncestorOf(qobject_cast<QWidget*>(watched)))
                return &t;
        } else if (watched == t.widget) {
            return &t;
        }
    }
    return nullptr;
}

QWidget* BalloonToolTip::shownBalloon() const {
    return balloon_ && balloon_->isVisible() ? balloon_.data() : nullptr;
}

bool BalloonToolTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (tipCovering(watched)) {
            pending_ = qobject_cast<QWidget*>(watched);
            // A later Enter on another covered widget moves pending_ there and restarts the delay.
            delayTimer_->start(delayMs_);
            watchPointer(true);
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        // Leave or Hide of any other object is ignored, so a child's Leave seen through the
        // application filter does not end the hover.
        if (watched == pending_)
            dismiss();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Seen here for the hovered control and, while it is hovered, for every other one.
        if (pending_)
            dismiss();
        break;
    case QEvent::MouseMove:
        // Moves reach this filter from every object while the application filter is on; the check
        // uses global positions, so the source does not matter.
        if (watching_)
            checkPointer(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
    default:
        break;
    }
    // Events are not consumed: the base filter returns false, so the watched widgets still get
    // them.
    return QObject::eventFilter(watched, event);
}

void BalloonToolTip::watchPointer(bool on) {
    // A second call to turn watching on only re-reads the pointer, so the application filter is
    // installed once and movement is measured from the current position.
    if (on == watching_) {
        if (on)
            lastPointer_ = QCursor::pos();
        return;
    }
    watching_ = on;
    if (on) {
        lastPointer_ = QCursor::pos();
        qApp->installEventFilter(this);
        pointerTimer_->start();
    } else {
        qApp->removeEventFilter(this);
        pointerTimer_->stop();
    }
}

// Only a pointer that has moved counts: a control told of the pointer's arrival keeps its tip
// until the pointer goes.
void BalloonToolTip::checkPointer(const QPoint& now) {
    if (now == lastPointer_)
        return;
    lastPointer_ = now;
    // E.g. a pointer moving from the control onto its child is still on it, and the hover
    // continues.
    if (!pointerOn(now))
        dismiss();
}

bool BalloonToolTip::pointerOn(const QPoint& global) const {
    // A hidden or deleted control counts as left.
    if (!pending_ || !pending_->isVisible())
        return false;
    // widgetAt gives the topmost widget there, so a window lying over the control counts as off
    // it.
    QWidget* under = QApplication::widgetAt(global);
    return under && (under == pending_ || pending_->isAncestorOf(under));
}

void BalloonToolTip::dismiss() {
    // Stopping the delay keeps a pending show from firing after the hover ended.
    delayTimer_->stop();
    hideBalloon();
    pending_ = nullptr;
    watchPointer(false);
}

void BalloonToolTip::showFor(const Tip& tip) {
    // The balloon is built on first show and reused for every tip.
    if (!balloon_) {
        balloon_ = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        balloon_->setObjectName(QStringLiteral("BalloonTip"));
        balloon_->setFrameStyle(QFrame::Box | QFrame::Plain);
        balloon_->setBackgroundRole(QPalette::ToolTipBase);
        balloon_->setForegroundRole(QPalette::ToolTipText);
        balloon_->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(balloon_);
        layout->setContentsMargins(6, 4, 6, 4);
        balloonTitle_ = new QLabel(balloon_);
        balloonTitle_->setObjectName(QStringLiteral("Title"));
        balloonTitle_->setFont(Fonts::dialogFont(8.25, true));
        balloonText_ = new QLabel(balloon_);
        balloonText_->setObjectName(QStringLiteral("Text"));
        // Plain text keeps tips containing < or & from being read as markup.
        balloonText_->setTextFormat(Qt::PlainText);
        balloonTitle_->setTextFormat(Qt::PlainText);
        layout->addWidget(balloonTitle_);
        layout->addWidget(balloonText_);
    }
    balloonTitle_->setText(tip.title);
    // An empty title hides its line, so the text sits at the top.
    balloonTitle_->setVisible(!tip.title.isEmpty());
    QString text = tip.text;
    // Each CR LF pair becomes a single line break in the label.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    balloonText_->setText(text);
    // Resized to the current text each time, since the frame is reused.
    balloon_->adjustSize();
    balloon_->move(QCursor::pos() + QPoint(12, 16));
    balloon_->show();
    // When VisibleTime runs out, dismiss also ends the hover, so the balloon returns only after a
    // new Enter.
    visibleTimer_->start(visibleMs_);
}

void BalloonToolTip::hideBalloon() {
    visibleTimer_->stop();
    if (balloon_)
        balloon_->hide();
}

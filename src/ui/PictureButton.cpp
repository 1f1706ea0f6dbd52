/*
 * Implements the toolbar picture button. A press sets held_ and emits MouseDown; a left release
 * inside the button becomes Click. paintEvent draws a bevelled face pushed in while value_ or
 * held_ is set. Drags carry a custom MIME format whose payload is a random mark made once per run:
 * DragData writes it, and DragMessage returns the text only when the mark matches, so the enter,
 * move and drop handlers accept only drags built by DragData in this run. A MouseDown handler may
 * call StartDrag, which sets dragRan_ so mousePressEvent knows the drag used up the press. Drops
 * are accepted only while the button is both a drop target and enabled, and updateAcceptDrops
 * recomputes this whenever either changes.
 */
#include "ui/PictureButton.h"

#include "platform/Geometry.h"
#include "ui/ScreenPointer.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QStyleOption>

namespace {

const QString kDragFormat = QStringLiteral("application/x-brennomat-toolbar-drag");

// A mark drawn at random once per run: another program cannot know it, so its drags are told
// from ours.
const QByteArray& runMark() {
    // The static local is built on first use and stays the same for the run; 16 random bytes
    // hex-encoded give 32 characters.
    static const QByteArray mark = [] {
        QByteArray bytes(16, '\0');
        for (char& b : bytes)
            b = char(QRandomGenerator::system()->bounded(256));
        return bytes.toHex();
    }();
    return mark;
}

// The flags combine, so Shift with Alt gives 1|4 = 5.
int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// Any other button, such as a side button, gives 0.
int buttonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

} // namespace

PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus); // takes the focus when clicked, never by Tab
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureButton::setValue(bool down) {
    if (value_ == down)
        return;
    value_ = down;
    update();
}

// Accepting drops also depends on the enabled state, which updateAcceptDrops folds in.
void PictureButton::setDropTarget(bool on) {
    dropTarget_ = on;
    updateAcceptDrops();
}

void PictureButton::updateAcceptDrops() {
    setAcceptDrops(dropTarget_ && isEnabled());
}

QSize PictureButton::sizeHint() const {
    return QSize(34, 34);
}

QMimeData* PictureButton::DragData(const QString& message) {
    // The caller owns the new object; StartDrag passes it to QDrag, which takes it over.
    auto* data = new QMimeData;
    data->setText(message);
    data->setData(kDragFormat, runMark());
    return data;
}

std::optional<QString> PictureButton::DragMessage(const QMimeData* data) {
    // Both the text and the matching mark are required; foreign data with text but a missing or
    // different mark gives nullopt.
    if (!data || !data->hasText() || data->data(kDragFormat) != runMark())
        return std::nullopt;
    return data->text();
}

void PictureButton::StartDrag(const QString& message, const QPixmap& cursor) {
    // dragRan_ is set before the drag so mousePressEvent sees it after MouseDown returns; held_ is
    // cleared so the face shows raised during the drag.
    dragRan_ = true;
    held_ = false;
    update();
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData(message));
    if (!cursor.isNull())
        drag->setDragCursor(cursor, Qt::CopyAction);
    Q_EMIT DragStarted(message);
    // exec runs a nested event loop until the drag ends, offering only a copy.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // However it ended, the pointer is the default one again.
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Either the pressed value or a held left button draws the face pushed in.
    const bool down = value_ || held_;
    const QRect r = rect();
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(r, down ? face.darker(108) : face);
    // A bevel: light above and left when raised, the other way round when pushed in.
    const QColor light = down ? QColor(110, 110, 110) : QColor(255, 255, 255);
    const QColor dark = down ? QColor(255, 255, 255) : QColor(110, 110, 110);
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (!picture_.isNull()) {
        QPixmap shown = picture_;
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            // A disabled button shows the style's greyed version of its picture.
            shown = style()->generatedIconPixmap(QIcon::Disabled, picture_, &option);
        }
        // The logical size is used, so high-DPI pixmaps are centred by their on-screen size.
        const QSize size = shown.deviceIndependentSize().toSize();
        QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
        // When pushed in, the picture moves one pixel right and down.
        if (down)
            at += QPoint(1, 1);
        p.drawPixmap(at, shown);
    }
}

void PictureButton::mousePressEvent(QMouseEvent* e) {
    // Each press starts with no drag. Only the left button holds the face down, so other buttons
    // can never lead to a Click.
    dragRan_ = false;
    held_ = e->button() == Qt::LeftButton;
    update();
    e->accept();
    // A MouseDown handler may delete this button; self then becomes null, and no member is touched
    // afterwards.
    QPointer<PictureButton> self(this);
    Q_EMIT MouseDown(buttonCode(e->button()), shiftState(e->modifiers()),
                     float(Geometry::pixelsToTwips(e->position().x())),
                     float(Geometry::pixelsToTwips(e->position().y())));
    if (self && dragRan_) {
        // The drag took the release: no click follows.
        held_ = false;
        update();
    }
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e) {
    // A Click needs the press to have been held here, the left button, and a release inside the
    // rect. A press moved off the button, or one used up by a drag, gives none.
    const bool click = held_ && e->button() == Qt::LeftButton && rect().contains(e->pos());
    held_ = false;
    update();
    e->accept();
    if (click)
        Q_EMIT Click();
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // Clearing held_ means the release that follows a double click emits no second Click.
    held_ = false;
    update();
    e->accept();
    if (e->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}

void PictureButton::changeEvent(QEvent* e) {
    // Disabling during a press drops the press, and drop acceptance is recomputed.
    if (e->type() == QEvent::EnabledChange) {
        held_ = false;
        updateAcceptDrops();
        update();
    }
    QWidget::changeEvent(e);
}

void PictureButton::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags of this run are accepted, so any other drag shows the refused pointer here.
    if (DragMessage(e->mimeData())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void PictureButton::dragMoveEvent(QDragMoveEvent* e) {
    // Each move is rechecked, so the copy action stays set while the pointer moves over the
    // button.
    if (DragMessage(e->mimeData())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void PictureButton::dropEvent(QDropEvent* e) {
    const auto message = DragMessage(e->mimeData());
    // The enabled state is checked again at the moment of the drop.
    if (!message || !isEnabled()) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // The pointer is reset before the signal so a DragDrop handler can set its own.
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    Q_EMIT DragDrop(*message);
}

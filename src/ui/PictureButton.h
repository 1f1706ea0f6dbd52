#pragma once
// The picture button of the toolbars: a picture on a raised face, drawn pushed in while its
// pressed value (Value) is set or while the left button holds it down.
//
// Events: Click (left button pressed and released over it), DblClick, and MouseDown with the
// button (1 left, 2 right, 4 middle), the shift state (1 Shift, 2 Ctrl, 4 Alt) and the place in
// twips. While disabled it takes no press and no drop: both go on to the widget beneath it (the
// toolbar frame), which can then act for the disabled button.
//
// Drag and drop of a short text between toolbar buttons: StartDrag carries a message, and a
// button made a drop target takes only drags that one of this program's buttons started
// (DragDrop); a text dragged in from another program is refused.
#include <QPixmap>
#include <QWidget>
#include <optional>

class QMimeData;

class PictureButton : public QWidget {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

    // The pressed (down) display.
    bool Value() const { return value_; }
    void setValue(bool down);

    // Takes toolbar drops while enabled.
    bool DropTarget() const { return dropTarget_; }
    void setDropTarget(bool on);

    // Runs a drag of `message` from this button with `cursor` as its pointer while a target
    // takes it; returns when the drag has ended.
    void StartDrag(const QString& message, const QPixmap& cursor);

    // The data a toolbar drag carries: the message as text and this run's mark.
    static QMimeData* DragData(const QString& message);
    // The message of a toolbar drag of this run; nullopt for any other data.
    static std::optional<QString> DragMessage(const QMimeData* data);

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, float X, float Y);
    // A drag of the message leaves this button now.
    void DragStarted(const QString& Message);
    void DragDrop(const QString& Message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateAcceptDrops();

    QPixmap picture_;
    bool value_ = false;
    bool held_ = false;    // the left button went down here and has not come up
    bool dragRan_ = false; // a drag ran inside the current press
    bool dropTarget_ = false;
};

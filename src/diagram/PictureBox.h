#pragma once
// A picture box of a window design (the diagram's marker glyphs): shows its picture, sized to
// it, with no border. Place and size in twips, read back as set; reports mouse presses with
// the button, the modifier keys and the place in twips, and a left-button click.
#include <QPixmap>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The picture; the control takes its size.
    void setPicture(const QPixmap& picture);
    QPixmap Picture() const { return picture_; }

    float Left() const;
    void setLeft(float twips);
    float Top() const;
    void setTop(float twips);
    float Width() const;
    void setWidth(float twips);
    float Height() const;
    void setHeight(float twips);

Q_SIGNALS:
    void Click();
    // Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt; X, Y twips in the control.
    void MouseDown(short Button, short Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    float twips_[4];
    bool pressed_ = false;
};

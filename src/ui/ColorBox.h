#pragma once
// A colour box of the dialogs: a small sunken picture box that shows a colour as its back
// colour and reports a click.
#include <QFrame>

class ColorBox : public QFrame {
    Q_OBJECT
public:
    explicit ColorBox(QWidget* parent = nullptr);

    // The colour shown, COLORREF (0x00BBGGRR).
    long BackColor() const { return color_; }
    void setBackColor(long color);

Q_SIGNALS:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    long color_ = 0xFFFFFF;
    bool pressed_ = false;
};

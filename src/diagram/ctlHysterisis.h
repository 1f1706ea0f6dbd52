#pragma once
// The hysteresis pop-up of a switch in setpoint mode: a picture of the switch's on and off
// transitions (closer or farther order) with the hysteresis distance written over it. Fixed at
// 2250 x 1125 twips. A click on the control or on its distance text raises Click; it takes the
// focus on a click and reports losing it. It knows nothing of sensors.
#include <QPixmap>
#include <QWidget>

class MyLabel;
class PictureBox;

class ctlHysterisis : public QWidget {
    Q_OBJECT
public:
    explicit ctlHysterisis(QWidget* parent = nullptr);

    // The distance text's place inside the control, twips.
    float LabelLeft() const;
    float LabelTop() const;
    // The distance text.
    void setDistance(const QString& text);
    QString Distance() const;
    // True: the farther picture (switching off nearer than on); false: the closer picture.
    void setHType(bool farther);
    bool HType() const { return farther_; }
    QWidget* hWnd() { return this; }

    // The two stored pictures, outside the visible area.
    PictureBox* PicOnCloser = nullptr;
    PictureBox* picOnFarther = nullptr;
    MyLabel* lblDistance = nullptr;

    // Size in twips.
    static constexpr int FixedWidth = 2250;
    static constexpr int FixedHeight = 1125;

    // The picture of one transition order, 150 x 75 pixels.
    static QPixmap Picture(bool farther);

Q_SIGNALS:
    void Click();
    void LostFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool farther_ = false;
    bool pressed_ = false;
};

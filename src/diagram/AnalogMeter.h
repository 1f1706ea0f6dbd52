#pragma once
// What the two analog meters share: a dial picture of fixed size with a needle that turns by
// the value it is given. The needle's ends are kept in twips as doubles, so its length carries
// over from reading to reading without drifting through rounded pixels. AmpMeter and Voltmeter
// differ only in their scale and unit caption.
#include <QPixmap>
#include <QWidget>

class QLabel;

class AnalogMeter : public QWidget {
    Q_OBJECT
public:
    // The needle: the first end is the pivot (below the control's lower edge, so only the upper
    // part shows) and never moves; twips inside the control.
    struct Needle {
        double X1 = 1124;
        double Y1 = 1500;
        double X2 = 1124;
        double Y2 = 180;
        bool Visible = true;
    };

    // The control's own widget, for the tool-tip service.
    QWidget* hWnd() { return this; }
    // Hides the needle until the next value.
    void Reset();
    // Turns the needle to the value (not limited to the scale) and shows it.
    void setValue(double value);
    double Value() const { return value_; }

    const Needle& Line1() const { return line1_; }
    const QPixmap& Image1() const { return image1_; } // the dial
    const QPixmap& Image2() const { return image2_; } // the strip along the lower edge
    QLabel* Label1() const { return label1_; }        // the unit caption

    // Design size, twips.
    static constexpr int DesignWidth = 2250;
    static constexpr int DesignHeight = 945;

protected:
    struct Scale {
        double fullValue;    // value at full scale (zero is 0)
        QString unit;        // "mA", "VDC"
        QRect unitPlace;     // twips: left, top, width, height
        QStringList numbers; // the dial's numbers, zero to full scale, evenly spread
    };
    AnalogMeter(const Scale& scale, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;

private:
    QRect needleBounds() const; // pixels the needle covers, with room for its pen

    Scale scale_;
    Needle line1_;
    double value_ = 0;
    QPixmap image1_;
    QPixmap image2_;
    QLabel* label1_ = nullptr;
};

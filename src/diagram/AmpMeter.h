#pragma once
// An analog meter (a needle over a dial) of fixed size that shows the value it is given, in
// mA. It knows nothing of sensors.
//
// Interface only so far; the dial and needle come with the live displays work.
#include <QWidget>

class AmpMeter : public QWidget {
    Q_OBJECT
public:
    explicit AmpMeter(QWidget* parent = nullptr);

    // The control's own widget, for the tool-tip service.
    QWidget* hWnd() { return this; }
    // Hides the needle until the next value.
    void Reset();
    void setValue(double value);
    double Value() const { return value_; }

private:
    double value_ = 0;
};

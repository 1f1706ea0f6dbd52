#pragma once
// A progress bar of our own (the echo-strength bars): vertical, filling upward from Min to
// Value over Min to Max (0 to 255 unless set), in a bar colour that can be set.
#include <QWidget>
#include <cstdint>

class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    void setMin(int value);
    int Max() const { return max_; }
    void setMax(int value);
    int Value() const { return value_; }
    // A value outside Min to Max is refused and leaves the bar as it was.
    void setValue(int value);

    // The bar colour as the set-bar-colour message carries it: a COLORREF in the low three
    // bytes; the high byte is ignored.
    void setBarColor(uint32_t colorRef);
    uint32_t BarColor() const { return barColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_ = 0;
    int max_ = 255;
    int value_ = 0;
    uint32_t barColor_ = 0x00F00000u; // blue
};

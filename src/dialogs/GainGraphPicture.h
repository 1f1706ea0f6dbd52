#pragma once
// The gain editor's graph: a picture box that keeps what was drawn on it (lines and circles in
// twips of the box, COLORREF colours, the pen's width in pixels) and paints that record, so the
// shown window and a test read the same drawing. The pen keeps its width and its current
// position between calls, as a picture box's drawing state does.
#include <QWidget>
#include <vector>

class GainGraphPicture : public QWidget {
    Q_OBJECT
public:
    struct Op {
        enum Kind : unsigned char { Line, Circle };
        Kind kind = Line;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // a circle: centre (x1, y1), radius x2
        long color = 0;
        int width = 1; // pixels
        bool operator==(const Op&) const = default;
    };

    explicit GainGraphPicture(QWidget* parent = nullptr);

    // The drawing area in twips (the control's size).
    float ScaleWidth() const;
    float ScaleHeight() const;

    long BackColor() const { return backColor_; }
    void setBackColor(long color);
    long ForeColor() const { return foreColor_; }
    void setForeColor(long color) { foreColor_ = color; }

    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }
    void setCurrent(float x, float y);

    // Clears the drawing; the current position goes back to (0, 0).
    void Cls();
    // A line from (x1, y1), or from the current position, to (x2, y2); the current position
    // becomes its end.
    void Line(float x1, float y1, float x2, float y2, long color);
    void LineTo(float x2, float y2, long color);
    // A circle outline around (x, y); the current position becomes its centre.
    void Circle(float x, float y, float radius, long color);

    const std::vector<Op>& Ops() const { return ops_; }

Q_SIGNALS:
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::vector<Op> ops_;
    long backColor_ = 0;
    long foreColor_ = 0;
    int drawWidth_ = 1;
    float currentX_ = 0;
    float currentY_ = 0;
};

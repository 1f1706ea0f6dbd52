#pragma once
// The drawing layer of a window's client surface. A redraw records lines and rectangles (twips,
// COLORREF colours, the window's pen) and the surface paints what was recorded; over it, and
// under the child controls, it paints the lightweight shapes (line and shape controls). Painting
// happens in the surface's paint event, so the shown window and a headless render
// (QWidget::render into an image) run the same code.
//
// The pen keeps its width (whole pixels), its style and its current position between calls, as
// the window's drawing state did. Nothing is antialiased: lines are crisp whole pixels.
#include <QList>
#include <QObject>
#include <QRect>
#include <vector>

class LightweightControl;
class QPainter;
class QRegion;
class QWidget;

class DiagramCanvas : public QObject {
    Q_OBJECT
public:
    // One recorded drawing operation. Coordinates in twips as handed to the window (single
    // precision); the second corner of a rectangle is included.
    struct Op {
        enum Kind : unsigned char { Line, Box, FilledBox };
        Kind kind = Line;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        long color = 0;
        int width = 1;   // pixels
        short style = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 solid
        bool operator==(const Op&) const = default;
    };

    // Draws on `surface` (its paint events are taken over) and is owned by it.
    explicit DiagramCanvas(QWidget* surface);
    ~DiagramCanvas() override;

    QWidget* surface() const { return surface_; }

    // The pen: width in pixels, style, current position (twips).
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
    short DrawStyle() const { return drawStyle_; }
    void setDrawStyle(short style) { drawStyle_ = style; }
    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }

    // Clears the recorded drawing; the current position goes back to (0, 0).
    void Cls();
    // A line with the current pen from (x1, y1), or from the current position, to (x2, y2);
    // the current position becomes its end.
    void Line(float x1, float y1, float x2, float y2, long color);
    void LineTo(float x2, float y2, long color);
    // A rectangle outline with the current pen, and a filled rectangle, corners included.
    void Box(float x1, float y1, float x2, float y2, long color);
    void FilledBox(float x1, float y1, float x2, float y2, long color);

    const std::vector<Op>& Ops() const { return ops_; }

    // The lightweight controls in painting order (first painted first).
    const QList<LightweightControl*>& Controls() const { return controls_; }

    // Paints the recording, then the visible lightweight controls.
    void paint(QPainter& painter, const QRect& clip) const;

    // Repaint of a part of the surface (pixels), or all of it.
    void invalidate(const QRect& pixels);
    void invalidate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class LightweightControl;
    void add(LightweightControl* control);
    void remove(LightweightControl* control);
    void record(const Op& op);

    QWidget* surface_;
    std::vector<Op> ops_;
    QList<LightweightControl*> controls_;
    int drawWidth_ = 1;
    short drawStyle_ = 0;
    float currentX_ = 0;
    float currentY_ = 0;
};

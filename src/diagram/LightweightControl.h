#pragma once
// The window design's lightweight controls: shapes and lines without a window of their own,
// painted by their window's drawing layer over the recorded drawing and under the child
// controls. Geometry in twips (read back as set), colours COLORREF, border widths in pixels.
// They take no mouse input. A control belongs to its canvas and is found by its objectName.
#include <QObject>
#include <QRect>

class DiagramCanvas;
class QPainter;

class LightweightControl : public QObject {
    Q_OBJECT
public:
    ~LightweightControl() override;

    bool Visible() const { return visible_; }
    void setVisible(bool on);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    // Border: 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside
    // solid; a border wider than one pixel is drawn solid.
    long BorderColor() const { return borderColor_; }
    void setBorderColor(long color);
    short BorderStyle() const { return borderStyle_; }
    void setBorderStyle(short style);
    short BorderWidth() const { return borderWidth_; }
    void setBorderWidth(short pixels);

    // Where it paints, in the surface's pixels (pen included).
    virtual QRect PixelBounds() const = 0;
    virtual void Paint(QPainter& painter) const = 0;

protected:
    LightweightControl(DiagramCanvas* canvas, const QString& name);
    // Call around a change: repaints where the control was and where it is now.
    void changing();
    void changed();

private:
    friend class DiagramCanvas;
    DiagramCanvas* canvas_;
    QRect before_;
    bool visible_ = true;
    long borderColor_ = 0;
    short borderStyle_ = 1;
    short borderWidth_ = 1;
};

// A line control: from (X1, Y1) to (X2, Y2).
class LineControl : public LightweightControl {
    Q_OBJECT
public:
    LineControl(DiagramCanvas* canvas, const QString& name);

    float X1() const { return x1_; }
    float Y1() const { return y1_; }
    float X2() const { return x2_; }
    float Y2() const { return y2_; }
    void setX1(float twips);
    void setY1(float twips);
    void setX2(float twips);
    void setY2(float twips);
    void setLine(float x1, float y1, float x2, float y2);

    QRect PixelBounds() const override;
    void Paint(QPainter& painter) const override;

private:
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

// A shape control: rectangle, square, oval, circle, rounded rectangle or rounded square in the
// rectangle Left, Top, Width x Height.
class ShapeControl : public LightweightControl {
    Q_OBJECT
public:
    enum ShapeKind : short { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };

    ShapeControl(DiagramCanvas* canvas, const QString& name);

    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void setLeft(float twips);
    void setTop(float twips);
    void setWidth(float twips);
    void setHeight(float twips);
    void Move(float left, float top, float width, float height);

    short Shape() const { return shape_; }
    void setShape(short kind);
    // Back: 0 transparent, 1 opaque in BackColor.
    short BackStyle() const { return backStyle_; }
    void setBackStyle(short style);
    long BackColor() const { return backColor_; }
    void setBackColor(long color);
    // Fill over the back: 0 solid, 1 transparent, 2 to 7 hatches, in FillColor.
    short FillStyle() const { return fillStyle_; }
    void setFillStyle(short style);
    long FillColor() const { return fillColor_; }
    void setFillColor(long color);

    QRect PixelBounds() const override;
    void Paint(QPainter& painter) const override;

private:
    QRect outline() const;

    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    short shape_ = Rectangle;
    short backStyle_ = 0;
    long backColor_ = 0x80000005L; // window background
    short fillStyle_ = 1;
    long fillColor_ = 0;
};

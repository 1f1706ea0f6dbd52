#pragma once
// The transfer animation that covers the main window's toolbar while a set-up moves between two
// spaces: the source's picture on one side, the destination's on the other, twenty dots between
// them that fill with blue while a picture of the source steps along them, then all green, and
// after a short hold Done. The control never shows or hides itself; its owner does.
#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QTimer;

class XferProgress : public QWidget {
    Q_OBJECT
public:
    // One dot of the row: a filled circle.
    class Dot : public QWidget {
    public:
        explicit Dot(QWidget* parent);
        QColor FillColor() const { return fillColor_; }
        void setFillColor(const QColor& colour);

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        QColor fillColor_ = Qt::white;
    };

    explicit XferProgress(QWidget* parent = nullptr);

    // Begins a run from the space named by the source's first letter (S Sensor, W Workspace,
    // F File, any case) to the destination's; `speed` is the sweep's time in seconds. A pair
    // that is not animated, or an unknown source, raises Done before Start returns. A Start
    // during a run changes pictures, direction and interval and lets the count run on.
    void Start(const QString& source, const QString& destination, int16_t speed);

    // One tick of the animation clock (the timer's handler; tests drive it directly).
    void Timer1_Timer();

    Dot* shpBar(int index) const { return bars_[size_t(index)]; }
    int16_t direction() const { return direction_; }
    int16_t tickCount() const { return tickCount_; }

    QLabel* iconLeft = nullptr;
    QLabel* iconRight = nullptr;
    QLabel* iconMove = nullptr;
    QLabel* iconWorkspace = nullptr;
    QLabel* iconSensor = nullptr;
    QLabel* iconFile = nullptr;
    QTimer* Timer1 = nullptr;

    static constexpr int DotCount = 20;
    // Design size, twips.
    static constexpr int DesignWidth = 15135;
    static constexpr int DesignHeight = 855;

Q_SIGNALS:
    void Done();

private:
    void copyPicture(QLabel* to, const QLabel* from);

    std::array<Dot*, DotCount> bars_{};
    int16_t direction_ = 1;
    int16_t tickCount_ = 0;
};

#pragma once
// A numeric LED display: its text in fixed-pitch seven-segment digits, lit in one colour on a
// dark face. Digits, blanks, ".", ":" and "-" are shown; any other character is a blank cell.
// With a cell count set, the text stands right-aligned in that many cells (longer texts take
// more), so fields of changing width keep their places.
#include <QColor>
#include <QString>
#include <QWidget>

class NumLed : public QWidget {
    Q_OBJECT
public:
    explicit NumLed(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void setText(const QString& text);
    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    int Cells() const { return cells_; }
    void setCells(int cells);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_ = QColor(0, 255, 0);
    int cells_ = 0;
};

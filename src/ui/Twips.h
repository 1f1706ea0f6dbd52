#pragma once
// Window designs are laid out in twips: 15 twips a pixel at 96 DPI.
#include <QRect>

class QWidget;

namespace Twips {

constexpr int TwipsPerPixel = 15;

// Twips to whole pixels (halves to even) and back.
int px(double twips);
double twips(int pixels);

// A rectangle given in twips (left, top, width, height).
QRect rect(double left, double top, double width, double height);

// Places and sizes a widget from twips; fixes a window's size from twips.
void place(QWidget* widget, double left, double top, double width, double height);
void setFixedSize(QWidget* window, double width, double height);

} // namespace Twips

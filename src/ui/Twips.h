#pragma once
// Placing widgets by the twips of their window's design (platform/Geometry.h converts).
#include <QRect>

class QWidget;

namespace Twips {

// A rectangle given in twips (left, top, width, height), in pixels.
QRect rect(double left, double top, double width, double height);

// Places and sizes a widget from twips; fixes a window's size from twips.
void place(QWidget* widget, double left, double top, double width, double height);
void setFixedSize(QWidget* window, double width, double height);

} // namespace Twips

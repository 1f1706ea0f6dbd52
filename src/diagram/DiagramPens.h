#pragma once
// The window's pen of the diagram drawing: a COLORREF colour, a width in whole pixels and the
// drawing style code (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 solid).
#include <QPen>

namespace DiagramPens {

QPen pen(long color, int width, short style);

} // namespace DiagramPens

#pragma once
// The diagram's horizontal scale and comparisons, free of any window, so every drawing of a
// distance (the main window's sections, the live display, the pop-ups) uses the same rules.
#include "diagram/clsBox.h"
#include "diagram/clsPoint.h"

namespace DiagramGeometry {

// Where a distance stands in the box's draw area, with Range MIN at DrawLeft and Range MAX at
// DrawRight. Not clamped; equal range ends take MIN + 1 as MAX, so the scale never collapses.
double DistanceToX(const clsBox& box, double distance, double minRange, double maxRange);

// left.X <= p.X <= right.X, both bounds included; Y is not looked at.
inline bool IsBetweenX(const clsPoint& p, const clsPoint& left, const clsPoint& right) {
    return left.X <= p.X && p.X <= right.X;
}
// a.X > b.X, strictly.
inline bool IsRightOf(const clsPoint& a, const clsPoint& b) {
    return a.X > b.X;
}

// Half of a size: rounded to whole twips (a half to the even neighbour), then halved with the
// fraction dropped (13 -> 6, 300 -> 150, 195 -> 97).
long HalfOf(double size);

} // namespace DiagramGeometry

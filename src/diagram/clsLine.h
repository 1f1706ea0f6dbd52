#pragma once
// The straight line through two points, solved for Y at a given X. Keeps no state.
#include "diagram/clsPoint.h"

class clsLine {
public:
    // Y at x on the line through p1 and p2; a vertical line (equal X) answers the middle of
    // the two Y values, whatever x is.
    double SolveY(const clsPoint& p1, const clsPoint& p2, double x) const {
        if (p1.X == p2.X)
            return (p1.Y + p2.Y) / 2;
        const double a = (p1.Y - p2.Y) / (p1.X - p2.X);
        const double b = p1.Y - p1.X * a;
        return a * x + b;
    }
};

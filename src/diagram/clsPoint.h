#pragma once
// One point of the set-up diagram, twips of the main window's client area (X to the right, Y
// downward). The drawing code reads X and Y and sets a point only through InitPoint.
class clsPoint {
public:
    double Y = 0;
    double X = 0;

    void InitPoint(double x, double y) {
        X = x;
        Y = y;
    }
};

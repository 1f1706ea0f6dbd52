#pragma once
// A model picture of the diagram: an image control that also reports every mouse press with
// its button and modifier keys.
#include "ui/ImageControl.h"

class SensorPicture : public ImageControl {
    Q_OBJECT
public:
    using ImageControl::ImageControl;

Q_SIGNALS:
    // Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt; X, Y twips.
    void MouseDown(short Button, short Shift, float X, float Y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

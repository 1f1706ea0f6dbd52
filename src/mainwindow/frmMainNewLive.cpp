// The live displays over the main window's diagram: meters, switch transistors, the distance
// overlay.
#include "mainwindow/frmMainNew.h"

void frmMainNew::ShowDistanceIndicator(bool on) {
    distanceIndicatorOn = on;
}

void frmMainNew::ShowLiveDistance() {}

void frmMainNew::EnableMetersAndSwitches() {}

// The set-up diagram of the main window.
#include "mainwindow/frmMainNew.h"

void frmMainNew::RedrawScreen() {}

void frmMainNew::BuildDiagramBoxes() {}

void frmMainNew::BuildDiagramMarkers() {}

// Toolbar, views, menus by connection, status timer and live-data entry of the main window.
#include "mainwindow/frmMainNew.h"

void frmMainNew::NewData() {}

void frmMainNew::ErrorInData() {}

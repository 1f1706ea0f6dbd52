/*
 * Stores a toolbar item's state, enabled and visible flags; these setters emit no signals.
 */
#include "mainwindow/clsToolBarItem.h"

clsToolBarItem::clsToolBarItem(QObject* parent) : QObject(parent) {}

void clsToolBarItem::setState(bool NewState) {
    state_ = NewState;
}

void clsToolBarItem::setEnabled(bool NewState) {
    enabled_ = NewState;
}

void clsToolBarItem::setVisible(bool IsVisible) {
    visible_ = IsVisible;
}

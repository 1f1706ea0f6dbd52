#pragma once
// The window gate: a menu item or toolbar item that opens a window is shown enabled only when
// the rules want it enabled and its window is in the table of windows that can be opened by
// name. Every enabling of such an item goes through Apply, which records what the rules
// wanted, so the wish survives while the window is missing and can be asked for.
#include <QString>

class QObject;

namespace WindowGate {

// The window an item opens ("" for none, the default).
void SetWindow(QObject* item, const QString& windowName);
QString Window(const QObject* item);

// Records `wanted` for the item and returns the enabled state to show: wanted, and the item
// opens no window or its window is in the table.
bool Apply(QObject* item, bool wanted);

// What the rules last wanted (true for an item never given a wish).
bool Wanted(const QObject* item);

// Can the item's window be opened (true for an item without a window)?
bool WindowAvailable(const QObject* item);

} // namespace WindowGate

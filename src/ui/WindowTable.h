#pragma once
// The table of windows that can be opened by name: window name (its objectName) → factory.
// It is filled once at the program's start (and in each test program's main) by the start-up
// layer, which knows every window; windows open one another through it without including one
// another, the main window's menus and toolbar enable an item only when its window is here,
// and checks over every window of the program walk it.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace WindowTable {

// Makes a new window, not shown, with `parent` as its parent (may be nullptr).
using Factory = std::function<QWidget*(QWidget* parent)>;

// Adds a window; an entry of the same name (letter case ignored) is replaced.
void add(const QString& name, Factory factory);

// Is a window of this name in the table (letter case ignored)?
bool contains(const QString& name);

// A new window of that name, or nullptr when the table has none.
QWidget* create(const QString& name, QWidget* parent = nullptr);

// Removes a window from the table and gives back its factory (empty when it had none).
Factory take(const QString& name);

// Every name in the order of adding.
QStringList names();

void clear();

} // namespace WindowTable

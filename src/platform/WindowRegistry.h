#pragma once
// Windows are found by name (their objectName) through this registry, not by walking widgets.
// The core holds windows as QObjects and asks their "visible" property, so it needs no Widgets.
#include <QObject>
#include <QString>
#include <QStringList>

namespace WindowRegistry {

// Registers a window under its objectName; it leaves the registry when destroyed.
void add(QObject* window);
void remove(QObject* window);

// The first registered window of that name, or nullptr.
QObject* find(const QString& name);

// Is a window of that name loaded / shown (visible)?
bool isLoaded(const QString& name);
bool isShown(const QString& name);

// Names of all registered windows (for unloading every other window at shutdown).
QList<QObject*> all();

} // namespace WindowRegistry

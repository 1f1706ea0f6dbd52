/*
 * Keeps one process-wide list of QPointer entries and answers lookups by objectName. A QPointer
 * turns null when its object is destroyed, and prune drops such entries before add, find, isShown
 * and all scan the list, so a destroyed window leaves without a call to remove. add ignores null
 * and an object already listed.
 */
#include "platform/WindowRegistry.h"

#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace WindowRegistry {

namespace {
std::vector<QPointer<QObject>>& windows() {
    // A function-local static, so the list is built on first use.
    static std::vector<QPointer<QObject>> list;
    return list;
}
void prune() {
    auto& w = windows();
    w.erase(
        std::remove_if(w.begin(), w.end(), [](const QPointer<QObject>& p) { return p.isNull(); }),
        w.end());
}
} // namespace

void add(QObject* window) {
    if (!window)
        return;
    prune();
    auto& w = windows();
    for (const auto& p : w)
        if (p == window)
            return;
    w.emplace_back(window);
}

void remove(QObject* window) {
    auto& w = windows();
    w.erase(std::remove_if(w.begin(), w.end(),
                           [&](const QPointer<QObject>& p) { return p.isNull() || p == window; }),
            w.end());
}

QObject* find(const QString& name) {
    prune();
    for (const auto& p : windows())
        if (p && p->objectName() == name)
            return p.data();
    return nullptr;
}

bool isLoaded(const QString& name) {
    return find(name) != nullptr;
}

// A window lacking a "visible" property reads as false here.
bool isShown(const QString& name) {
    prune();
    for (const auto& p : windows())
        if (p && p->objectName() == name && p->property("visible").toBool())
            return true;
    return false;
}

QList<QObject*> all() {
    prune();
    QList<QObject*> out;
    for (const auto& p : windows())
        out << p.data();
    return out;
}

} // namespace WindowRegistry

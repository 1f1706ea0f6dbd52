/*
 * Stores two dynamic properties on each item: the window it opens and the enabled state last
 * wanted for it. Apply records the wish and combines it with a WindowTable lookup, so the shown
 * state is the wish and also needs either no window or a window in the table.
 */
#include "ui/WindowGate.h"

#include "ui/WindowTable.h"

#include <QObject>
#include <QVariant>

namespace WindowGate {
namespace {
constexpr const char* kWindow = "gateWindow";
constexpr const char* kWanted = "gateWanted";
} // namespace

void SetWindow(QObject* item, const QString& windowName) {
    if (item)
        item->setProperty(kWindow, windowName);
}

QString Window(const QObject* item) {
    return item ? item->property(kWindow).toString() : QString();
}

bool WindowAvailable(const QObject* item) {
    const QString window = Window(item);
    return window.isEmpty() || WindowTable::contains(window);
}

bool Apply(QObject* item, bool wanted) {
    if (!item)
        return false;
    item->setProperty(kWanted, wanted);
    return wanted && WindowAvailable(item);
}

bool Wanted(const QObject* item) {
    if (!item)
        return false;
    const QVariant v = item->property(kWanted);
    // An item that Apply never touched has no property, so the QVariant is invalid and the item
    // counts as wanted.
    return v.isValid() ? v.toBool() : true;
}

} // namespace WindowGate

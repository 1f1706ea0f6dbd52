/*
 * Scans every registered window, skipping null entries, and decides from its object name and its
 * "visible" property.
 */
#include "services/Module1Visibility.h"

#include "platform/WindowRegistry.h"

#include <QVariant>

namespace Module1 {

bool IsFormVisible(const QString& name) {
    for (QObject* w : WindowRegistry::all())
        if (w && w->objectName().compare(name, Qt::CaseInsensitive) == 0 &&
            w->property("visible").toBool())
            return true;
    return false;
}

} // namespace Module1

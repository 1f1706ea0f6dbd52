#pragma once
// Is a window of a given name shown? Windows are found through the window registry, so the
// set-up model can ask without knowing about widgets.
#include <QString>

namespace Module1 {

// True when a loaded window whose name equals `name`, ignoring letter case, is visible.
bool IsFormVisible(const QString& name);

} // namespace Module1

#pragma once
// Opening a document or web address with the desktop's default program.
#include <QString>
#include <functional>

namespace Module2 {

// Opens the file, folder or web address. When that fails (a local file or folder that does not
// exist, an opener that cannot be started or ends with a failure) an error box names the target:
// a command that does nothing at all would leave the user guessing.
void ShellOpen(const QString& target);

// The handler that does the opening of a target that passed the checks. The default starts the
// desktop opener (xdg-open) directly (no shell) and reports its failure; the UI may install its
// own, tests a recording one. An empty handler restores the default.
using ShellOpenHandler = std::function<void(const QString& url)>;
void setShellOpenHandler(ShellOpenHandler handler);

// The address handed to the handler: a web or mail address as given, anything else as the
// file URL of the absolute path (so no text is ever taken for an option of the opener).
QString shellOpenUrl(const QString& target);

} // namespace Module2

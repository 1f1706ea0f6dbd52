#pragma once
// The program's start: keeps the command line, shows the splash window, clears temporary files
// left by an earlier run, creates and loads the main window, and then shows it, or runs one of
// the two command-line modes "SETINTERFACE" and "PARAMS" (matched whole and case-sensitively).
#include <QString>
#include <QStringList>

namespace modStartup {

struct Outcome {
    bool runMessageLoop = false; // the main window is shown: run until it closes
    int exitCode = 0;            // otherwise the program ends with this code
};

// `arguments` are the command-line arguments after the program's name.
Outcome Main(const QStringList& arguments);

// How long the splash window stays: 3000 ms; BRENNOMAT_SPLASH_MS (0 to 3000) shortens it.
int SplashWaitMs();

// The lock file held while an instance runs (in the private temporary folder).
QString InstanceLockPath();

} // namespace modStartup

#include "startup/modStartup.h"
#include "ui/MessageBoxResponder.h"

#include <QApplication>
#include <cstring>

namespace {

// The parameter-file mode shows no window, so it must also run where there is no display (a
// build machine, a session over ssh): there it takes the offscreen platform, unless the user
// chose a platform.
bool paramsModeWithoutDisplay(int argc, char** argv) {
    return argc == 2 && std::strcmp(argv[1], "PARAMS") == 0 &&
           qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    const bool headless = paramsModeWithoutDisplay(argc, argv);
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brennomat"));
    // Without a display no one could answer a box: the message service's default writes them
    // to standard error instead.
    if (!headless)
        installMessageResponder();
    const modStartup::Outcome outcome = modStartup::Main(QCoreApplication::arguments().mid(1));
    return outcome.runMessageLoop ? app.exec() : outcome.exitCode;
}

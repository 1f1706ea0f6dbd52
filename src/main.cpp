#include "startup/modStartup.h"
#include "ui/MessageBoxResponder.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brennomat"));
    installMessageResponder();
    const modStartup::Outcome outcome = modStartup::Main(QCoreApplication::arguments().mid(1));
    return outcome.runMessageLoop ? app.exec() : outcome.exitCode;
}

#include "startup/MessageBoxResponder.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brennomat"));
    installMessageResponder();
    QMainWindow w;
    w.setObjectName(QStringLiteral("frmMainNew"));
    w.setWindowTitle(QStringLiteral("Brennomat"));
    w.resize(800, 600);
    w.show();
    return app.exec();
}

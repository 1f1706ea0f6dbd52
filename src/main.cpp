#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brennomat"));
    QMainWindow w;
    w.setObjectName(QStringLiteral("frmMainNew"));
    w.setWindowTitle(QStringLiteral("Brennomat"));
    w.resize(800, 600);
    w.show();
    return app.exec();
}

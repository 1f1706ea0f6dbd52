// The main of every test program: a QApplication on the offscreen platform, so widgets,
// timers and sockets work in tests.
#include "TestFolders.h"
#include "TestPorts.h"
#include "startup/ProgramWindows.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    setDefaultTestFolders();
    useTestPortMap();
    ProgramWindows::Register(); // the window table and the owner of the global objects
    return RUN_ALL_TESTS();
}

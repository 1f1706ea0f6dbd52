/*
 * Installs an empty COM map for the tests and maps numbered pseudo-terminals into it for one
 * object's lifetime.
 */
#include "TestPorts.h"

#include "platform/ComPortMap.h"

#include <QStringList>
#include <QTemporaryDir>

void useTestPortMap() {
    // Static, so the map handed to setInstance and its folder outlive every test.
    static QTemporaryDir dir;
    static ComPortMap map(dir.filePath(QStringLiteral("comports.map")),
                          [] { return QStringList(); });
    // The user's own entries may name real devices.
    qunsetenv("BRENNOMAT_COMPORTS");
    ComPortMap::setInstance(&map);
}

MappedPty::MappedPty(short number) : number_(number) {
    ComPortMap::instance().addEntry(number_, pty.slavePath());
}

MappedPty::~MappedPty() {
    ComPortMap::instance().removeEntry(number_);
}

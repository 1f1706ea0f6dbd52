/*
 * Registers a COM number that opens a link in a private temporary folder, and re-points that link
 * at whatever device should answer; the map entry lasts from construction to destruction.
 */
#include "DeviceLink.h"

#include "platform/ComPortMap.h"

#include <QFile>
#include <cstdio>

DeviceLink::DeviceLink(short comPort) : comPort_(comPort) {
    ComPortMap::instance().addEntry(comPort_, path());
}

DeviceLink::~DeviceLink() {
    ComPortMap::instance().removeEntry(comPort_);
}

bool DeviceLink::pointAt(const QString& device) {
    if (!dir_.isValid())
        return false;
    const QString fresh = path() + QStringLiteral(".new");
    // A link left over from an earlier failed call would make QFile::link refuse, since it never
    // overwrites.
    QFile::remove(fresh);
    if (!QFile::link(device, fresh))
        return false;
    // rename(2) replaces the old link in one step; QFile::rename would refuse to.
    return std::rename(QFile::encodeName(fresh).constData(),
                       QFile::encodeName(path()).constData()) == 0;
}

bool DeviceLink::pointAway() {
    return pointAt(dir_.path() + QStringLiteral("/away"));
}

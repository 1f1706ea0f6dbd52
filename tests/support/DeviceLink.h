#pragma once
// A serial device reached through a link that the COM map names, as a by-id link names an
// adapter. The link lives in a private temporary folder; it is re-pointed at once (a new link
// renamed over the old one) when a device comes back under another name, and points at nothing
// while the device is away, so a pseudo-terminal number the system hands on to another program
// is never opened through it.
#include <QString>
#include <QTemporaryDir>

class DeviceLink {
public:
    // Maps COM `comPort` to the link for the object's life.
    explicit DeviceLink(short comPort);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    bool pointAt(const QString& device);
    // At a path that does not exist: the device is away.
    bool pointAway();
    QString path() const { return dir_.path() + QStringLiteral("/device"); }

private:
    QTemporaryDir dir_;
    short comPort_;
};

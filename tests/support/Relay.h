#pragma once
// Stands between the program and simulated sensors as an RS-485 adapter does when its cable is
// moved from one sensor to another, or a Modbus TCP gateway when the sensor behind it is
// changed: the program's side stays open throughout, and the relay forwards to one sensor, to
// none (the program's bytes are dropped, nothing comes back), or to another. It runs in a
// thread of its own, so the program's waits are real.
#include "PtyPair.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class Relay {
public:
    enum class Kind { Serial, Tcp };
    explicit Relay(Kind kind);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool isOpen() const { return ok_; }
    // Serial: the device the program opens. Tcp: the port on 127.0.0.1 it connects to (four
    // digits).
    QString devicePath() const;
    uint16_t tcpPort() const { return port_; }

    // Forwards to the sensor on the pseudo-terminal `ptyPath` (Serial) or on `port` of
    // 127.0.0.1 (Tcp), the program's side left as it is.
    bool forwardToDevice(const QString& ptyPath);
    bool forwardToPort(uint16_t port);
    // Forwards nothing: the cable leads nowhere for now.
    void hold();
    // Bytes from the program that reached no sensor.
    int droppedBytes() const { return dropped_; }
    // Connections the program made to the relay (Tcp).
    int connectionsAccepted() const { return accepted_; }

private:
    void run();
    void setDownstream(int fd);
    void wake();

    Kind kind_;
    bool ok_ = false;
    std::unique_ptr<PtyPair> pty_; // Serial: the program's side
    int listenFd_ = -1;            // Tcp
    uint16_t port_ = 0;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::mutex mutex_;
    int downstream_ = -1; // under mutex_
    std::atomic<int> dropped_{0};
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

#pragma once
// The simulated sensor as the transport tests use it: one sensor at address 1 over TCP
// loopback or a pty pair, its live block held still (so reads compare exactly), faults by
// register range and a log of the requests on the line.
#include "SimulatedSensor.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>
#include <vector>

class SimSlave {
public:
    enum class Transport { Tcp, Rtu };
    struct Logged {
        int slave;
        int function;
        int first;
        int count;
        QVector<uint16_t> values; // the words of a write
        int64_t arrivedUs;        // when the request was complete on the line
        int64_t repliedUs;        // when the reply had left; 0 for none
    };

    explicit SimSlave(Transport transport, int baudRate = 0, bool characterTiming = false);

    bool ok() const { return ok_; }
    int tcpPort() const { return sensor_->tcpPort(); }
    QString ptyPath() const { return sensor_->ptyPath(); }
    sim::SimulatedSensor& sensor() { return *sensor_; }

    uint16_t word(int r) const { return sensor_->registerValue(1, r); }
    void setWord(int r, uint16_t v) { sensor_->setRegister(1, r, v); }

    // Faults for requests touching [first, first + count).
    void setException(int first, int count, int code);
    void setSilent(int first, int count);
    // Every reply `ms` late.
    void setDelayMs(int ms);
    void clearFaults() { sensor_->clearFaults(); }

    std::vector<Logged> log() const;
    void clearLog() { sensor_->clearRequestLog(); }

private:
    std::unique_ptr<sim::SimulatedSensor> sensor_;
    bool ok_ = false;
};

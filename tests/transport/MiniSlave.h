#pragma once
// A small Modbus slave in its own thread (TCP on 127.0.0.1, or RTU on a pty pair) for the
// transport tests: holding registers, function 3, 6 and 16, and faults (exception, silence,
// delay) with a log of the requests it received.
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class MiniSlave {
public:
    enum class Transport { Tcp, Rtu };
    struct Logged {
        int slave;
        int function;
        int first;
        int count;
        int64_t arrivedUs; // when the request was read, steady clock
        int64_t repliedUs; // when the reply was written (or the request dropped)
    };

    explicit MiniSlave(Transport transport, int address = 1);
    ~MiniSlave();
    MiniSlave(const MiniSlave&) = delete;
    MiniSlave& operator=(const MiniSlave&) = delete;

    bool ok() const { return ok_; }
    int tcpPort() const { return tcpPort_; }
    QString ptyPath() const { return ptyPath_; }

    uint16_t word(int r) const;
    void setWord(int r, uint16_t v);

    // Faults for requests touching [first, first + count): an exception code, no reply, or a
    // delay before the reply.
    void setException(int first, int count, int code);
    void setSilent(int first, int count);
    void setDelayMs(int ms);
    void clearFaults();

    std::vector<Logged> log() const;
    void clearLog();

private:
    void run();
    void markReplied();
    QByteArray handle(int slave, const QByteArray& pdu, bool* reply);

    Transport transport_;
    int address_;
    bool ok_ = false;
    int listenFd_ = -1;
    int clientFd_ = -1;
    int masterFd_ = -1;
    int slaveKeepFd_ = -1;
    int tcpPort_ = 0;
    QString ptyPath_;

    mutable std::mutex mutex_;
    std::vector<uint16_t> regs_;
    struct Fault {
        int first, count, exception;
        bool silent;
    };
    std::vector<Fault> faults_;
    int delayMs_ = 0;
    std::vector<Logged> log_;
    int64_t arrivedUs_ = 0;

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

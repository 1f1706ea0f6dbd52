// Broadcasts (slave 0) through the Modbus access object: nothing answers them, so none waits for
// the time-out; on a serial line the next frame keeps the turnaround delay behind a broadcast.
#include "SimSlave.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr short kComPort = 8;
// Far beyond the turnaround: a broadcast that waited for it would show at any machine speed.
constexpr short kTimeoutMs = 20000;
constexpr int kCommandRegister = 529;
constexpr int16_t kMasterOff = 259;

class Broadcast : public ::testing::TestWithParam<SimSlave::Transport> {
protected:
    void SetUp() override {
        const bool tcp = GetParam() == SimSlave::Transport::Tcp;
        // 9600 baud with real character timing: a frame takes about 11.5 ms on the wire.
        slave = std::make_unique<SimSlave>(GetParam(), tcp ? 0 : 9600, !tcp);
        ASSERT_TRUE(slave->ok());
        modbus = std::make_unique<clsModbus>();
        if (tcp) {
            modbus->PortType(2);
            modbus->ipAddress("127.0.0.1");
            modbus->IPPort(short(slave->tcpPort()));
        } else {
            ComPortMap::instance().addEntry(kComPort, slave->ptyPath());
            modbus->PortType(1);
            modbus->ComPort(kComPort);
            modbus->BaudRate(9600);
        }
    }
    void TearDown() override {
        if (modbus)
            modbus->CloseBus();
        modbus.reset();
        slave.reset();
        ComPortMap::instance().removeEntry(kComPort);
    }

    std::unique_ptr<SimSlave> slave;
    std::unique_ptr<clsModbus> modbus;
    MessageService::RecordingResponder responder;
    MessageService::ScopedResponder scoped{&responder};
};

TEST_P(Broadcast, EndsWithoutTheTimeoutAndKeepsTheTurnaroundOnASerialLine) {
    const bool tcp = GetParam() == SimSlave::Transport::Tcp;
    // Over TCP the delay plays no part: a long one shows that nothing waits for it.
    const int turnaround = tcp ? 1000 : ModbusMaster::DefaultBroadcastTurnaroundMs;
    modbus->MB()->setBroadcastTurnaroundMs(turnaround);
    ASSERT_TRUE(modbus->OpenBus(0, kTimeoutMs));
    std::vector<int16_t> regs(1537, 0);
    regs[kCommandRegister] = kMasterOff;
    slave->clearLog();

    for (int n = 0; n < 2; ++n) {
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(modbus->WriteRegisters(kCommandRegister, 1, regs))
            << modbus->ErrorString().toStdString();
        // On a serial line the write keeps the line for the turnaround (its coarse timer may
        // fire 5 % early), so the next frame follows no sooner.
        if (!tcp) {
            EXPECT_GE(t.elapsed(), turnaround * 94 / 100);
        }
        EXPECT_LT(t.elapsed(), kTimeoutMs / 2);
    }
    std::vector<int16_t> read(1537, 0);
    EXPECT_TRUE(modbus->ReadRegistersAtAddress(1, 800, 1, read))
        << modbus->ErrorString().toStdString();
    EXPECT_EQ(read[800], 1000);

    const auto log = slave->log();
    ASSERT_EQ(log.size(), 3u);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(log[n].slave, 0);
        EXPECT_EQ(log[n].values, QVector<uint16_t>{uint16_t(kMasterOff)});
        EXPECT_EQ(log[n].repliedUs, 0); // nothing answers a broadcast
    }
    EXPECT_EQ(log[2].slave, 1);
}

INSTANTIATE_TEST_SUITE_P(Transports, Broadcast,
                         ::testing::Values(SimSlave::Transport::Tcp, SimSlave::Transport::Rtu),
                         [](const auto& info) {
                             return info.param == SimSlave::Transport::Tcp ? "Tcp" : "Rtu";
                         });

} // namespace

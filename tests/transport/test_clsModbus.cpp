// The Modbus access object against a real Modbus slave over TCP loopback and a pty pair (RTU).
#include "SimSlave.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "support/TestSupport.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr short kComPort = 7;
// A reply on a loaded machine (other tests, sanitizers) comes well within it; a silent slave
// costs one.
constexpr short kTimeoutMs = 1500;

std::vector<int16_t> image() {
    return std::vector<int16_t>(1537, 0);
}

class ModbusBus : public ::testing::TestWithParam<SimSlave::Transport> {
protected:
    void SetUp() override {
        slave = std::make_unique<SimSlave>(GetParam());
        ASSERT_TRUE(slave->ok());
        modbus = std::make_unique<clsModbus>();
        if (GetParam() == SimSlave::Transport::Tcp) {
            modbus->PortType(2);
            modbus->ipAddress("127.0.0.1");
            modbus->IPPort(short(slave->tcpPort()));
        } else {
            ComPortMap::instance().addEntry(kComPort, slave->ptyPath());
            modbus->PortType(1);
            modbus->ComPort(kComPort);
            modbus->BaudRate(115200);
        }
    }
    void TearDown() override {
        if (modbus)
            modbus->CloseBus();
        modbus.reset();
        slave.reset();
        ComPortMap::instance().removeEntry(kComPort);
    }
    bool open(short timeout = kTimeoutMs) { return modbus->OpenBus(1, timeout); }

    // True when no request reached the slave before the previous one had been answered.
    static bool serialised(const std::vector<SimSlave::Logged>& log) {
        for (size_t i = 1; i < log.size(); ++i) {
            if (log[i - 1].repliedUs != 0 && log[i].arrivedUs < log[i - 1].repliedUs)
                return false;
        }
        return true;
    }

    std::unique_ptr<SimSlave> slave;
    std::unique_ptr<clsModbus> modbus;
    MessageService::RecordingResponder responder;
    MessageService::ScopedResponder scoped{&responder};
};

TEST_P(ModbusBus, ReadsAndWritesRegistersByAddress) {
    ASSERT_TRUE(open());
    for (int r = 0; r < 4; ++r)
        slave->setWord(800 + r, uint16_t(1000 + r));
    slave->setWord(801, 0xFFFF);

    auto regs = image();
    ASSERT_TRUE(modbus->ReadRegisters(800, 4, regs));
    EXPECT_EQ(modbus->ErrorString(), "Ok");
    EXPECT_EQ(regs[800], 1000);
    EXPECT_EQ(regs[801], -1);
    EXPECT_EQ(regs[803], 1003);
    EXPECT_EQ(regs[799], 0);
    EXPECT_EQ(regs[804], 0);

    regs[10] = 1234;
    regs[11] = -2;
    ASSERT_TRUE(modbus->WriteRegisters(10, 2, regs));
    EXPECT_EQ(modbus->ErrorString(), "Ok");
    EXPECT_EQ(slave->word(10), 1234);
    EXPECT_EQ(slave->word(11), 0xFFFE);

    // A single register (here a command) goes as "write multiple registers" too; reads are
    // function 3.
    regs[529] = 272;
    slave->clearLog();
    ASSERT_TRUE(modbus->WriteRegisters(529, 1, regs));
    ASSERT_TRUE(modbus->ReadRegisters(530, 1, regs));
    const auto log = slave->log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].function, 16);
    EXPECT_EQ(log[0].first, 529);
    EXPECT_EQ(log[0].count, 1);
    EXPECT_EQ(log[0].values, QVector<uint16_t>{272});
    EXPECT_EQ(log[1].function, 3);
    EXPECT_EQ(log[1].first, 530);
}

TEST_P(ModbusBus, ReadAtAnotherAddressKeepsTheStoredOne) {
    ASSERT_TRUE(open());
    auto regs = image();
    slave->clearLog();
    EXPECT_FALSE(modbus->ReadRegistersAtAddress(5, 800, 1, regs));
    EXPECT_EQ(modbus->ErrorString(), "Error(10) Timeout");
    EXPECT_TRUE(modbus->ReadRegistersAtAddress(1, 800, 1, regs));
    EXPECT_EQ(modbus->SlaveAddress(), 1);
    const auto log = slave->log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].slave, 5);
    EXPECT_EQ(log[1].slave, 1);
}

TEST_P(ModbusBus, FailuresGiveTheirTextsAndLeaveTheArrayAlone) {
    ASSERT_TRUE(open());
    struct Case {
        int exception;
        const char* text;
    };
    const Case cases[] = {
        {1, "Error(1) Illegal Function"},     {2, "Error(2) Illegal Data Address"},
        {3, "Error(8) Illegal Data Value"},   {4, "Error(3) Slave Device Failure"},
        {5, "Error(4) Acknowledge"},          {6, "Error(5) Slave Device Busy"},
        {7, "Error(6) Negative Acknowledge"}, {8, "Error(7) Memory Parity Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exception);
        slave->clearFaults();
        slave->setException(100, 10, c.exception);
        auto regs = image();
        regs[100] = 77;
        regs[105] = 78;
        const auto before = regs;
        EXPECT_FALSE(modbus->ReadRegisters(100, 6, regs));
        EXPECT_EQ(modbus->ErrorString(), c.text);
        EXPECT_EQ(regs, before);
        EXPECT_FALSE(modbus->WriteRegisters(104, 1, regs));
        EXPECT_EQ(modbus->ErrorString(), c.text);
    }
}

TEST_P(ModbusBus, SilenceEndsWithTimeoutWithinTheTimeoutAndOneFrame) {
    ASSERT_TRUE(open());
    slave->setSilent(520, 8);
    auto regs = image();
    regs[520] = 5;
    const auto before = regs;
    slave->clearLog();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(modbus->ReadRegisters(520, 8, regs));
    const qint64 elapsed = t.elapsed();
    EXPECT_EQ(modbus->ErrorString(), "Error(10) Timeout");
    EXPECT_EQ(regs, before);
    // Ended by the time-out (whose coarse timer may fire 5 % early), not by a second one (the
    // upper bound leaves room for a loaded machine).
    EXPECT_GE(elapsed, kTimeoutMs * 94 / 100);
    EXPECT_LT(elapsed, 2 * kTimeoutMs);
    EXPECT_EQ(slave->log().size(), 1u); // nothing retried

    t.restart();
    EXPECT_FALSE(modbus->WriteRegisters(520, 1, regs));
    EXPECT_EQ(modbus->ErrorString(), "Error(10) Timeout");
    EXPECT_LT(t.elapsed(), 2 * kTimeoutMs);
    EXPECT_EQ(slave->log().size(), 2u);

    // The bus is still usable afterwards.
    slave->clearFaults();
    EXPECT_TRUE(modbus->ReadRegisters(520, 8, regs));
}

TEST_P(ModbusBus, NestedRequestFromLiveDataHandlerIsHeldBackAndBothSucceed) {
    ASSERT_TRUE(open(1000));
    for (int r = 0; r < 8; ++r) {
        slave->setWord(520 + r, uint16_t(520 + r));
        slave->setWord(800 + r, uint16_t(800 + r));
        slave->setWord(0 + r, uint16_t(10 + r));
    }
    auto outer = image();
    auto inner = image();
    auto live = image();
    int nested = 0;
    bool innerOk = false;
    QObject::connect(modbus.get(), &clsModbus::NewTaskData, [&] {
        modbus->GetTaskData(live);
        if (nested++ == 0) {
            modbus->KillReadTask();
            innerOk = modbus->ReadRegisters(800, 8, inner);
        }
    });
    slave->setDelayMs(40); // the outer read is still waiting when the task answers
    slave->clearLog();
    ASSERT_TRUE(modbus->ProcReadTask(10));
    const bool outerOk = modbus->ReadRegisters(0, 8, outer);
    EXPECT_TRUE(outerOk);
    EXPECT_TRUE(innerOk);
    EXPECT_EQ(nested, 1);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(outer[r], 10 + r);
        EXPECT_EQ(inner[800 + r], 800 + r);
        EXPECT_EQ(live[520 + r], 520 + r);
    }
    const auto log = slave->log();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(serialised(log));
}

TEST_P(ModbusBus, TwoNestedOneShotRequestsRunInTheirOrder) {
    // A one-shot request started while another waits (here from the done event of a task
    // started just before) runs after it; the line stays first in, first out.
    ASSERT_TRUE(open(1000));
    slave->setWord(0, 111);
    slave->setWord(1, 222);
    slave->setWord(2, 333);
    slave->setDelayMs(20);
    auto a = image();
    auto b = image();
    auto c = image();
    bool bOk = false, cOk = false;
    int events = 0;
    QObject::connect(modbus.get(), &clsModbus::NewTaskData, [&] {
        if (events++ == 0) {
            modbus->KillReadTask();
            bOk = modbus->ReadRegisters(1, 1, b);
            cOk = modbus->ReadRegisters(2, 1, c);
        }
    });
    slave->clearLog();
    ASSERT_TRUE(modbus->ProcReadTask(5));
    EXPECT_TRUE(modbus->ReadRegisters(0, 1, a));
    EXPECT_TRUE(bOk);
    EXPECT_TRUE(cOk);
    EXPECT_EQ(a[0], 111);
    EXPECT_EQ(b[1], 222);
    EXPECT_EQ(c[2], 333);
    const auto log = slave->log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].first, 520); // the task, triggered first
    EXPECT_EQ(log[1].first, 0);   // the outer read, waiting when the task answered
    EXPECT_EQ(log[2].first, 1);
    EXPECT_EQ(log[3].first, 2);
    EXPECT_TRUE(serialised(log));
}

TEST_P(ModbusBus, CyclicTaskDeliversTheLiveBlockAtItsPeriod) {
    ASSERT_TRUE(open());
    slave->setWord(520, 4321);
    auto live = image();
    int events = 0, errors = 0;
    QObject::connect(modbus.get(), &clsModbus::NewTaskData, [&] {
        if (modbus->GetTaskData(live))
            ++events;
    });
    QObject::connect(modbus.get(), &clsModbus::ErrorTaskData, [&] { ++errors; });
    ASSERT_TRUE(modbus->ProcReadTask(40));
    EXPECT_DOUBLE_EQ(modbus->PollPeriod(), 0.04);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(Wait::until([&] { return events >= 10; }, 20000));
    // Ten events at a 40 ms period: the first at once, so about 360 ms; never faster. At a
    // period of a second they would take nine; the bound leaves room for a loaded machine.
    EXPECT_GE(t.elapsed(), 340);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(live[520], 4321);
    EXPECT_EQ(modbus->ErrorString(), "Ok");
}

TEST_P(ModbusBus, SlowSensorBuildsNoBacklogAndNothingArrivesAfterStop) {
    ASSERT_TRUE(open());
    slave->setDelayMs(60); // three periods per answer
    int events = 0;
    QObject::connect(modbus.get(), &clsModbus::NewTaskData, [&] { ++events; });
    slave->clearLog();
    ASSERT_TRUE(modbus->ProcReadTask(20));
    ASSERT_TRUE(Wait::until([&] { return events >= 5; }, 20000));
    const size_t sent = slave->log().size();
    // One request in flight at a time: at most one more sent than answered.
    EXPECT_LE(sent, size_t(events) + 1);
    EXPECT_TRUE(serialised(slave->log()));

    // A one-shot read waits behind a request still on the wire: once it has its answer, the
    // stopped task's late answer has come and gone, and the task sent nothing after it.
    auto regs = image();
    const auto oneShotAfterTheTask = [&] {
        EXPECT_TRUE(modbus->ReadRegisters(800, 1, regs)) << modbus->ErrorString().toStdString();
        EXPECT_FALSE(modbus->MB()->taskRunning(ModbusMaster::TaskHandle));
        const auto log = slave->log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().first, 800);
    };

    // Stop while a request is on the wire: its late answer is not delivered.
    ASSERT_TRUE(Wait::until([&] { return slave->log().size() > sent; }, 20000));
    modbus->KillReadTask();
    const int atStop = events;
    oneShotAfterTheTask();
    EXPECT_EQ(events, atStop);

    // Disable and enable: the task resumes with its last definition.
    modbus->DisableReadTask();
    modbus->EnableReadTask();
    EXPECT_TRUE(Wait::until([&] { return events > atStop; }, 20000));
    modbus->DisableReadTask();
    const int atDisable = events;
    oneShotAfterTheTask();
    EXPECT_EQ(events, atDisable);
}

TEST_P(ModbusBus, TaskErrorsReachErrorTaskDataButOneShotErrorsDoNot) {
    ASSERT_TRUE(open());
    int errors = 0, events = 0;
    QString textAtError;
    QObject::connect(modbus.get(), &clsModbus::ErrorTaskData, [&] {
        ++errors;
        textAtError = modbus->ErrorString();
    });
    QObject::connect(modbus.get(), &clsModbus::NewTaskData, [&] { ++events; });

    slave->setException(0, 4, 2);
    auto regs = image();
    EXPECT_FALSE(modbus->ReadRegisters(0, 4, regs));
    EXPECT_FALSE(modbus->WriteRegisters(0, 1, regs));
    TestSupport::deliverPostedEvents();
    EXPECT_EQ(errors, 0);

    slave->setException(520, 8, 2);
    ASSERT_TRUE(modbus->ProcReadTask(20));
    ASSERT_TRUE(Wait::until([&] { return errors >= 2; }, 20000));
    modbus->KillReadTask();
    EXPECT_EQ(textAtError, "Error(2) Illegal Data Address");
    EXPECT_EQ(events, 0);
    // A failed task read leaves the live words alone.
    regs[520] = 9;
    EXPECT_FALSE(modbus->GetTaskData(regs));
    EXPECT_EQ(regs[520], 9);
}

TEST_P(ModbusBus, TaskOnAClosedBusKeepsThePeriodAndStartsNothing) {
    ASSERT_TRUE(open());
    int events = 0, errors = 0;
    QObject::connect(modbus.get(), &clsModbus::NewTaskData, [&] { ++events; });
    QObject::connect(modbus.get(), &clsModbus::ErrorTaskData, [&] { ++errors; });
    ASSERT_TRUE(modbus->ProcReadTask(20));
    ASSERT_TRUE(Wait::until([&] { return events >= 1; }, 20000));
    modbus->CloseBus();
    slave->clearLog();
    const int atClose = events;
    EXPECT_FALSE(modbus->ProcReadTask(25));
    EXPECT_DOUBLE_EQ(modbus->PollPeriod(), 0.025);
    EXPECT_FALSE(modbus->MB()->taskRunning(ModbusMaster::TaskHandle));
    EXPECT_FALSE(Wait::until([&] { return errors > 0 || events > atClose; }, 300));
    EXPECT_TRUE(slave->log().empty());
}

TEST_P(ModbusBus, OpeningAnOpenBusClosesItFirstAndCloseStopsEverything) {
    ASSERT_TRUE(open());
    int events = 0;
    QObject::connect(modbus.get(), &clsModbus::NewTaskData, [&] { ++events; });
    ASSERT_TRUE(modbus->ProcReadTask(20));
    ASSERT_TRUE(Wait::until([&] { return events >= 1; }, 20000));
    ASSERT_TRUE(open()); // reopen: the old task does not survive
    const int atReopen = events;
    auto regs = image();
    EXPECT_TRUE(modbus->ReadRegisters(0, 1, regs));
    TestSupport::deliverPostedEvents();
    EXPECT_EQ(events, atReopen);
    EXPECT_FALSE(modbus->MB()->taskRunning(ModbusMaster::TaskHandle));

    modbus->CloseBus();
    EXPECT_FALSE(modbus->MB()->isOpen());
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(modbus->ReadRegisters(0, 1, regs));
    EXPECT_LT(t.elapsed(), kTimeoutMs); // at once, not after a time-out
    EXPECT_TRUE(responder.requests.empty());
}

INSTANTIATE_TEST_SUITE_P(Transports, ModbusBus,
                         ::testing::Values(SimSlave::Transport::Tcp, SimSlave::Transport::Rtu),
                         [](const auto& info) {
                             return info.param == SimSlave::Transport::Tcp ? "Tcp" : "Rtu";
                         });

// --- opening without a slave ---

struct OpenCase {
    const char* name;
    int portType;
    short comPort;
    const char* ip;
    int tcpPort; // 0: a port nobody listens on
};

class OpenBusFailures : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenBusFailures, FailsWithoutBoxAndLeavesTheErrorText) {
    MessageService::RecordingResponder responder;
    MessageService::ScopedResponder scoped(&responder);
    const OpenCase& c = GetParam();
    clsModbus modbus;
    modbus.PortType(c.portType);
    modbus.ComPort(c.comPort);
    modbus.ipAddress(c.ip);
    int port = c.tcpPort;
    if (port == 0) {
        SimSlave probe(SimSlave::Transport::Tcp); // take a free port, then let it go
        port = probe.tcpPort();
    }
    modbus.IPPort(short(port));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(modbus.OpenBus(1, 500));
    EXPECT_LT(t.elapsed(), 5000); // a failure does not hang
    EXPECT_EQ(modbus.ErrorString(), "");
    EXPECT_FALSE(modbus.MB()->isOpen());
    EXPECT_TRUE(responder.requests.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenBusFailures,
                         ::testing::Values(OpenCase{"NoTransport", 0, 1, "127.0.0.1", 502},
                                           OpenCase{"UnknownTransport", 3, 1, "127.0.0.1", 502},
                                           OpenCase{"SerialWithoutPortNumber", 1, 0, "127.0.0.1",
                                                    502},
                                           OpenCase{"UnmappedComPort", 1, 250, "127.0.0.1", 502},
                                           OpenCase{"TcpNobodyListens", 2, 0, "127.0.0.1", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModbusSettings, BaudRateWithoutCodeKeepsTheComponentsSpeed) {
    SimSlave slave(SimSlave::Transport::Rtu);
    ComPortMap::instance().addEntry(3, slave.ptyPath());
    clsModbus modbus;
    modbus.PortType(1);
    modbus.ComPort(3);
    modbus.BaudRate(38400);
    ASSERT_TRUE(modbus.OpenBus(1, 200));
    EXPECT_EQ(modbus.MB()->baudRate(), 38400);
    modbus.CloseBus();
    modbus.BaudRate(4800);
    ASSERT_TRUE(modbus.OpenBus(1, 200));
    EXPECT_EQ(modbus.MB()->baudRate(), 38400);
    modbus.CloseBus();
    ComPortMap::instance().removeEntry(3);
}

TEST(ModbusSettings, ProcReadTaskStoresThePeriodEvenWhenRefused) {
    clsModbus modbus;
    // No bus opened, so the slave address is 0: a task there is refused (nothing would
    // answer a broadcast read), and the period is stored all the same.
    EXPECT_FALSE(modbus.ProcReadTask(25));
    EXPECT_DOUBLE_EQ(modbus.PollPeriod(), 0.025);
}

} // namespace

namespace {

// A time-out above the Modbus client's own default of one second reaches the client: a reply
// that comes after 2.5 s (far beyond that default) within a time-out of 10 s is taken.
TEST_P(ModbusBus, ATimeOutAboveOneSecondReachesTheClient) {
    ASSERT_TRUE(open(10000));
    slave->sensor().faultNext(sim::Fault::delay(2500));
    auto regs = image();
    EXPECT_TRUE(modbus->ReadRegisters(0, 4, regs)) << modbus->ErrorString().toStdString();
}

// Broken replies end within the time-out with a failure, the array untouched, and the bus
// usable afterwards.
TEST_P(ModbusBus, BrokenRepliesFailWithinTheTimeout) {
    ASSERT_TRUE(open());
    const bool rtu = GetParam() == SimSlave::Transport::Rtu;
    struct Case {
        const char* name;
        sim::Fault fault;
        const char* tcpText; // nullptr: not on TCP
        const char* rtuText;
    };
    const Case cases[] = {
        {"wrong length", sim::Fault::wrongLength(),
         "Error(13) Expected amount of bytes not received",
         "Error(13) Expected amount of bytes not received"},
        {"bad CRC", sim::Fault::badCrc(), nullptr, "Error(11) CRC Error"},
        // On a serial line the dropped connection is plain silence.
        {"dropped", sim::Fault::dropConnection(), "Error(31) TCP/IP Connection failed",
         "Error(10) Timeout"},
    };
    for (const Case& c : cases) {
        const char* text = rtu ? c.rtuText : c.tcpText;
        if (!text)
            continue;
        SCOPED_TRACE(c.name);
        slave->sensor().faultNext(c.fault);
        auto regs = image();
        regs[0] = 99;
        const auto before = regs;
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(modbus->ReadRegisters(0, 4, regs));
        EXPECT_LT(t.elapsed(), 2 * kTimeoutMs);
        EXPECT_EQ(modbus->ErrorString(), text);
        EXPECT_EQ(regs, before);
        if (!modbus->MB()->isOpen()) {
            ASSERT_TRUE(open());
        }
        EXPECT_TRUE(modbus->ReadRegisters(0, 4, regs)) << modbus->ErrorString().toStdString();
    }
}

} // namespace

// Another sensor behind a port that stays open: an RS-485 adapter whose cable is moved to
// another sensor, a Modbus TCP gateway with another sensor behind it. The program's port or
// connection never closes, so only a request left without an answer shows the break; after it
// the bus asks for the connected sensor's identity before anything else goes out:
// - another sensor there (another model, or the same model with another serial number) gets
//   the identity read alone, a write asked for meanwhile never reaches it, and the bus closes;
// - the same sensor back is read on, a write asked for meanwhile lands, and nothing is said;
// - a line that loses a frame now and then pays one identity read per loss; a sound answer
//   (an exception too) is no break.
#include "IdentitySensors.h"
#include "SimulatedSensor.h"
#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"

#include "support/Relay.h"
#include "support/TaskEvents.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr short kComPort = 51;
constexpr int kTaskPeriodMs = 25;
constexpr short kTimeoutMs = 300;
using namespace identity_sensors;

class SwapFixture : public ::testing::Test {
protected:
    void TearDown() override {
        modbus.CloseBus();
        ComPortMap::instance().removeEntry(kComPort);
    }

    // The relay forwarding to `sensor`; the bus opened through it at slave 1 and given the
    // identity read there, as Connect does; the task polling.
    void connectThroughRelay(sim::SimulatedSensor& sensor) {
        relay = std::make_unique<Relay>(tcp ? Relay::Kind::Tcp : Relay::Kind::Serial);
        ASSERT_TRUE(relay->isOpen());
        ASSERT_TRUE(forwardTo(sensor));
        if (tcp) {
            modbus.PortType(2);
            modbus.ipAddress("127.0.0.1");
            modbus.IPPort(short(relay->tcpPort()));
        } else {
            ComPortMap::instance().addEntry(kComPort, relay->devicePath());
            modbus.PortType(1);
            modbus.ComPort(kComPort);
            modbus.BaudRate(9600);
        }
        ASSERT_TRUE(modbus.OpenBus(1, kTimeoutMs));
        auto regs = image();
        ASSERT_TRUE(modbus.ReadRegisters(kIdentityFirst, kIdentityCount, regs))
            << modbus.ErrorString().toStdString();
        modbus.ExpectSensor(kIdentityFirst, kIdentityCount, regs);
        ASSERT_TRUE(modbus.ProcReadTask(kTaskPeriodMs));
        ASSERT_TRUE(Wait::until([&] { return task.readings >= 2; }, 10000));
    }
    // A sensor of model 1000 started and connected through the relay as above; empty when it
    // did not start.
    std::unique_ptr<sim::SimulatedSensor> startConnected() {
        auto sensor = makeSensor(tcp, 1000);
        if (!sensor->start())
            return nullptr;
        connectThroughRelay(*sensor);
        return sensor;
    }
    bool forwardTo(const sim::SimulatedSensor& sensor) {
        return tcp ? relay->forwardToPort(sensor.tcpPort())
                   : relay->forwardToDevice(sensor.ptyPath());
    }

    bool tcp = false;
    std::unique_ptr<Relay> relay;
    clsModbus modbus;
    TaskEvents task{modbus};
    QSignalSpy otherSensor{&modbus, &clsModbus::OtherSensorAnswered};
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
};

// How long the cable leads nowhere: one request's time, or long enough that the identity read
// goes unanswered too and the port is let go.
enum class Gap { OneRequest, Long };

struct Swap {
    const char* name;
    bool tcp;
    Gap gap;
    std::optional<uint16_t> model;  // of the sensor behind the relay afterwards; empty: the same
    std::optional<uint32_t> serial; // its serial number
    bool byWrite;                   // a write finds it; else the task does
};

void PrintTo(const Swap& swap, std::ostream* os) {
    *os << swap.name;
}

class SwapBehindOpenPort : public SwapFixture, public ::testing::WithParamInterface<Swap> {
protected:
    // The cable leads nowhere until the gap is over; then the task stops when a write is to
    // find the sensor behind it.
    void openGap(Gap gap, Clock::Manual& clock) {
        const int dropped = relay->droppedBytes();
        relay->hold();
        if (gap == Gap::OneRequest) {
            // A request went nowhere; the bus waits for its answer.
            // A whole frame, so the next sensor never hears the end of it.
            const int frame = tcp ? 12 : 8;
            ASSERT_TRUE(
                Wait::until([&] { return relay->droppedBytes() >= dropped + frame; }, 10000));
            return;
        }
        // The request, then the identity read, unanswered: the port is let go for a second.
        ASSERT_TRUE(
            Wait::until([&] { return modbus.MB()->linkStep() == BusLink::Step::LetGo; }, 10000));
        (void)clock;
    }
};

TEST_P(SwapBehindOpenPort, OnlyTheConnectedSensorIsServedAfterTheGap) {
    const Swap& swap = GetParam();
    tcp = swap.tcp;
    Clock::Manual clock; // the let-go second passes when the test says
    auto first = startConnected();
    ASSERT_TRUE(first);
    ASSERT_FALSE(HasFatalFailure());
    const int reopens = modbus.MB()->reopenAttempts();

    openGap(swap.gap, clock);
    std::unique_ptr<sim::SimulatedSensor> second;
    sim::SimulatedSensor* behind = first.get();
    if (swap.model) {
        second = makeSensor(tcp, *swap.model, swap.serial);
        ASSERT_TRUE(second->start());
        ASSERT_NE(second->registers(1, kIdentityFirst, kIdentityCount),
                  first->registers(1, kIdentityFirst, kIdentityCount));
        behind = second.get();
    }
    if (swap.byWrite)
        modbus.KillReadTask();
    behind->clearRequestLog();
    const QVector<uint16_t> before = setUpRegisters(*behind);
    const int readingsBefore = task.readings;
    ASSERT_TRUE(forwardTo(*behind));
    clock.advance(ModbusMaster::SilentDeviceRetryMs);

    // Move Workspace to Sensor's first block, asked for while the gap may still be unknown to
    // the bus. A let-go port is looked at again by the write (the second is over).
    auto regs = image();
    for (int r = 0; r < kRegisters; ++r)
        regs[r] = int16_t(behind->registerValue(1, r));
    for (int r = 32; r < 64; ++r)
        regs[r] = int16_t(regs[r] ^ 0x0101);
    bool written = false;
    if (swap.byWrite)
        written = modbus.WriteRegisters(32, 32, regs);

    if (swap.model) {
        EXPECT_FALSE(written);
        ASSERT_TRUE(Wait::until([&] { return otherSensor.count() > 0; }, 10000))
            << modbus.ErrorString().toStdString();
        EXPECT_EQ(otherSensor.count(), 1);
        EXPECT_FALSE(modbus.MB()->isOpen()) << "the connection ended";
        EXPECT_EQ(task.readings, readingsBefore) << "no reading of the other sensor";
        // Nothing further reaches it.
        EXPECT_FALSE(modbus.WriteRegisters(32, 32, regs));
        Wait::yieldFor(3 * kTaskPeriodMs);
        const auto log = behind->requestLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(isIdentityRead(log[0]));
        EXPECT_EQ(setUpRegisters(*behind), before);
    } else {
        // The same sensor: the write lands after the identity read, the task reads on.
        if (swap.byWrite) {
            EXPECT_TRUE(written) << modbus.ErrorString().toStdString();
            EXPECT_EQ(behind->registers(1, 32, 32),
                      QVector<uint16_t>(regs.begin() + 32, regs.begin() + 64));
            ASSERT_TRUE(modbus.ProcReadTask(kTaskPeriodMs));
        }
        EXPECT_TRUE(Wait::until([&] { return task.readings >= readingsBefore + 3; }, 10000))
            << modbus.ErrorString().toStdString();
        const auto log = behind->requestLog();
        ASSERT_GE(log.size(), 2);
        EXPECT_TRUE(isIdentityRead(log[0]));
        if (swap.byWrite)
            EXPECT_EQ(log[1].function, 16);
        EXPECT_EQ(otherSensor.count(), 0);
        EXPECT_TRUE(modbus.MB()->isOpen());
        EXPECT_EQ(modbus.MB()->linkStep(), BusLink::Step::Open);
    }
    if (swap.gap == Gap::OneRequest)
        EXPECT_EQ(modbus.MB()->reopenAttempts(), reopens) << "the port stayed open";
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

std::string swapName(const ::testing::TestParamInfo<Swap>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Relay, SwapBehindOpenPort,
    ::testing::Values(
        Swap{"SerialLongGapOtherModel", false, Gap::Long, 3000, {}, false},
        Swap{"SerialOneRequestOtherModelForAWrite", false, Gap::OneRequest, 3000, {}, true},
        Swap{"SerialOneRequestOtherSerial", false, Gap::OneRequest, 1000, 0x00987654u, false},
        Swap{"SerialLongGapOtherSerialForAWrite", false, Gap::Long, 1000, 0x00987654u, true},
        Swap{"SerialLongGapSameSensor", false, Gap::Long, {}, {}, false},
        Swap{"SerialOneRequestSameSensorForAWrite", false, Gap::OneRequest, {}, {}, true},
        Swap{"TcpLongGapOtherModel", true, Gap::Long, 3000, {}, false},
        Swap{"TcpOneRequestOtherModelForAWrite", true, Gap::OneRequest, 3000, {}, true},
        Swap{"TcpOneRequestOtherSerial", true, Gap::OneRequest, 1000, 0x00987654u, false},
        Swap{"TcpLongGapOtherSerialForAWrite", true, Gap::Long, 1000, 0x00987654u, true},
        Swap{"TcpLongGapSameSensorForAWrite", true, Gap::Long, {}, {}, true},
        Swap{"TcpOneRequestSameSensor", true, Gap::OneRequest, {}, {}, false}),
    swapName);

// ---- what is a break --------------------------------------------------------------------

struct Answer {
    const char* name;
    bool tcp;
    sim::Fault fault;
    bool isBreak; // the next request is the identity read
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.name;
}

class BreakOrNot : public SwapFixture, public ::testing::WithParamInterface<Answer> {};

TEST_P(BreakOrNot, OnlyARequestWithoutASoundAnswerCostsOneIdentityRead) {
    const Answer& answer = GetParam();
    tcp = answer.tcp;
    auto sensor = startConnected();
    ASSERT_TRUE(sensor);
    ASSERT_FALSE(HasFatalFailure());
    modbus.KillReadTask();
    const int reopens = modbus.MB()->reopenAttempts();

    // One read meets the fault; then three more reads.
    sensor->faultNext(answer.fault);
    auto regs = image();
    (void)modbus.ReadRegisters(520, 8, regs);
    sensor->clearRequestLog();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(modbus.ReadRegisters(520, 8, regs)) << modbus.ErrorString().toStdString();

    const auto log = sensor->requestLog();
    ASSERT_EQ(log.size(), answer.isBreak ? 4 : 3);
    EXPECT_EQ(isIdentityRead(log[0]), answer.isBreak);
    for (int i = answer.isBreak ? 1 : 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].startRegister, 520) << i;
    EXPECT_EQ(modbus.MB()->reopenAttempts(), reopens);
    EXPECT_EQ(modbus.MB()->linkStep(), BusLink::Step::Open);
    EXPECT_EQ(otherSensor.count(), 0);
}

std::string answerName(const ::testing::TestParamInfo<Answer>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BreakOrNot,
    ::testing::Values(Answer{"SerialNoReply", false, sim::Fault::noReply(), true},
                      Answer{"SerialBadCrc", false, sim::Fault::badCrc(), true},
                      Answer{"SerialWrongLength", false, sim::Fault::wrongLength(), true},
                      Answer{"SerialException", false, sim::Fault::exception(2), false},
                      Answer{"SerialLateButInTime", false, sim::Fault::delay(50), false},
                      Answer{"TcpNoReply", true, sim::Fault::noReply(), true},
                      Answer{"TcpWrongLength", true, sim::Fault::wrongLength(), true},
                      Answer{"TcpException", true, sim::Fault::exception(2), false}),
    answerName);

// ---- what the identity read's exception says ------------------------------------------

// An exception to the identity read after a loss. Exceptions 1 to 3 say the registers are
// unknown there: another device, and the connection ends. Exceptions 4 to 8 (device failure,
// acknowledge, busy while storing its set-up, negative acknowledge, parity) say only that the
// device cannot answer now: it is let go, looked at again a second later, and read on once it
// shows the connected sensor's identity.
struct IdentityException {
    const char* name;
    bool tcp;
    int exception;
    int times; // identity reads in a row answered so
    bool otherDevice;
};

void PrintTo(const IdentityException& e, std::ostream* os) {
    *os << e.name;
}

class IdentityReadException : public SwapFixture,
                              public ::testing::WithParamInterface<IdentityException> {};

TEST_P(IdentityReadException, OnlyUnknownIdentityRegistersShowAnotherDevice) {
    const IdentityException& c = GetParam();
    tcp = c.tcp;
    Clock::Manual clock; // the let-go second passes when the test says
    auto sensor = startConnected();
    ASSERT_TRUE(sensor);
    ASSERT_FALSE(HasFatalFailure());

    sim::FaultRule identityAnswer;
    identityAnswer.function = 3;
    identityAnswer.firstRegister = kIdentityFirst;
    identityAnswer.lastRegister = kIdentityFirst + kIdentityCount - 1;
    identityAnswer.times = c.times;
    identityAnswer.fault = sim::Fault::exception(c.exception);
    sensor->addFault(identityAnswer);
    sensor->clearRequestLog();
    // One of the task's reads is lost.
    sensor->faultNext(sim::Fault::noReply());
    auto identityReads = [&] {
        int n = 0;
        for (const auto& r : sensor->requestLog())
            n += isIdentityRead(r) ? 1 : 0;
        return n;
    };

    if (c.otherDevice) {
        ASSERT_TRUE(Wait::until([&] { return otherSensor.count() > 0; }, 10000));
        EXPECT_FALSE(modbus.MB()->isOpen()) << "the connection ended";
        const int readings = task.readings;
        Wait::yieldFor(3 * kTaskPeriodMs);
        EXPECT_EQ(task.readings, readings);
        EXPECT_EQ(identityReads(), 1);
        EXPECT_EQ(otherSensor.count(), 1);
        return;
    }

    // Each answer lets the device go for a second; the next look asks for the identity again.
    for (int k = 1; k <= c.times; ++k) {
        SCOPED_TRACE("identity read " + std::to_string(k));
        ASSERT_TRUE(Wait::until(
            [&] { return identityReads() == k && modbus.MB()->linkStep() == BusLink::Step::LetGo; },
            10000))
            << BusLink::name(modbus.MB()->linkStep());
        EXPECT_TRUE(modbus.MB()->isOpen());
        EXPECT_EQ(otherSensor.count(), 0);
        clock.advance(ModbusMaster::SilentDeviceRetryMs);
    }
    const int readings = task.readings;
    EXPECT_TRUE(Wait::until([&] { return task.readings >= readings + 3; }, 10000))
        << modbus.ErrorString().toStdString();
    EXPECT_EQ(identityReads(), c.times + 1);
    EXPECT_EQ(modbus.MB()->linkStep(), BusLink::Step::Open);
    EXPECT_EQ(otherSensor.count(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

std::string identityExceptionName(const ::testing::TestParamInfo<IdentityException>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, IdentityReadException,
    ::testing::Values(IdentityException{"SerialBusyOnce", false, 6, 1, false},
                      IdentityException{"SerialBusyThreeTimes", false, 6, 3, false},
                      IdentityException{"TcpBusyOnce", true, 6, 1, false},
                      IdentityException{"TcpBusyThreeTimes", true, 6, 3, false},
                      IdentityException{"SerialDeviceFailure", false, 4, 1, false},
                      IdentityException{"TcpMemoryParityError", true, 8, 1, false},
                      IdentityException{"SerialIllegalAddress", false, 2, 1, true},
                      IdentityException{"TcpIllegalAddress", true, 2, 1, true},
                      IdentityException{"TcpIllegalValue", true, 3, 1, true}),
    identityExceptionName);

} // namespace

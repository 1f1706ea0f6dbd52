// The bus remembers that another sensor's answer ended it, from the failed request on, and
// forgets it when it is opened again: a request that meets the other sensor returns with the
// notice already given, so its caller can leave the telling to that one message; after a new
// open, a failure is an ordinary one again.
#include "SimulatedSensor.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kIdentityFirst = 800;
constexpr int kIdentityCount = 4;

std::unique_ptr<sim::SimulatedSensor> tcpSensor(uint16_t model, uint16_t port = 0) {
    sim::SimOptions options;
    options.tcp = true;
    options.tcpPort = port;
    options.modelId = model;
    return std::make_unique<sim::SimulatedSensor>(options);
}

class OtherSensorEnded : public ::testing::Test {
protected:
    void TearDown() override { modbus.CloseBus(); }

    // Opens the bus on the sensor's port and hands it the identity, as Connect does.
    void connectTo(const sim::SimulatedSensor& sensor) {
        modbus.PortType(2);
        modbus.ipAddress("127.0.0.1");
        modbus.IPPort(short(sensor.tcpPort()));
        ASSERT_TRUE(modbus.OpenBus(1, 1000));
        ASSERT_TRUE(modbus.ReadRegisters(kIdentityFirst, kIdentityCount, regs))
            << modbus.ErrorString().toStdString();
        modbus.ExpectSensor(kIdentityFirst, kIdentityCount, regs);
    }
    // The connected sensor goes, and the live task finds it gone; then the task stops, so the
    // next request is the test's.
    void lose(sim::SimulatedSensor& sensor) {
        QSignalSpy failed{&modbus, &clsModbus::ErrorTaskData};
        ASSERT_TRUE(modbus.ProcReadTask(25));
        sensor.stop();
        ASSERT_TRUE(Wait::until([&] { return failed.count() > 0; }, 10000));
        modbus.KillReadTask();
    }

    std::vector<int16_t> regs = std::vector<int16_t>(1537, 0);
    clsModbus modbus;
    QSignalSpy notices{&modbus, &clsModbus::OtherSensorAnswered};
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
};

TEST_F(OtherSensorEnded, IsKnownWhenTheRequestReturnsAndForgottenByTheNextOpen) {
    auto first = tcpSensor(1000);
    ASSERT_TRUE(first->start());
    const uint16_t port = first->tcpPort();
    connectTo(*first);
    EXPECT_FALSE(modbus.OtherSensorEnded());

    lose(*first);
    auto second = tcpSensor(3000, port);
    ASSERT_TRUE(second->start());
    EXPECT_FALSE(modbus.WriteRegisters(32, 1, regs));
    // No turn of the message loop between the failure and these.
    EXPECT_TRUE(modbus.OtherSensorEnded());
    EXPECT_EQ(notices.count(), 1);
    EXPECT_FALSE(modbus.MB()->isOpen());
    // Closed, it stays so; a later request fails without a second notice.
    EXPECT_FALSE(modbus.ReadRegisters(520, 8, regs));
    EXPECT_TRUE(modbus.OtherSensorEnded());
    EXPECT_EQ(notices.count(), 1);

    // Connect to the sensor that answers there: a failure now is its own.
    connectTo(*second);
    EXPECT_FALSE(modbus.OtherSensorEnded());
    lose(*second);
    EXPECT_FALSE(modbus.WriteRegisters(32, 1, regs));
    EXPECT_FALSE(modbus.OtherSensorEnded());
    EXPECT_EQ(notices.count(), 1);
}

} // namespace

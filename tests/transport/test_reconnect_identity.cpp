// A connection that the bus opens again by itself serves the sensor it was connected to, and no
// other, against simulated sensors swapped behind the COM number's link or on the TCP port:
// - the identity read (registers 800-803) goes first, and nothing else before it matches;
// - another sensor there (another model, or the same model with another serial number) closes
//   the bus and is told of; a write asked for meanwhile fails and never reaches it;
// - a device that does not answer is let go and looked for again no more than once a second,
//   by its path afresh, so a link pointed back at the sensor is followed;
// - the same sensor coming back is read again as before, with no word of it.
#include "IdentitySensors.h"
#include "SimulatedSensor.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "transport/ModbusMaster.h"
#include "transport/clsCRCGen.h"
#include "transport/clsModbus.h"

#include "support/DeviceLink.h"
#include "support/PtyPair.h"
#include "support/TaskEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr short kComPort = 48;
constexpr int kTaskPeriodMs = 25;
using namespace identity_sensors;

// How many descriptors of this process have `device` open.
int openDescriptorsOf(const QString& device) {
    const QString target = QFileInfo(device).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        n += fd.symLinkTarget() == target;
    return n;
}

// The read of the identity at slave 1, as it goes on the serial line.
QByteArray identityFrame() {
    clsCRCGen crc;
    return crc.AddCRC16ToString(QByteArray::fromHex("010303200004"));
}

class ReconnectIdentity : public ::testing::Test {
protected:
    void TearDown() override { modbus.CloseBus(); }

    void onSerialLine() {
        modbus.PortType(1);
        modbus.ComPort(kComPort);
        modbus.BaudRate(9600);
    }
    void onTcp(uint16_t port) {
        modbus.PortType(2);
        modbus.ipAddress("127.0.0.1");
        modbus.IPPort(short(port));
    }
    // Opens the bus at slave 1 and hands it the identity read there, as Connect does.
    void connectToSensor() {
        ASSERT_TRUE(modbus.OpenBus(1, 500));
        auto regs = image();
        ASSERT_TRUE(modbus.ReadRegisters(kIdentityFirst, kIdentityCount, regs))
            << modbus.ErrorString().toStdString();
        modbus.ExpectSensor(kIdentityFirst, kIdentityCount, regs);
        ASSERT_TRUE(modbus.MB()->hasIdentity());
    }
    // Connects to `sensor` (behind the link, or on its TCP port) and polls it.
    void connectAndPoll(const sim::SimulatedSensor& sensor, bool tcp) {
        if (tcp) {
            onTcp(sensor.tcpPort());
        } else {
            ASSERT_TRUE(link.pointAt(sensor.ptyPath()));
            onSerialLine();
        }
        connectToSensor();
        ASSERT_TRUE(modbus.ProcReadTask(kTaskPeriodMs));
        ASSERT_TRUE(Wait::until([&] { return task.readings >= 2; }, 10000));
    }
    // The sensor goes, its link pointed away first, and the task finds it gone.
    void loseSensor(sim::SimulatedSensor& sensor, bool tcp) {
        if (!tcp)
            ASSERT_TRUE(link.pointAway());
        sensor.stop();
        const int errors = task.errors;
        ASSERT_TRUE(Wait::until([&] { return task.errors > errors; }, 10000));
    }

    DeviceLink link{kComPort};
    clsModbus modbus;
    TaskEvents task{modbus};
    QSignalSpy otherSensor{&modbus, &clsModbus::OtherSensorAnswered};
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
};

// ---- another sensor in its place ----------------------------------------------------------

struct Swap {
    const char* name;
    bool tcp;
    uint16_t model;                 // of the sensor that answers after the swap
    std::optional<uint32_t> serial; // its serial number
    bool taskRuns;                  // the task finds it; else a write asked for meanwhile
};

void PrintTo(const Swap& swap, std::ostream* os) {
    *os << swap.name;
}

class AnotherSensor : public ReconnectIdentity, public ::testing::WithParamInterface<Swap> {};

TEST_P(AnotherSensor, EndsTheConnectionAndGetsNothingButTheIdentityRead) {
    const Swap& swap = GetParam();
    auto first = makeSensor(swap.tcp, 1000);
    ASSERT_TRUE(first->start());
    const uint16_t port = first->tcpPort();
    connectAndPoll(*first, swap.tcp);

    // The sensor goes; another one answers in its place: behind the same link, or on the same
    // TCP port.
    loseSensor(*first, swap.tcp);
    if (!swap.taskRuns)
        modbus.KillReadTask();
    auto second = makeSensor(swap.tcp, swap.model, swap.serial, port);
    ASSERT_TRUE(second->start());
    const QVector<uint16_t> before = setUpRegisters(*second);
    ASSERT_NE(second->registers(1, kIdentityFirst, kIdentityCount),
              first->registers(1, kIdentityFirst, kIdentityCount));
    if (!swap.tcp)
        ASSERT_TRUE(link.pointAt(second->ptyPath()));
    const int readingsBefore = task.readings;

    auto regs = image();
    if (!swap.taskRuns) {
        // Move Workspace to Sensor's first block, asked for while the connection is lost.
        for (int r = 32; r < 64; ++r)
            regs[r] = int16_t(r);
        EXPECT_FALSE(modbus.WriteRegisters(32, 32, regs));
        EXPECT_EQ(modbus.ErrorString().toStdString(),
                  swap.tcp ? "Error(31) TCP/IP Connection failed" : "Error(15) Read Error");
    }
    ASSERT_TRUE(Wait::until([&] { return otherSensor.count() > 0; }, 10000))
        << modbus.ErrorString().toStdString();
    EXPECT_EQ(otherSensor.count(), 1);
    EXPECT_FALSE(modbus.MB()->isOpen()) << "the connection ended";
    EXPECT_FALSE(modbus.MB()->hasIdentity());
    EXPECT_EQ(task.readings, readingsBefore) << "no reading of the other sensor";

    // Nothing further reaches it.
    EXPECT_FALSE(modbus.WriteRegisters(32, 32, regs));
    EXPECT_FALSE(modbus.ReadRegisters(520, 8, regs));
    Wait::yieldFor(3 * kTaskPeriodMs);
    const auto log = second->requestLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].function, 3);
    EXPECT_EQ(log[0].startRegister, kIdentityFirst);
    EXPECT_EQ(log[0].count, kIdentityCount);
    EXPECT_EQ(setUpRegisters(*second), before);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

std::string swapName(const ::testing::TestParamInfo<Swap>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, AnotherSensor,
    ::testing::Values(Swap{"SerialOtherModelUnderTheTask", false, 3000, {}, true},
                      Swap{"SerialOtherModelForAWrite", false, 3000, {}, false},
                      Swap{"SerialSameModelOtherSerialUnderTheTask", false, 1000, 0x00987654u,
                           true},
                      Swap{"SerialSameModelOtherSerialForAWrite", false, 1000, 0x00987654u, false},
                      Swap{"TcpOtherModelUnderTheTask", true, 3000, {}, true},
                      Swap{"TcpOtherModelForAWrite", true, 3000, {}, false},
                      Swap{"TcpSameModelOtherSerialForAWrite", true, 1000, 0x00987654u, false}),
    swapName);

// ---- the same sensor back -----------------------------------------------------------------

class SameSensor : public ReconnectIdentity, public ::testing::WithParamInterface<bool> {};

TEST_P(SameSensor, IsReadAgainByItselfAndAWriteAskedForMeanwhileReachesIt) {
    const bool tcp = GetParam();
    auto sensor = makeSensor(tcp, 1000);
    ASSERT_TRUE(sensor->start());
    connectAndPoll(*sensor, tcp);
    loseSensor(*sensor, tcp);
    modbus.KillReadTask();
    ASSERT_TRUE(sensor->start());
    if (!tcp)
        ASSERT_TRUE(link.pointAt(sensor->ptyPath()));
    sensor->clearRequestLog();

    // The write waits for the identity read, then goes out.
    auto regs = image();
    for (int r = 0; r < kRegisters; ++r)
        regs[r] = int16_t(sensor->registerValue(1, r));
    regs[40] = int16_t(regs[40] + 1);
    EXPECT_TRUE(modbus.WriteRegisters(32, 32, regs)) << modbus.ErrorString().toStdString();
    EXPECT_EQ(sensor->registerValue(1, 40), uint16_t(regs[40]));
    const auto log = sensor->requestLog();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0].function, 3);
    EXPECT_EQ(log[0].startRegister, kIdentityFirst);
    EXPECT_EQ(log[1].function, 16);

    // The task reads on; nothing was said.
    ASSERT_TRUE(modbus.ProcReadTask(kTaskPeriodMs));
    const int readings = task.readings;
    EXPECT_TRUE(Wait::until([&] { return task.readings >= readings + 3; }, 10000));
    EXPECT_EQ(otherSensor.count(), 0);
    EXPECT_TRUE(modbus.MB()->isOpen());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Routes, SameSensor, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tcp" : "Serial");
                         });

// ---- a device that does not answer --------------------------------------------------------

// After the adapter has gone, the link leads for a while to a device that is not a sensor:
// it gets the identity read alone, at most once a second, and is not held open in between;
// once the link leads to the sensor again, the sensor is read again.
TEST_F(ReconnectIdentity, ASilentDeviceIsLetGoAndTheSensorFollowedWhenTheLinkLeadsBack) {
    Clock::Manual clock;
    auto sensor = makeSensor(false, 1000);
    ASSERT_TRUE(sensor->start());
    connectAndPoll(*sensor, false);
    loseSensor(*sensor, false);
    PtyPair silent;
    ASSERT_TRUE(silent.isOpen());
    ASSERT_TRUE(link.pointAt(silent.slavePath()));
    const ModbusMaster& mb = *modbus.MB();

    // Each attempt: one identity read, no answer, the device let go, then nothing until a
    // second has passed, however often the task asks.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        clock.advance(ModbusMaster::SilentDeviceRetryMs);
        QByteArray heard;
        EXPECT_TRUE(Wait::until(
            [&] {
                heard += silent.readMasterAll(0);
                return heard.size() >= identityFrame().size();
            },
            10000));
        EXPECT_EQ(heard, identityFrame());
        const int errors = task.errors;
        ASSERT_TRUE(Wait::until([&] { return task.errors >= errors + 5; }, 15000));
        EXPECT_EQ(openDescriptorsOf(silent.slavePath()), 1) << "only the pair's own";
        EXPECT_TRUE(silent.readMasterAll(0).isEmpty()) << "nothing more went to it";
        EXPECT_TRUE(mb.isOpen());
        // Many task periods later, but within the second: still nothing.
        clock.advance(ModbusMaster::SilentDeviceRetryMs / 2);
        const int later = task.errors;
        ASSERT_TRUE(Wait::until([&] { return task.errors >= later + 5; }, 15000));
        EXPECT_TRUE(silent.readMasterAll(0).isEmpty()) << "looked at within the second";
    }
    EXPECT_EQ(modbus.ErrorString().toStdString(), "Error(15) Read Error");

    // The link leads to the sensor again: the next look follows it, and the readings resume.
    ASSERT_TRUE(sensor->start());
    ASSERT_TRUE(link.pointAt(sensor->ptyPath()));
    clock.advance(ModbusMaster::SilentDeviceRetryMs);
    const int readings = task.readings;
    EXPECT_TRUE(Wait::until([&] { return task.readings >= readings + 3; }, 10000))
        << modbus.ErrorString().toStdString();
    EXPECT_EQ(otherSensor.count(), 0);
    EXPECT_TRUE(silent.readMasterAll(0).isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// The same over TCP/IP: in the sensor's place a gateway that takes the connection and never
// answers. Each attempt is one connection with one identity read, closed by the program once
// the read has had its time; then nothing for a second.
TEST_F(ReconnectIdentity, ASilentTcpPeerIsLetGoAndTriedOnceASecond) {
    Clock::Manual clock;
    auto sensor = makeSensor(true, 1000);
    ASSERT_TRUE(sensor->start());
    const uint16_t port = sensor->tcpPort();
    connectAndPoll(*sensor, true);
    loseSensor(*sensor, true);
    QTcpServer gateway;
    ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost, port))
        << gateway.errorString().toStdString();
    struct Peer {
        QPointer<QTcpSocket> socket;
        QByteArray heard;
        bool closed = false;
    };
    std::vector<std::shared_ptr<Peer>> peers;
    QObject::connect(&gateway, &QTcpServer::newConnection, &gateway, [&] {
        while (QTcpSocket* s = gateway.nextPendingConnection()) {
            auto peer = std::make_shared<Peer>();
            peer->socket = s;
            QObject::connect(s, &QTcpSocket::readyRead, s,
                             [peer] { peer->heard += peer->socket->readAll(); });
            QObject::connect(s, &QTcpSocket::disconnected, s, [peer] { peer->closed = true; });
            peers.push_back(peer);
        }
    });

    // The attempt made when the loss was found may or may not have come to the gateway.
    const int lossErrors = task.errors;
    ASSERT_TRUE(Wait::until([&] { return task.errors >= lossErrors + 5; }, 15000));
    const size_t first = peers.size();
    ASSERT_LE(first, 1u);
    for (size_t attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        clock.advance(ModbusMaster::SilentDeviceRetryMs);
        ASSERT_TRUE(Wait::until(
            [&] { return peers.size() >= first + attempt && peers.back()->closed; }, 10000));
        const int errors = task.errors;
        ASSERT_TRUE(Wait::until([&] { return task.errors >= errors + 5; }, 15000));
        EXPECT_EQ(peers.size(), first + attempt) << "no other attempt within the second";
        // Many task periods later, but within the second: still no attempt.
        clock.advance(ModbusMaster::SilentDeviceRetryMs / 2);
        const int later = task.errors;
        ASSERT_TRUE(Wait::until([&] { return task.errors >= later + 5; }, 15000));
        EXPECT_EQ(peers.size(), first + attempt) << "tried again within the second";
        // MBAP header (transaction, protocol 0, length 6, unit 1), then the read of 800-803.
        const QByteArray& heard = peers.back()->heard;
        ASSERT_EQ(heard.size(), 12) << heard.toHex().toStdString();
        EXPECT_EQ(heard.mid(2).toHex(), QByteArray("000000060103032000"
                                                   "04"));
    }
    EXPECT_EQ(otherSensor.count(), 0);

    // The sensor back on its port: the next attempt reads it, and the readings resume.
    gateway.close();
    ASSERT_TRUE(sensor->start());
    clock.advance(ModbusMaster::SilentDeviceRetryMs);
    const int readings = task.readings;
    EXPECT_TRUE(Wait::until([&] { return task.readings >= readings + 3; }, 10000))
        << modbus.ErrorString().toStdString();
    EXPECT_EQ(otherSensor.count(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// A bus that was not told which sensor it serves (Group Control's) opens a lost connection
// again and uses it at once, as before.
TEST_F(ReconnectIdentity, WithoutAnIdentityAReopenedConnectionIsUsedAtOnce) {
    auto first = makeSensor(true, 1000);
    ASSERT_TRUE(first->start());
    const uint16_t port = first->tcpPort();
    onTcp(port);
    ASSERT_TRUE(modbus.OpenBus(1, 500));
    auto regs = image();
    ASSERT_TRUE(modbus.ReadRegisters(520, 8, regs));
    first->stop();
    EXPECT_FALSE(modbus.ReadRegisters(520, 8, regs));
    auto second = makeSensor(true, 3000, {}, port);
    ASSERT_TRUE(second->start());
    EXPECT_TRUE(modbus.ReadRegisters(520, 8, regs)) << modbus.ErrorString().toStdString();
    const auto log = second->requestLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].startRegister, 520);
    EXPECT_EQ(otherSensor.count(), 0);
}

} // namespace

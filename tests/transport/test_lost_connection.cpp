// A sensor that goes away under a running cyclic read and comes back, against the simulated
// sensor stopped (its pseudo-terminal closed, its TCP port shut) and started again:
// - a serial port whose device has gone is closed at once, and nothing then retries faster
//   than the task's period (Qt's port alone would retry its write in a busy loop); the bus
//   stays open, and a request opens the port again once the device is back under the name its
//   COM number gives (a link, as /dev/serial/by-id gives), so polling resumes by itself;
// - the raw port closes on a device that has gone and opens again once it is back;
// - a TCP connection that the peer closed is opened again by the next request, at most once a
//   task period and within the time-out, so polling resumes by itself;
// - the first request that tries again once the sensor is back reads.
#include "SimulatedSensor.h"
#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "transport/ModbusMaster.h"
#include "transport/clsCRCGen.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"

#include "support/DeviceLink.h"
#include "support/TaskEventLog.h"
#include "support/TaskEvents.h"
#include "support/ThreadCounters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr short kComPort = 44;
constexpr int kSerialPeriodMs = 25; // the serial line's update period
constexpr int kTcpPeriodMs = 500;   // the TCP/IP update period
// What the window of real time below may hold: a task's pace makes a few writes a period (the
// event loop's own wake-ups among them); a thread spinning on a dead port makes hundreds of
// thousands.
constexpr int kWindowMs = 2000;
constexpr int64_t kMostWritesInWindow = 1500;

std::vector<int16_t> image() {
    return std::vector<int16_t>(1537, 0);
}

// The bus on the serial line of COM kComPort at the simulator's speed.
void onTheSerialLine(clsModbus& modbus) {
    modbus.PortType(1);
    modbus.ComPort(kComPort);
    modbus.BaudRate(9600);
}

class LostSerialDevice : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.pty = true;
        options.baudRate = 9600;
        sensor = std::make_unique<sim::SimulatedSensor>(options);
        ASSERT_TRUE(sensor->start());
        ASSERT_TRUE(link.pointAt(sensor->ptyPath()));
        onTheSerialLine(modbus);
    }
    void TearDown() override {
        modbus.CloseBus();
        sensor.reset();
    }
    // The device goes, its name with it.
    void goAway() {
        ASSERT_TRUE(link.pointAway());
        sensor->stop();
    }
    // The device comes back, under the name the system gives it now.
    void comeBack() {
        ASSERT_TRUE(sensor->start());
        ASSERT_TRUE(link.pointAt(sensor->ptyPath()));
    }

    std::unique_ptr<sim::SimulatedSensor> sensor;
    DeviceLink link{kComPort};
    clsModbus modbus;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
};

TEST_F(LostSerialDevice, TheBusWaitsAtTheTasksPaceAndReadsAgainWhenTheDeviceIsBack) {
    ASSERT_TRUE(modbus.OpenBus(1, 1000));
    TaskEvents task(modbus);
    TaskEventLog log(modbus.MB());
    ASSERT_TRUE(modbus.ProcReadTask(kSerialPeriodMs));
    ASSERT_TRUE(Wait::until([&] { return task.readings >= 3; }, 10000));

    // The device goes while the task runs: the request on the wire then (or the next one)
    // ends with the error of a lost port; the bus stays open.
    goAway();
    const int errorsBefore = task.errors;
    ASSERT_TRUE(Wait::until([&] { return task.errors > errorsBefore; }, 10000));
    EXPECT_EQ(modbus.ErrorString().toStdString(), "Error(15) Read Error");
    EXPECT_TRUE(modbus.MB()->isOpen());

    // Over two seconds of real time: few writes, at most one failed request and one look for
    // the device a period.
    const auto callsBefore = ThreadCounters::systemCalls();
    const double cpuBefore = ThreadCounters::processorSeconds();
    const int readingsBefore = task.readings;
    const int errorsAtStart = task.errors;
    const int attemptsAtStart = modbus.MB()->reopenAttempts();
    QElapsedTimer window;
    window.start();
    Wait::yieldFor(kWindowMs);
    const int64_t elapsed = window.elapsed();
    if (callsBefore) {
        const int64_t writes = ThreadCounters::systemCalls()->writes - callsBefore->writes;
        EXPECT_LT(writes, kMostWritesInWindow) << "write calls in " << elapsed << " ms";
    } else {
        // Where the system does not count system calls, a spinning thread shows in its time.
        EXPECT_LT(ThreadCounters::processorSeconds() - cpuBefore, 0.5 * elapsed / 1000.0);
    }
    EXPECT_LE(task.errors - errorsAtStart, elapsed / kSerialPeriodMs + 2);
    EXPECT_GT(task.errors, errorsAtStart) << "the task goes on, failing at its pace";
    EXPECT_EQ(task.readings, readingsBefore);
    const int attempts = modbus.MB()->reopenAttempts() - attemptsAtStart;
    EXPECT_LE(attempts, elapsed / kSerialPeriodMs + 2)
        << "looks for the device in " << elapsed << " ms";
    EXPECT_GT(attempts, 0) << "the device is looked for while it is away";

    // A one-shot request fails with the same error, and the bus stays as it is.
    auto regs = image();
    EXPECT_FALSE(modbus.ReadRegisters(520, 8, regs));
    EXPECT_EQ(modbus.ErrorString().toStdString(), "Error(15) Read Error");
    EXPECT_TRUE(modbus.MB()->isOpen());

    // The device is back under a new name: the first request that looks for it opens the port
    // and reads, with no Disconnect; the task reads on.
    comeBack();
    const int attemptsBack = modbus.MB()->reopenAttempts();
    const size_t eventsBack = log.size();
    ASSERT_TRUE(Wait::until([&] { return log.firstAfterAttempt(attemptsBack) >= 0; }, 10000));
    EXPECT_EQ(log.firstAfterAttempt(attemptsBack), ModbusMaster::Ok);
    EXPECT_EQ(modbus.MB()->reopenAttempts(), attemptsBack + 1);
    EXPECT_TRUE(Wait::until([&] { return log.readingsSince(eventsBack) >= 3; }, 10000));
    EXPECT_TRUE(modbus.ReadRegisters(520, 8, regs)) << modbus.ErrorString().toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();

    // Disconnect ends it all.
    modbus.CloseBus();
    EXPECT_FALSE(modbus.MB()->isOpen());
    EXPECT_FALSE(modbus.ReadRegisters(520, 8, regs));
}

// While the device stays away it is looked for at most once a task period, by the task or a
// one-shot request, whichever comes first. On a clock that stands still the period never
// passes: not even a device that is back is looked for until it has.
TEST_F(LostSerialDevice, AtMostOneAttemptToReopenPerTaskPeriod) {
    Clock::Manual clock;
    ASSERT_TRUE(modbus.OpenBus(1, 1000));
    TaskEvents task(modbus);
    TaskEventLog log(modbus.MB());
    ASSERT_TRUE(modbus.ProcReadTask(kSerialPeriodMs));
    ASSERT_TRUE(Wait::until([&] { return task.readings >= 1; }, 10000));
    const ModbusMaster& mb = *modbus.MB();
    const int attempts = mb.reopenAttempts();

    goAway();
    ASSERT_TRUE(Wait::until([&] { return mb.reopenAttempts() == attempts + 1; }, 10000));
    const int errorsAfterFirst = task.errors;
    ASSERT_TRUE(Wait::until([&] { return task.errors >= errorsAfterFirst + 4; }, 15000));
    auto regs = image();
    EXPECT_FALSE(modbus.ReadRegisters(0, 4, regs));
    EXPECT_EQ(modbus.ErrorString().toStdString(), "Error(15) Read Error");
    EXPECT_EQ(mb.reopenAttempts(), attempts + 1) << "looked again within one period";

    clock.advance(kSerialPeriodMs);
    EXPECT_TRUE(Wait::until([&] { return mb.reopenAttempts() == attempts + 2; }, 10000));
    const int errorsAfterSecond = task.errors;
    ASSERT_TRUE(Wait::until([&] { return task.errors >= errorsAfterSecond + 3; }, 15000));
    EXPECT_EQ(mb.reopenAttempts(), attempts + 2);

    comeBack();
    const size_t eventsBack = log.size();
    ASSERT_TRUE(Wait::until([&] { return log.size() >= eventsBack + 3; }, 15000));
    EXPECT_EQ(log.readingsSince(eventsBack), 0);
    EXPECT_EQ(mb.reopenAttempts(), attempts + 2);

    // A period later the next request opens the port and reads.
    clock.advance(kSerialPeriodMs);
    ASSERT_TRUE(Wait::until([&] { return log.firstAfterAttempt(attempts + 2) >= 0; }, 10000));
    EXPECT_EQ(log.firstAfterAttempt(attempts + 2), ModbusMaster::Ok);
    EXPECT_EQ(mb.reopenAttempts(), attempts + 3);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// Qt's serial client may hold a request it writes after a short pause; a port closed under it
// had it clear a closed port, with a warning on standard error. The device goes under a task
// that asks all the time, at a different moment each round.
QStringList qtWarnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings << text;
}

TEST_F(LostSerialDevice, NoQtWarningWhenTheDeviceGoesUnderABusyTask) {
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(modbus.OpenBus(1, 300));
        TaskEvents task(modbus);
        ASSERT_TRUE(modbus.ProcReadTask(1));
        ASSERT_TRUE(Wait::until([&] { return task.readings >= 1 + round % 4; }, 10000));
        goAway();
        ASSERT_TRUE(Wait::until([&] { return task.errors >= 3; }, 10000));
        modbus.CloseBus();
        comeBack();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtWarnings.isEmpty()) << qtWarnings.join(" | ").toStdString();
}

// The raw port, as the stream probe and the boot loader use it: the read or write that finds
// the device gone closes the port, later calls touch no device, and it opens again once the
// device is back.
TEST_F(LostSerialDevice, TheRawPortClosesOnAGoneDeviceAndOpensAgainWhenItIsBack) {
    clsCRCGen crc;
    // Registers 520 .. 527 of sensor 1.
    const QByteArray request = crc.AddCRC16ToString(QByteArray::fromHex("010302080008"));
    for (const bool foundByWrite : {true, false}) {
        SCOPED_TRACE(foundByWrite ? "found by a write" : "found by a read");
        clsComPort port;
        ASSERT_TRUE(port.OpenComPort(kComPort, 9600));
        goAway();
        if (foundByWrite)
            EXPECT_FALSE(port.WriteComString(request));
        else
            EXPECT_TRUE(port.ReadComString().isEmpty());

        // A caller's loop of writes and reads touches the device no more.
        const auto before = ThreadCounters::systemCalls();
        for (int i = 0; i < 1000; ++i) {
            EXPECT_FALSE(port.WriteComString(request));
            EXPECT_TRUE(port.ReadComString().isEmpty());
        }
        if (before) {
            const auto after = ThreadCounters::systemCalls();
            EXPECT_LT(after->writes - before->writes, 20);
            EXPECT_LT(after->reads - before->reads, 20);
        }
        port.CloseComPort(); // harmless after the loss

        comeBack();
        ASSERT_TRUE(port.OpenComPort(kComPort, 9600));
        ASSERT_TRUE(port.WriteComString(request));
        QByteArray reply;
        // Address, function, byte count, 16 data bytes, CRC.
        EXPECT_TRUE(Wait::until(
            [&] {
                reply += port.ReadComString();
                return reply.size() >= 21;
            },
            10000))
            << reply.toHex().toStdString();
        EXPECT_EQ(reply.left(3), QByteArray("\x01\x03\x10", 3));
        port.CloseComPort();
    }
}

// ---- TCP ---------------------------------------------------------------------------------

class PeerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.tcp = true;
        sensor = std::make_unique<sim::SimulatedSensor>(options);
        ASSERT_TRUE(sensor->start());
        port = sensor->tcpPort();
        modbus.PortType(2);
        modbus.ipAddress("127.0.0.1");
        modbus.IPPort(short(port));
    }
    void TearDown() override { modbus.CloseBus(); }

    // True when no request reached the sensor before the one before it had been answered.
    bool serialised() const {
        const auto log = sensor->requestLog();
        for (int i = 1; i < log.size(); ++i) {
            if (log[i - 1].replied && log[i].time < log[i - 1].replyTime)
                return false;
        }
        return true;
    }

    std::unique_ptr<sim::SimulatedSensor> sensor;
    uint16_t port = 0;
    clsModbus modbus;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
};

TEST_F(PeerRestart, PollingResumesByItselfWhenTheSensorIsBack) {
    ASSERT_TRUE(modbus.OpenBus(1, 2000));
    TaskEvents task(modbus);
    ASSERT_TRUE(modbus.ProcReadTask(kTcpPeriodMs));
    ASSERT_TRUE(Wait::until([&] { return task.readings >= 2; }, 10000));

    // The sensor goes: the task fails, at its pace, and the bus stays open.
    sensor->stop();
    const int errorsBefore = task.errors;
    ASSERT_TRUE(Wait::until([&] { return task.errors >= errorsBefore + 2; }, 10000));
    EXPECT_EQ(modbus.ErrorString().toStdString(), "Error(31) TCP/IP Connection failed");
    EXPECT_TRUE(modbus.MB()->isOpen());

    // It comes back on its port: the task's next attempt connects again and its request
    // reads. Before it only the lost connection's error (an attempt refused before the sensor
    // was back, or one held back by the period), never a request that waited in vain.
    TaskEventLog log(modbus.MB());
    ASSERT_TRUE(sensor->start());
    ASSERT_EQ(sensor->tcpPort(), port);
    sensor->clearRequestLog();
    const int readingsBefore = task.readings;
    ASSERT_TRUE(Wait::until([&] { return task.readings > readingsBefore; }, 10000))
        << modbus.ErrorString().toStdString();
    const std::vector<int> codes = log.codesUntilReading(0);
    for (size_t i = 0; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], ModbusMaster::TcpConnectionFailed) << "event " << i;
    EXPECT_EQ(codes.back(), ModbusMaster::Ok);

    // One-shot requests go on the same connection, one at a time with the task's.
    auto regs = image();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(modbus.ReadRegisters(0, 100, regs)) << modbus.ErrorString().toStdString();
    ASSERT_TRUE(Wait::until([&] { return task.readings > readingsBefore + 2; }, 10000));
    EXPECT_TRUE(serialised());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// While the sensor stays away, the connection is tried again at most once a task period, by
// the task or a one-shot request, whichever comes first. On a clock that stands still the
// period never passes.
TEST_F(PeerRestart, AtMostOneAttemptToReconnectPerTaskPeriod) {
    Clock::Manual clock;
    ASSERT_TRUE(modbus.OpenBus(1, 2000));
    TaskEvents task(modbus);
    ASSERT_TRUE(modbus.ProcReadTask(kTcpPeriodMs));
    ASSERT_TRUE(Wait::until([&] { return task.readings >= 1; }, 10000));

    // In the sensor's place, a gateway that takes each connection and closes it at once.
    sensor->stop();
    QTcpServer gateway;
    ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost, port))
        << gateway.errorString().toStdString();
    int attempts = 0;
    QObject::connect(&gateway, &QTcpServer::newConnection, &gateway, [&] {
        while (QTcpSocket* s = gateway.nextPendingConnection()) {
            ++attempts;
            s->abort();
            s->deleteLater();
        }
    });

    ASSERT_TRUE(Wait::until([&] { return attempts == 1; }, 10000));
    const int errorsAfterFirst = task.errors;
    ASSERT_TRUE(Wait::until([&] { return task.errors >= errorsAfterFirst + 4; }, 15000));
    auto regs = image();
    EXPECT_FALSE(modbus.ReadRegisters(0, 4, regs));
    EXPECT_EQ(modbus.ErrorString().toStdString(), "Error(31) TCP/IP Connection failed");
    Wait::doEvents();
    EXPECT_EQ(attempts, 1) << "tried again within one period";

    // A period later the next request tries once more.
    clock.advance(kTcpPeriodMs);
    EXPECT_TRUE(Wait::until([&] { return attempts == 2; }, 10000));
    const int errorsAfterSecond = task.errors;
    ASSERT_TRUE(Wait::until([&] { return task.errors >= errorsAfterSecond + 3; }, 15000));
    EXPECT_EQ(attempts, 2);

    // The sensor back, a period later: the one attempt then connects and its request reads.
    gateway.close();
    ASSERT_TRUE(sensor->start());
    TaskEventLog log(modbus.MB());
    const int attemptsBack = modbus.MB()->reopenAttempts();
    clock.advance(kTcpPeriodMs);
    const int readingsBefore = task.readings;
    EXPECT_TRUE(Wait::until([&] { return task.readings > readingsBefore; }, 10000));
    const std::vector<int> codes = log.codesUntilReading(0);
    for (size_t i = 0; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], ModbusMaster::TcpConnectionFailed) << "event " << i;
    EXPECT_EQ(log.firstAfterAttempt(attemptsBack), ModbusMaster::Ok);
    EXPECT_EQ(modbus.MB()->reopenAttempts(), attemptsBack + 1);
}

// A connection that does not come up is given up within the request's time-out.
TEST_F(PeerRestart, AnAttemptThatHangsEndsWithinTheTimeout) {
    constexpr short kTimeoutMs = 1000;
    ASSERT_TRUE(modbus.OpenBus(1, kTimeoutMs));
    auto regs = image();
    ASSERT_TRUE(modbus.ReadRegisters(0, 4, regs));

    // In the sensor's place, a listener whose queue is full: connections hang.
    sensor->stop();
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(f);
    }
    Wait::yieldFor(100);

    // The first request after the loss notices it; the next one tries to connect.
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(modbus.ReadRegisters(0, 4, regs));
    if (modbus.ErrorString() == "Error(31) TCP/IP Connection failed") {
        t.restart();
        EXPECT_FALSE(modbus.ReadRegisters(0, 4, regs));
    }
    EXPECT_EQ(modbus.ErrorString().toStdString(), "Error(34) TCP/IP Connection timeout");
    EXPECT_LT(t.elapsed(), kTimeoutMs + 1000);
    for (int f : fillers)
        ::close(f);
    ::close(listener);
}

// ---- Either transport, no task ----------------------------------------------------------

// With no task, nothing holds an attempt back: each request tries again, and the first one
// after the sensor is back reads at once. A serial device comes back under a new name: behind
// the link its COM number names, or with the number naming the new device itself.
enum class Route { Tcp, SerialLink, SerialMap };

class SensorBack : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.tcp = GetParam() == Route::Tcp;
        options.pty = !options.tcp;
        sensor = std::make_unique<sim::SimulatedSensor>(options);
        ASSERT_TRUE(sensor->start());
        if (options.tcp) {
            modbus.PortType(2);
            modbus.ipAddress("127.0.0.1");
            modbus.IPPort(short(sensor->tcpPort()));
        } else {
            name(sensor->ptyPath());
            onTheSerialLine(modbus);
        }
    }
    void TearDown() override {
        modbus.CloseBus();
        sensor.reset();
    }
    // The serial device under a name of its own (empty: it is away, and nothing is there, never
    // a pseudo-terminal number the system may have handed on meanwhile): the link re-pointed,
    // or the COM number naming a new name, the old one gone.
    void name(const QString& device) {
        if (GetParam() == Route::SerialLink) {
            ASSERT_TRUE(device.isEmpty() ? link.pointAway() : link.pointAt(device));
            return;
        }
        if (!named.isEmpty())
            QFile::remove(named);
        named = device.isEmpty() ? link.path() + ".away" : link.path() + QString::number(++names);
        if (!device.isEmpty()) {
            ASSERT_TRUE(QFile::link(device, named));
        }
        ComPortMap::instance().addEntry(kComPort, named);
    }

    std::unique_ptr<sim::SimulatedSensor> sensor;
    DeviceLink link{kComPort};
    QString named;
    int names = 0;
    clsModbus modbus;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
};

TEST_P(SensorBack, TheFirstRequestAfterItIsBackReads) {
    const bool serial = GetParam() != Route::Tcp;
    ASSERT_TRUE(modbus.OpenBus(1, 1000));
    auto regs = image();
    ASSERT_TRUE(modbus.ReadRegisters(520, 8, regs)) << modbus.ErrorString().toStdString();

    if (serial)
        name({});
    sensor->stop();
    const int attempts = modbus.MB()->reopenAttempts();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(modbus.ReadRegisters(520, 8, regs));
    EXPECT_EQ(modbus.ErrorString().toStdString(),
              serial ? "Error(15) Read Error" : "Error(31) TCP/IP Connection failed");
    EXPECT_GE(modbus.MB()->reopenAttempts(), attempts + 2) << "each request looks again";
    EXPECT_TRUE(modbus.MB()->isOpen());

    ASSERT_TRUE(sensor->start());
    if (serial)
        name(sensor->ptyPath());
    const int attemptsBack = modbus.MB()->reopenAttempts();
    EXPECT_TRUE(modbus.ReadRegisters(520, 8, regs)) << modbus.ErrorString().toStdString();
    EXPECT_EQ(modbus.MB()->reopenAttempts(), attemptsBack + 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

const char* routeText(Route route) {
    switch (route) {
    case Route::Tcp:
        return "Tcp";
    case Route::SerialLink:
        return "SerialLink";
    case Route::SerialMap:
        return "SerialMap";
    }
    return "";
}
void PrintTo(Route route, std::ostream* os) {
    *os << routeText(route);
}
std::string routeName(const ::testing::TestParamInfo<Route>& info) {
    return routeText(info.param);
}

INSTANTIATE_TEST_SUITE_P(Routes, SensorBack,
                         ::testing::Values(Route::Tcp, Route::SerialLink, Route::SerialMap),
                         routeName);

} // namespace

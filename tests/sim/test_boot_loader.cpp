// The simulated boot loader: its timing and commands on its own clock, and as the simulator
// program serves it on a pseudo-terminal in real time.
#include "BootLoader.h"
#include "RawClients.h"
#include "SensorRegisters.h"
#include "SensorSeed.h"
#include "SimCrc.h"
#include "SimulatedSensor.h"
#include "platform/ComPortMap.h"
#include "sensor/clsFieldUpdate.h"
#include "services/GlobalObjects.h"
#include "transport/BootLoaderProtocol.h"
#include "transport/clsComPort.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace sim;
using namespace simtest;

namespace {

constexpr int64_t kMs = 1000;

class SimBootLoader : public ::testing::Test {
protected:
    SensorState sensor{seeded(), 0x1234};
    BootLoader loader{sensor, settings()};

    static QVector<uint16_t> seeded() {
        QVector<uint16_t> image(reg::kCount, 0);
        modelDefaultsSeed(image, 4000);
        image.resize(reg::kCount);
        image[reg::kModelId] = 4000;
        image[reg::kHardwareVersion] = 1203;
        return image;
    }
    static BootLoader::Settings settings() {
        BootLoader::Settings s;
        s.crcMask = 21;
        return s;
    }
    // What the loader sends up to `us`, joined.
    QByteArray sent(int64_t us, std::vector<int64_t>* starts = nullptr) {
        QByteArray out;
        for (const auto& e : loader.advance(us)) {
            out += e.bytes;
            if (starts)
                starts->push_back(e.startUs);
        }
        return out;
    }
    // A command, sent at 38400 from `us`.
    void command(const QByteArray& bytes, int64_t us) {
        loader.fromHost(bytes, BootLoader::kBaudRate, us);
    }
};

TEST_F(SimBootLoader, SignsOnForASecondAfterResetOrPowerOnThenRunsTheApplication) {
    loader.resetHeard(0);
    EXPECT_TRUE(loader.ownsLine());
    EXPECT_TRUE(sent(99 * kMs).isEmpty());
    std::vector<int64_t> starts;
    EXPECT_EQ(sent(2000 * kMs, &starts), QByteArray(50, 'h'));
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i], int64_t(100 + 20 * i) * kMs);
    EXPECT_EQ(loader.state(), BootLoader::State::Application);

    // Without power nothing is heard or said; power-on starts the loader again.
    loader.powerOff(2100 * kMs);
    loader.resetHeard(2200 * kMs);
    command("U", 2300 * kMs);
    EXPECT_TRUE(sent(4000 * kMs).isEmpty());
    EXPECT_EQ(loader.state(), BootLoader::State::PoweredOff);
    loader.powerOn(5000 * kMs);
    EXPECT_EQ(sent(5100 * kMs), "h");
    // "U" at another speed is not heard; at 38400 it is, and answered.
    loader.fromHost("U", 9600, 5105 * kMs);
    EXPECT_EQ(sent(5115 * kMs), "");
    command("U", 5115 * kMs);
    EXPECT_EQ(sent(5200 * kMs), ">");
    EXPECT_EQ(loader.state(), BootLoader::State::Commands);
    EXPECT_EQ(sent(9000 * kMs), ""); // no more sign-on, no time-out
}

TEST_F(SimBootLoader, ServesReadProgramAndEndCommands) {
    loader.resetHeard(0);
    sent(100 * kMs);
    command("U", 101 * kMs);
    ASSERT_EQ(sent(110 * kMs), ">");

    // Block 509 holds registers 800 to 831, each word high byte first, then the CRC high first.
    command(QByteArray::fromHex("72FD01"), 200 * kMs);
    const QByteArray reply = sent(300 * kMs);
    ASSERT_EQ(reply.size(), 69);
    EXPECT_EQ(reply.left(3), QByteArray::fromHex("72FD01"));
    EXPECT_EQ(reply.mid(3, 4), QByteArray::fromHex("0FA004B3")); // 4000, 1203
    const uint16_t crc = sim::crc16(reply.left(67));
    EXPECT_EQ(reply.right(2),
              QByteArray::fromHex(QByteArray::number(crc, 16).rightJustified(4, '0')));

    // A program command: the data goes to the flash, the CRC takes byte k ^ 21 as its k-th.
    QByteArray data(64, '\0');
    for (int j = 0; j < 64; ++j)
        data[j] = static_cast<char>(0x40 + j);
    const QByteArray program = QByteArray::fromHex("70CC01") + data; // block 460
    command(program, 400 * kMs);
    QByteArray ordered = program.left(3);
    for (int k = 0; k < 64; ++k)
        ordered.append(data[k ^ 21]);
    const uint16_t ack = sim::crc16(ordered);
    EXPECT_EQ(sent(500 * kMs), QByteArray().append(char(ack >> 8)).append(char(ack & 0xFF)));
    EXPECT_EQ(loader.block(460), data);

    // "c00": two bytes, and the application starts from the flash.
    command("c00", 600 * kMs);
    EXPECT_EQ(sent(700 * kMs).size(), 2);
    EXPECT_EQ(loader.state(), BootLoader::State::Application);
    EXPECT_EQ(sensor.word(0), 0x4041);
    EXPECT_EQ(sensor.word(31), 0x7E7F);
    EXPECT_EQ(sensor.word(32), seeded()[32]);
}

// On its pseudo-terminal the sensor at 19200 hears the reset broadcast only at its own speed.
// The client changes speed only once the simulator has taken the frame in, so no reading late
// under load can take it at the next speed.
TEST(SimBootLoaderOnThePty, HearsTheResetOnlyAtTheSensorsSpeed) {
    SimOptions options;
    options.pty = true;
    options.modelId = 4000;
    options.baudRate = 19200;
    options.characterTiming = true;
    options.lineSpeedCheck = true;
    SimulatedSensor sensor(options);
    ASSERT_TRUE(sensor.start());
    PtyClient line;
    const auto signOnAfterResetAt = [&](int baud) {
        const int before = sensor.requestCount();
        EXPECT_TRUE(line.setSpeed(baud));
        line.sendRaw(BootLoaderResetFrame());
        EXPECT_TRUE(sensor.waitForRequests(before + 1, 20000)) << "the frame was not taken in";
        EXPECT_TRUE(line.setSpeed(BootLoader::kBaudRate));
        // The loader signs on 100 ms after the reset, for a second.
        return line.readUntil([](const QByteArray& b) { return b.contains('h'); }, 2500);
    };
    ASSERT_TRUE(line.open(sensor.ptyPath(), 9600));
    for (const int baud : {9600, 38400})
        EXPECT_TRUE(signOnAfterResetAt(baud).isEmpty()) << baud;
    EXPECT_TRUE(signOnAfterResetAt(19200).startsWith('h'));
}

QString simulatorProgram() {
    return QCoreApplication::applicationDirPath() + "/brennomat-sensor-sim";
}

// The simulator program, ended when the test ends however it ends.
struct Program : QProcess {
    ~Program() override {
        terminate();
        waitForFinished(20000);
    }
};

// Starts the simulator program and gives its pty path.
QString startProgram(QProcess& sim, const QStringList& args) {
    sim.start(simulatorProgram(), args);
    if (!sim.waitForStarted(20000))
        return {};
    while (!sim.canReadLine() && sim.waitForReadyRead(20000)) {
    }
    const QString line = QString::fromLocal8Bit(sim.readLine()).trimmed();
    return line.startsWith("pty ") ? line.mid(4) : QString();
}

// Real time, the simulator program's pseudo-terminal: the program's identification resets the
// sensor, meets its boot loader's sign-on and reads it. (The sensor hears every speed here: a
// pseudo-terminal tells the simulator the speed when it reads, and under load the program may
// already have set the next one by then; the speed is checked below with a client that waits.)
TEST(SimBootLoaderProgram, IdentifiedThroughItsBootLoaderOverThePty) {
    Program sim;
    const QString path = startProgram(sim, {"--pty", "--model", "4000", "--address", "1"});
    ASSERT_FALSE(path.isEmpty()) << sim.readAllStandardError().toStdString();
    constexpr short kPort = 57;
    ComPortMap::instance().addEntry(kPort, path);
    clsComPort port;
    gComPort = &port;
    {
        clsFieldUpdate update;
        EXPECT_TRUE(update.GetSensorInfoViaBootLoader(kPort));
        EXPECT_EQ(update.GetBootloaderProductID(), 3); // model ID 4000
        EXPECT_EQ(update.LoaderVersion(), 3);
    }
    gComPort = nullptr;
    ComPortMap::instance().removeEntry(kPort);
}

// "power off" and "power on" on standard input: silence, then the sign-on, then Modbus again.
TEST(SimBootLoaderProgram, PowerLinesOnStandardInput) {
    Program sim;
    const QString path = startProgram(sim, {"--pty", "--no-reset-entry"});
    ASSERT_FALSE(path.isEmpty()) << sim.readAllStandardError().toStdString();
    PtyClient line;
    ASSERT_TRUE(line.open(path, 38400));
    sim.write("power off\n");
    sim.waitForBytesWritten(20000);
    ASSERT_TRUE(sim.waitForReadyRead(20000));
    EXPECT_EQ(sim.readLine().trimmed(), "power off");
    line.send(1, readPdu(800, 1));
    EXPECT_TRUE(line.readUntil([](const QByteArray&) { return false; }, 300).isEmpty());

    // One power-on signs on for its second: 50 bytes at 20 ms, however late they are read.
    sim.write("power on\n");
    sim.waitForBytesWritten(20000);
    constexpr int kSignOnBytes = 50;
    const QByteArray signOn =
        line.readUntil([](const QByteArray& b) { return b.size() >= kSignOnBytes; }, 20000);
    EXPECT_EQ(signOn, QByteArray(kSignOnBytes, 'h'));
    // After its second the sensor answers Modbus again.
    std::optional<QByteArray> answer;
    for (int i = 0; i < 20 && !answer; ++i)
        answer = line.transact(1, readPdu(800, 1), 300);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(readValues(*answer), QVector<int>{1000});
}

} // namespace

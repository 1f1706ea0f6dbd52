// The simulator over Modbus RTU on a pseudo-terminal pair, talked to with raw frames.
#include "RawClients.h"
#include "SensorRegisters.h"
#include "SimulatedSensor.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sim;
using namespace simtest;

namespace {

class RtuSim : public ::testing::Test {
protected:
    void start(SimOptions options = {}) {
        options.pty = true;
        options.addresses = {1, 2};
        simulator = std::make_unique<SimulatedSensor>(options);
        QString error;
        ASSERT_TRUE(simulator->start(&error)) << error.toStdString();
        ASSERT_TRUE(simulator->ptyPath().startsWith("/dev/pts/"));
        ASSERT_TRUE(client.open(simulator->ptyPath()));
    }
    void SetUp() override {
        if (!std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                 .starts_with("Timed"))
            start();
    }

    // True when the line stays silent on `frame`: the reply to a read sent behind it is the
    // first thing that comes back.
    bool silentOn(const QByteArray& frame) {
        client.sendRaw(frame);
        simulator->waitForRequests(simulator->requestCount() + 1, 10000);
        const auto reply = client.transact(1, readPdu(800, 1));
        return reply && readValues(*reply) == QVector<int>{1000};
    }

    std::unique_ptr<SimulatedSensor> simulator;
    PtyClient client;
};

TEST_F(RtuSim, ReadsWritesAndExceptionsWithCrc) {
    // A well-known frame: read one register at 0 from address 1, CRC bytes 84 0A.
    client.sendRaw(QByteArray::fromHex("010300000001840a"));
    const auto frame = client.receiveFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(rtuCrcOk(*frame));
    EXPECT_EQ(readValues(rtuPdu(*frame)), QVector<int>{simulator->registerValue(1, reg::kConfig0)});

    EXPECT_EQ(readValues(client.transact(2, readPdu(770, 1)).value_or("")), QVector<int>{2});
    EXPECT_EQ(client.transact(2, writeOnePdu(40, 9)).value_or(""), writeOnePdu(40, 9));
    EXPECT_EQ(client.transact(2, writePdu(41, {10, 11})).value_or(""),
              writePdu(41, {0, 0}).left(5));
    EXPECT_EQ(simulator->registers(2, 40, 3), (QVector<uint16_t>{9, 10, 11}));
    EXPECT_NE(simulator->registerValue(1, 40), 9);

    const auto refused = client.transact(1, writeOnePdu(reg::kLiveDistance, 1));
    ASSERT_TRUE(refused);
    EXPECT_EQ(static_cast<uint8_t>((*refused)[0]), 0x86);
    EXPECT_EQ(exceptionOf(*refused), 2);
}

TEST_F(RtuSim, SilenceForBadCrcAbsentAddressesAndBroadcasts) {
    QByteArray corrupt = rtuFrame(1, writeOnePdu(40, 77));
    corrupt[corrupt.size() - 1] = static_cast<char>(corrupt[corrupt.size() - 1] ^ 1);
    EXPECT_TRUE(silentOn(corrupt));
    EXPECT_NE(simulator->registerValue(1, 40), 77);
    ASSERT_FALSE(simulator->requestLog().isEmpty());
    EXPECT_FALSE(simulator->requestLog().front().crcOk);

    EXPECT_TRUE(silentOn(rtuFrame(9, readPdu(0, 1))));
    EXPECT_TRUE(silentOn(rtuFrame(0, writePdu(40, {78}))));
    EXPECT_EQ(simulator->registerValue(1, 40), 78);
    EXPECT_EQ(simulator->registerValue(2, 40), 78);

    // A function the sensor lacks: its length is unknown, the frame gap ends it.
    QByteArray function7(1, 7);
    const auto reply = client.transact(1, function7);
    ASSERT_TRUE(reply);
    EXPECT_EQ(exceptionOf(*reply), 1);
}

TEST_F(RtuSim, InjectedFaults) {
    simulator->faultNext(Fault::badCrc());
    client.send(1, readPdu(800, 1));
    auto frame = client.receiveFrame();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(rtuCrcOk(*frame));
    EXPECT_EQ(readValues(rtuPdu(*frame)), QVector<int>{1000}) << "only the CRC is wrong";

    simulator->faultNext(Fault::noReply());
    EXPECT_TRUE(silentOn(rtuFrame(1, readPdu(0, 1))));
    simulator->faultNext(Fault::dropConnection());
    EXPECT_TRUE(silentOn(rtuFrame(1, readPdu(0, 1))));

    simulator->faultNext(Fault::exception(5));
    EXPECT_EQ(exceptionOf(client.transact(1, readPdu(0, 1)).value_or("")), 5);

    simulator->faultNext(Fault::wrongLength());
    client.send(1, writeOnePdu(40, 1));
    const QByteArray shortEcho = rtuFrame(1, writeOnePdu(40, 1).chopped(1));
    EXPECT_EQ(client.readUntil([](const QByteArray& b) { return b.size() >= 7; }), shortEcho);

    simulator->faultNext(Fault::delay(120));
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.transact(1, readPdu(0, 1)));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(120));
}

TEST_F(RtuSim, StreamsFiveDigitsAndCarriageReturn) {
    simulator->setTargetDistance(1, 1234);
    simulator->setStreaming(1, true);
    const QByteArray stream =
        client.readUntil([](const QByteArray& b) { return b.count('\r') >= 3; });
    EXPECT_TRUE(QRegularExpression("^(\\d{5}\\r)+$").match(QString::fromLatin1(stream)).hasMatch())
        << stream.toStdString();
    EXPECT_TRUE(stream.endsWith("01234\r"));

    // Switched back to Modbus the way the protocol switch does it: RAM configuration first.
    auto reply = client.readUntil([](const QByteArray& b) { return b.endsWith('\r'); });
    client.send(1, writeOnePdu(reg::kRamBase + reg::kConfig0, 1));
    reply = client.readUntil([](const QByteArray& b) {
        return b.contains(rtuFrame(1, writeOnePdu(reg::kRamBase + reg::kConfig0, 1)));
    });
    EXPECT_TRUE(reply.endsWith(rtuFrame(1, writeOnePdu(reg::kRamBase + reg::kConfig0, 1))))
        << "nothing cuts into the reply";
    EXPECT_EQ(readValues(client.transact(1, readPdu(800, 1)).value_or("")), QVector<int>{1000})
        << "and the stream has stopped";
}

TEST_F(RtuSim, TheWriteThatStartsTheStreamIsAnsweredFirst) {
    // The protocol switch's last write turns the stream on; its reply, even a late one, comes
    // before the first stream frame.
    simulator->faultNext(Fault::delay(150));
    const QByteArray echo = rtuFrame(1, writeOnePdu(reg::kRamBase + reg::kConfig0, 4));
    client.send(1, writeOnePdu(reg::kRamBase + reg::kConfig0, 4));
    const QByteArray heard =
        client.readUntil([](const QByteArray& b) { return b.count('\r') >= 2; });
    EXPECT_TRUE(heard.startsWith(echo)) << heard.toHex().toStdString();
}

TEST_F(RtuSim, SyncMasterSendsLettersUntilMasterOff) {
    simulator->setSyncMaster(2, true);
    const QByteArray letters = client.readUntil([](const QByteArray& b) { return b.size() >= 6; });
    EXPECT_TRUE(QRegularExpression("^[A-E]+$").match(QString::fromLatin1(letters)).hasMatch());
    EXPECT_TRUE(QByteArray("ABCDEABCDE").contains(letters.left(5)));

    client.send(0, writePdu(reg::kCommand, {reg::kCommandMasterOff}));
    ASSERT_TRUE(simulator->waitForRequests(1, 10000));
    EXPECT_FALSE(simulator->syncMasterRunning(2));
    // Letters sent before the command may still be on their way; the reply comes after them.
    const QByteArray idReply = rtuFrame(1, QByteArray::fromHex("030203e8"));
    client.send(1, readPdu(800, 1));
    const QByteArray before =
        client.readUntil([&](const QByteArray& b) { return b.endsWith(idReply); });
    ASSERT_TRUE(before.endsWith(idReply));
    EXPECT_TRUE(QRegularExpression("^[A-E]*$")
                    .match(QString::fromLatin1(before.chopped(idReply.size())))
                    .hasMatch());
    EXPECT_EQ(readValues(client.transact(1, readPdu(800, 1)).value_or("")), QVector<int>{1000})
        << "the line is quiet now";

    client.send(0, writePdu(reg::kCommand, {reg::kCommandMasterOn}));
    EXPECT_TRUE(QByteArray("ABCDE").contains(
        client.readUntil([](const QByteArray& b) { return b.size() >= 1; }).left(1)));
}

TEST_F(RtuSim, RawBytesReachTheLine) {
    simulator->sendRawToLine("123456\r");
    EXPECT_EQ(client.readUntil([](const QByteArray& b) { return b.size() >= 7; }),
              QByteArray("123456\r"));
}

TEST_F(RtuSim, SensorsHearOnlyTheirOwnSpeed) {
    simulator->setLineSpeedCheck(true);
    ASSERT_TRUE(client.setSpeed(19200));
    client.send(1, readPdu(0, 1));
    ASSERT_TRUE(simulator->waitForRequests(1, 10000));
    ASSERT_TRUE(client.setSpeed(9600));
    EXPECT_EQ(readValues(client.transact(1, readPdu(800, 1)).value_or("")), QVector<int>{1000});
    EXPECT_FALSE(simulator->requestLog()[0].replied);

    // A new baud code: the reply still comes at the old speed, then only the new one is heard.
    EXPECT_TRUE(client.transact(1, writeOnePdu(reg::kBaudCode, reg::baudCode(19200))));
    client.send(1, readPdu(0, 1));
    ASSERT_TRUE(simulator->waitForRequests(4, 10000));
    ASSERT_TRUE(client.setSpeed(19200));
    EXPECT_EQ(readValues(client.transact(1, readPdu(800, 1)).value_or("")), QVector<int>{1000});
    EXPECT_FALSE(simulator->requestLog()[3].replied);
}

// Each byte of the reply comes no earlier than the request's 8 characters, the silent interval
// and its own place in the reply allow, at the character time of the line's framing. Only
// lower bounds: a loaded machine may deliver any byte late.
TEST_F(RtuSim, TimedCharactersAtTheSensorSpeed) {
    struct Case {
        const char* name;
        int baud;
        tcflag_t framing;
        int bits;         // of a character
        double silenceUs; // before every frame
    };
    // (A pty keeps 8 data bits without parity whatever is asked; the stop bits it keeps.)
    const Case cases[] = {
        {"9600 8N1", 9600, 0, 10, 3.5 * 10e6 / 9600},
        {"9600 8N2", 9600, CSTOPB, 11, 3.5 * 11e6 / 9600},
        {"115200 8N1", 115200, 0, 10, 1750},
        {"115200 8N2", 115200, CSTOPB, 11, 1750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimOptions options;
        options.pty = true;
        options.baudRate = c.baud;
        options.characterTiming = true;
        options.lineSpeedCheck = true;
        SimulatedSensor sensor(options);
        ASSERT_TRUE(sensor.start());
        PtyClient line;
        ASSERT_TRUE(line.open(sensor.ptyPath(), c.baud, c.framing));
        EXPECT_EQ(sensor.lineCharacterBits(), c.bits);
        line.byteWise = true;
        const auto sent = std::chrono::steady_clock::now();
        line.send(1, readPdu(800, 1)); // 8 bytes out, 7 back
        const auto frame = line.receiveFrame();
        ASSERT_TRUE(frame);
        EXPECT_TRUE(rtuCrcOk(*frame));
        ASSERT_EQ(line.arrivals.size(), 7u);
        const double character = c.bits * 1e6 / c.baud; // microseconds
        for (size_t k = 0; k < line.arrivals.size(); ++k) {
            const double us =
                std::chrono::duration<double, std::micro>(line.arrivals[k] - sent).count();
            EXPECT_GE(us, (8 * character + c.silenceUs + double(k + 1) * character) * 0.99)
                << "byte " << k;
        }
    }
}

} // namespace

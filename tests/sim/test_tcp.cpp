// The simulator over Modbus TCP on 127.0.0.1, talked to by a raw MBAP client.
#include "RawClients.h"
#include "SensorRegisters.h"
#include "SimulatedSensor.h"
#include "sensor/UnlockWord.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace sim;
using namespace simtest;

namespace {

// Before each test, starts a simulator that serves units 1 and 2 over TCP and connects one raw
// client to it. A failed start, a zero port or a refused connection ends the test inside SetUp.
class TcpSim : public ::testing::Test {
public:
    void SetUp() override {
        SimOptions options;
        options.tcp = true;
        options.addresses = {1, 2};
        simulator = std::make_unique<SimulatedSensor>(options);
        QString error;
        ASSERT_TRUE(simulator->start(&error)) << error.toStdString();
        // The reported port must be nonzero before the client tries to connect to it.
        ASSERT_NE(simulator->tcpPort(), 0);
        ASSERT_TRUE(client.connectTo(simulator->tcpPort()));
    }

    // True when `unit` stays silent on `pdu`: a second request sent behind it is the first
    // one answered.
    bool silentOn(int unit, const QByteArray& pdu) {
        client.send(unit, pdu);
        // The probe goes to unit 1 on the same connection, behind the first request. If the first
        // request had been answered, its reply would arrive first and carry a different
        // transaction number.
        const int probe = client.send(1, readPdu(800, 1));
        const auto reply = client.receive();
        return reply && reply->transaction == probe;
    }

    std::unique_ptr<SimulatedSensor> simulator;
    TcpClient client;
};

TEST_F(TcpSim, ReadsWritesAndExceptions) {
    // value_or("") turns a missing reply into an empty PDU, so readValues yields nothing and the
    // comparison fails instead of reading an empty optional.
    EXPECT_EQ(readValues(client.transact(1, readPdu(800, 1)).value_or("")), QVector<int>{1000});
    EXPECT_EQ(readValues(client.transact(2, readPdu(770, 1)).value_or("")), QVector<int>{2});

    // A write-multiple reply holds only the function, start and count. These are the first five
    // bytes of any function-16 request for two registers at 40, whatever the values.
    EXPECT_EQ(client.transact(1, writePdu(40, {0x1234, 0xFFFF})).value_or(""),
              writePdu(40, {0, 0}).left(5));
    EXPECT_EQ(client.transact(1, writeOnePdu(42, 7)).value_or(""), writeOnePdu(42, 7));
    EXPECT_EQ(readValues(client.transact(1, readPdu(40, 3)).value_or("")),
              (QVector<int>{0x1234, 0xFFFF, 7}));
    EXPECT_EQ(simulator->registers(1, 40, 3), (QVector<uint16_t>{0x1234, 0xFFFF, 7}));

    // The exception reply sets the high bit of function 3: 0x03 | 0x80 = 0x83. It is followed by
    // exception code 2.
    const auto refused = client.transact(1, readPdu(1536, 2));
    ASSERT_TRUE(refused);
    EXPECT_EQ(static_cast<uint8_t>((*refused)[0]), 0x83);
    EXPECT_EQ(exceptionOf(*refused), 2);

    // The unit ID comes back as sent.
    client.send(2, readPdu(0, 1));
    // The default Reply has unit 0, so a missing reply fails the check.
    EXPECT_EQ(client.receive().value_or(TcpClient::Reply{0, 0, {}}).unit, 2);
}

TEST_F(TcpSim, SilenceForAbsentUnitsAndBroadcasts) {
    EXPECT_TRUE(silentOn(7, readPdu(0, 1)));
    // Unit 0 is a broadcast. No unit replies, yet both units apply the write, as the next two
    // checks show.
    EXPECT_TRUE(silentOn(0, writePdu(41, {55})));
    EXPECT_EQ(simulator->registerValue(1, 41), 55);
    EXPECT_EQ(simulator->registerValue(2, 41), 55);
}

TEST_F(TcpSim, AddressChangeTakesEffectAfterTheReply) {
    // The reply to the address change still comes from unit 1.
    EXPECT_EQ(client.transact(1, writeOnePdu(reg::kNetworkAddress, 7)).value_or(""),
              writeOnePdu(reg::kNetworkAddress, 7));
    EXPECT_EQ(readValues(client.transact(7, readPdu(800, 1)).value_or("")), QVector<int>{1000});
    // Unit 7 takes the place of 1 in the address list.
    EXPECT_EQ(simulator->addresses(), (QVector<int>{7, 2}));
    client.send(1, readPdu(0, 1));
    // Unit 1 is now silent, so the probe to unit 7 is the first one answered.
    const int probe = client.send(7, readPdu(0, 1));
    EXPECT_EQ(client.receive().value_or(TcpClient::Reply{0, 0, {}}).transaction, probe);
}

TEST_F(TcpSim, InjectedFaults) {
    // Each case's check runs after faultNext has armed its fault for the next request only.
    const struct {
        const char* what;
        Fault fault;
        std::function<void(TcpSim&)> check;
    } cases[] = {
        {"no reply", Fault::noReply(),
         [](TcpSim& t) {
             EXPECT_TRUE(t.silentOn(1, readPdu(0, 1)));
             ASSERT_FALSE(t.simulator->requestLog().isEmpty());
             EXPECT_FALSE(t.simulator->requestLog().front().replied);
         }},
        {"exception", Fault::exception(6),
         [](TcpSim& t) {
             EXPECT_EQ(exceptionOf(t.client.transact(1, writeOnePdu(40, 3)).value_or("")), 6);
             // The refused write is not applied to the register.
             EXPECT_NE(t.simulator->registerValue(1, 40), 3);
         }},
        {"delay", Fault::delay(150),
         [](TcpSim& t) {
             QElapsedTimer timer;
             timer.start();
             EXPECT_TRUE(t.client.transact(1, readPdu(0, 1)));
             EXPECT_GE(timer.elapsed(), 150);
         }},
        {"wrong length", Fault::wrongLength(),
         [](TcpSim& t) {
             // With this fault, a read of 4 registers comes back as 8 bytes: function, byte count
             // and 6 data bytes. That holds 3 registers instead of 4.
             const auto pdu = t.client.transact(1, readPdu(0, 4)).value_or("");
             EXPECT_EQ(pdu.size(), 2 + 6);
             EXPECT_EQ(readValues(pdu).size(), 3);
         }},
        {"bad CRC has no meaning over TCP", Fault::badCrc(),
         [](TcpSim& t) {
             // There is no CRC on TCP, so the reply arrives intact, although the log still records
             // the fault kind.
             EXPECT_EQ(readValues(t.client.transact(1, readPdu(800, 1)).value_or("")),
                       QVector<int>{1000});
         }},
        {"dropped connection", Fault::dropConnection(),
         [](TcpSim& t) {
             // The simulator closes the connection instead of replying.
             t.client.send(1, readPdu(0, 1));
             EXPECT_TRUE(t.client.waitForDisconnected());
             TcpClient again;
             ASSERT_TRUE(again.connectTo(t.simulator->tcpPort()));
             EXPECT_TRUE(again.transact(1, readPdu(0, 1))) << "the next connection is served";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log makes front() the request this case caused.
        simulator->clearRequestLog();
        simulator->faultNext(c.fault);
        c.check(*this);
        ASSERT_FALSE(simulator->requestLog().isEmpty());
        EXPECT_EQ(simulator->requestLog().front().fault, c.fault.kind);
    }
}

TEST_F(TcpSim, FaultForAnAddressRangeOnly) {
    // Unlike faultNext, this fault stays until it is removed by its id. It hits unit 2 on every
    // request and leaves unit 1 alone. Here exceptionOf gives 0 for a normal reply.
    const int id = simulator->faultAddresses(2, 2, Fault::exception(4));
    EXPECT_EQ(exceptionOf(client.transact(2, readPdu(0, 1)).value_or("")), 4);
    EXPECT_EQ(exceptionOf(client.transact(2, readPdu(0, 1)).value_or("")), 4);
    EXPECT_EQ(exceptionOf(client.transact(1, readPdu(0, 1)).value_or("")), 0);
    simulator->removeFault(id);
    EXPECT_EQ(exceptionOf(client.transact(2, readPdu(0, 1)).value_or("")), 0);
}

TEST_F(TcpSim, RequestLogRecordsEachRequest) {
    client.transact(2, writePdu(44, {1, 2, 3}));
    client.transact(1, readPdu(520, 8));
    // Unit 9 never answers, so transact cannot be used to wait for this request.
    client.send(9, readPdu(0, 1)); // nobody there
    // waitForRequests waits up to 10000 ms until three requests are logged.
    ASSERT_TRUE(simulator->waitForRequests(3, 10000));
    const auto log = simulator->requestLog();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].transport, Transport::Tcp);
    EXPECT_EQ(log[0].address, 2);
    EXPECT_EQ(log[0].function, 16);
    EXPECT_EQ(log[0].startRegister, 44);
    EXPECT_EQ(log[0].count, 3);
    EXPECT_EQ(log[0].values, (QVector<uint16_t>{1, 2, 3}));
    EXPECT_TRUE(log[0].replied);
    EXPECT_GE(log[0].replyTime, log[0].time);
    EXPECT_EQ(log[1].function, 3);
    EXPECT_EQ(log[1].startRegister, 520);
    EXPECT_EQ(log[1].count, 8);
    // Only writes record their values.
    EXPECT_TRUE(log[1].values.isEmpty());
    EXPECT_LE(log[0].time, log[1].time);
    EXPECT_EQ(log[2].address, 9);
    EXPECT_FALSE(log[2].replied);
    simulator->clearRequestLog();
    EXPECT_EQ(simulator->requestCount(), 0);
}

TEST_F(TcpSim, LiveBlockMovesOnItsOwn) {
    const auto first = readValues(client.transact(1, readPdu(520, 8)).value_or(""));
    ASSERT_EQ(first.size(), 8);
    // The cycle count moves every measurement (20 ms); wait for it with a bound.
    QElapsedTimer timer;
    timer.start();
    QVector<int> now = first;
    // Word 1 (register 521) changes with each measurement. The loop stops after 10 s so a stalled
    // simulator fails instead of hanging.
    while (now[1] == first[1] && timer.elapsed() < 10000)
        now = readValues(client.transact(1, readPdu(520, 8)).value_or(""));
    // Only the low byte is compared, because bit 0x100 is a separate flag.
    EXPECT_NE(now[1] & 0xFF, first[1] & 0xFF);

    simulator->setTargetDistance(1, 4321);
    simulator->setDeltaTeach(1, true);
    timer.restart();
    // Keep reading until word 0 shows the set distance and bit 0x100 of word 1 shows delta teach.
    // Both may lag by a measurement.
    while ((now[0] != 4321 || !(now[1] & 0x100)) && timer.elapsed() < 10000)
        now = readValues(client.transact(1, readPdu(520, 8)).value_or(""));
    EXPECT_EQ(now[0], 4321);
    EXPECT_TRUE(now[1] & 0x100);
    // The clear command drops the delta-teach bit, checked by reading register 521 alone.
    client.transact(1, writeOnePdu(reg::kCommand, reg::kCommandClearDeltaTeach));
    EXPECT_FALSE(readValues(client.transact(1, readPdu(521, 1)).value_or(""))[0] & 0x100);
}

// Stopped, the sensor closes its connections and its port; started again it serves on the
// same port (and the serial line on a new pseudo-terminal), its registers as they were.
TEST_F(TcpSim, StartedAgainAfterAStopItServesOnItsPort) {
    const uint16_t port = simulator->tcpPort();
    ASSERT_TRUE(simulator->setRegister(1, 40, 4321));
    // Stopping drops the open client and closes the listening port, so a new connection is
    // refused.
    simulator->stop();
    EXPECT_TRUE(client.waitForDisconnected());
    TcpClient refused;
    EXPECT_FALSE(refused.connectTo(port));

    QString error;
    ASSERT_TRUE(simulator->start(&error)) << error.toStdString();
    // The restarted simulator listens on the same port and keeps register 40 as set before the
    // stop.
    EXPECT_EQ(simulator->tcpPort(), port);
    TcpClient again;
    ASSERT_TRUE(again.connectTo(port));
    EXPECT_EQ(readValues(again.transact(1, readPdu(40, 1)).value_or("")), QVector<int>{4321});
}

TEST(TcpSimUnlock, UnlockTakesTheConfiguredWord) {
    // The unlock word is taken from the environment while the simulator is constructed. The
    // variable is restored right after construction, before start, and unlocking still expects
    // 0x2222.
    const QByteArray saved = qgetenv(UnlockWord::kEnvironmentVariable);
    qputenv(UnlockWord::kEnvironmentVariable, "0x2222");
    SimOptions options;
    options.tcp = true;
    SimulatedSensor simulator(options);
    if (saved.isNull())
        qunsetenv(UnlockWord::kEnvironmentVariable);
    else
        qputenv(UnlockWord::kEnvironmentVariable, saved);
    ASSERT_TRUE(simulator.start());
    TcpClient client;
    ASSERT_TRUE(client.connectTo(simulator.tcpPort()));

    // While locked, a write to 801 is refused with exception 4.
    EXPECT_EQ(exceptionOf(client.transact(1, writeOnePdu(801, 4)).value_or("")), 4);
    // A wrong unlock word leaves the unit locked.
    client.transact(1, writePdu(reg::kUnlock, {0x2221}));
    EXPECT_FALSE(simulator.isUnlocked(1));
    client.transact(1, writePdu(reg::kUnlock, {0x2222}));
    EXPECT_TRUE(simulator.isUnlocked(1));
    // Once unlocked, the same write is accepted and stored.
    EXPECT_EQ(exceptionOf(client.transact(1, writeOnePdu(801, 4)).value_or("")), 0);
    EXPECT_EQ(simulator.registerValue(1, 801), 4);
}

} // namespace

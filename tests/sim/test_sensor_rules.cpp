// The simulated sensor's own rules, driven through the bus without a transport: exceptions,
// protection, unlock, commands, RAM copy, address and speed changes, live values and faults.
#include "ModbusFrames.h"
#include "SensorBus.h"
#include "SensorRegisters.h"
#include "SensorSeed.h"

#include <gtest/gtest.h>

using namespace sim;
using namespace simtest;

namespace {

// Every sensor in the fixture gets this word; the tests XOR it with 1 to get a wrong one.
constexpr uint16_t kUnlockWord = 0x1234;

// Each test starts with two sensors on one bus, at addresses 1 and 2. Both are seeded as model
// 1000 and differ only in the network-address word.
class SensorRules : public ::testing::Test {
protected:
    void SetUp() override {
        add(1);
        add(2);
    }
    void add(int address) {
        QVector<uint16_t> image(reg::kCount, 0);
        builtInSeed(image, 1000);
        image[reg::kNetworkAddress] = static_cast<uint16_t>(address);
        bus.addSensor(std::make_unique<SensorState>(image, kUnlockWord));
    }
    // Requests go over TCP with line speed 0 unless a test picks RTU and a baud rate; the returned
    // BusReply tells whether and how anything goes back.
    BusReply send(int address, const QByteArray& pdu, Transport t = Transport::Tcp,
                  int lineBaud = 0) {
        return bus.handle(t, address, pdu, lineBaud, true, SteadyClock::now());
    }
    // Builds a full snapshot of a sensor's words, used to prove that a refused request changed
    // nothing.
    QVector<uint16_t> image(int address) {
        QVector<uint16_t> words;
        for (int r = 0; r < reg::kCount; ++r)
            words.append(bus.sensorAt(address)->word(r));
        return words;
    }
    int word(int address, int r) { return bus.sensorAt(address)->word(r); }

    SensorBus bus;
};

// Each PDU must be answered with its function code plus 0x80 and the listed exception code. It
// must also leave sensor 1's image exactly as before and be logged with the same exception.
TEST_F(SensorRules, RefusedRequestsGetTheirExceptionAndChangeNothing) {
    QByteArray badByteCount = writePdu(40, {1, 2});
    // A write-multiple PDU is the function, a 2-byte start and a 2-byte count, followed by the
    // byte count at index 5; two registers need 4, so 3 disagrees.
    badByteCount[5] = 3;
    QByteArray function4 = readPdu(0, 1);
    // Changing a read into function 4 gives a function the sensor refuses with exception 1.
    function4[0] = 4;
    const struct {
        const char* what;
        QByteArray pdu;
        int exception;
    } cases[] = {
        {"function the sensor lacks", function4, 1},
        {"read of no register", readPdu(0, 0), 3},
        {"read of 126 registers", readPdu(0, 126), 3},
        {"read past register 1536", readPdu(1536, 2), 2},
        {"write past register 1536", writeOnePdu(1537, 1), 2},
        {"byte count that disagrees", badByteCount, 3},
        {"write reaching the live distance", writePdu(519, {1, 2}), 2},
        {"write of the firmware version", writeOnePdu(530, 1), 2},
        {"model ID while locked", writeOnePdu(800, 2000), 4},
        {"serial number while locked", writePdu(802, {0, 1}), 4},
        {"stored unlock word while locked", writeOnePdu(832, 1), 4},
        {"network address 0", writeOnePdu(770, 0), 3},
        {"network address 248", writeOnePdu(770, 248), 3},
        {"unknown baud code", writeOnePdu(772, 99), 3},
        {"good address with a bad baud code", writePdu(770, {5, 6, 99}), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = image(1);
        const BusReply reply = send(1, c.pdu);
        ASSERT_TRUE(reply.send);
        // The exception reply carries the request's function code with the high bit set, so 0x03
        // becomes 0x83.
        EXPECT_EQ(static_cast<uint8_t>(reply.pdu[0]), (static_cast<uint8_t>(c.pdu[0]) | 0x80));
        EXPECT_EQ(exceptionOf(reply.pdu), c.exception);
        // Refusals are all or nothing: in the last case address 5 is valid, but the bad baud code
        // in the same write keeps it out of the image too.
        EXPECT_EQ(image(1), before);
        ASSERT_FALSE(bus.log().empty());
        EXPECT_EQ(bus.log().back().exception, c.exception);
    }
}

TEST_F(SensorRules, ReadsAndWritesReachTheImage) {
    BusReply reply = send(1, writePdu(40, {7, 8, 9}));
    ASSERT_TRUE(reply.send);
    // A write-multiple reply holds only the function, start and count, which are the first five
    // bytes of the request.
    EXPECT_EQ(reply.pdu, writePdu(40, {7, 8, 9}).left(5)); // function, start and count
    reply = send(1, writeOnePdu(45, 0xBEEF));
    EXPECT_EQ(reply.pdu, writeOnePdu(45, 0xBEEF)); // an echo
    reply = send(1, readPdu(40, 6));
    EXPECT_EQ(readValues(reply.pdu), (QVector<int>{7, 8, 9, 0, 0, 0xBEEF}));
    EXPECT_EQ(readValues(send(1, readPdu(800, 1)).pdu), QVector<int>{1000});
    EXPECT_EQ(readValues(send(1, readPdu(530, 1)).pdu), QVector<int>{kSeedFirmwareVersion});
    // Sensor 2 must still read its own value at 40, not the 7 written to sensor 1.
    EXPECT_EQ(word(2, 40), image(2)[40]) << "the other sensor is untouched";
    EXPECT_NE(word(2, 40), 7);

    ASSERT_GE(bus.log().size(), 2u);
    // Index 1 is the second request, the single-register write to 45.
    const RequestRecord& last = bus.log()[1];
    EXPECT_EQ(last.function, 6);
    EXPECT_EQ(last.startRegister, 45);
    EXPECT_EQ(last.count, 1);
    EXPECT_EQ(last.values, QVector<uint16_t>{0xBEEF});
}

// Address 0 is the broadcast, and a write to it lands in both sensors without a reply. A broadcast
// read, a refused broadcast write and an address with no sensor all stay silent, yet all four
// requests are logged.
TEST_F(SensorRules, BroadcastWritesReachEverySensorWithoutReply) {
    EXPECT_FALSE(send(0, writePdu(40, {11, 12})).send);
    EXPECT_EQ(word(1, 41), 12);
    EXPECT_EQ(word(2, 41), 12);
    EXPECT_FALSE(send(0, readPdu(40, 2)).send) << "a broadcast read is not answered";
    EXPECT_FALSE(send(0, writeOnePdu(800, 1)).send) << "nor a refused broadcast write";
    EXPECT_FALSE(send(3, readPdu(0, 1)).send) << "no sensor at address 3";
    EXPECT_EQ(bus.log().size(), 4u);
}

// A wrong unlock word leaves register 800 protected with exception 4. The right word opens it for
// sensor 1 only, and the reset command locks it again.
TEST_F(SensorRules, UnlockWordOpensTheFactoryRegistersUntilReset) {
    send(1, writeOnePdu(reg::kUnlock, kUnlockWord ^ 1));
    EXPECT_EQ(exceptionOf(send(1, writeOnePdu(800, 2000)).pdu), 4);
    send(1, writeOnePdu(reg::kUnlock, kUnlockWord));
    EXPECT_EQ(exceptionOf(send(1, writeOnePdu(800, 2000)).pdu), 0);
    EXPECT_EQ(word(1, 800), 2000);
    EXPECT_EQ(readValues(send(1, readPdu(reg::kUnlock, 1)).pdu), QVector<int>{0})
        << "the unlock register reads nothing back";
    EXPECT_EQ(exceptionOf(send(2, writeOnePdu(800, 2000)).pdu), 4) << "only that sensor";
    send(1, writeOnePdu(reg::kCommand, reg::kCommandReset));
    EXPECT_EQ(exceptionOf(send(1, writeOnePdu(800, 1000)).pdu), 4);
}

// Bit 0x100 of the live status follows delta teach on a tick. The clear command drops it at once,
// and later ticks keep it clear.
TEST_F(SensorRules, CommandRegister) {
    SensorState& s = *bus.sensorAt(1);
    s.setDeltaTeach(true);
    s.tick();
    EXPECT_TRUE(word(1, reg::kLiveStatus) & 0x100);
    send(1, writeOnePdu(reg::kCommand, reg::kCommandClearDeltaTeach));
    EXPECT_FALSE(word(1, reg::kLiveStatus) & 0x100);
    s.tick();
    EXPECT_FALSE(word(1, reg::kLiveStatus) & 0x100) << "stays clear";

    // MasterOff and MasterOn go out as broadcasts; MasterOn only restarts a sensor already set as
    // sync master, so sensor 2 stays idle.
    s.setSyncMaster(true);
    EXPECT_TRUE(s.syncMasterRunning());
    send(0, writePdu(reg::kCommand, {reg::kCommandMasterOff}));
    EXPECT_FALSE(s.syncMasterRunning());
    send(0, writePdu(reg::kCommand, {reg::kCommandMasterOn}));
    EXPECT_TRUE(s.syncMasterRunning());
    EXPECT_FALSE(bus.sensorAt(2)->syncMasterRunning()) << "MasterOn does not make a master";

    // Reset: the RAM copy comes back from the stored set-up, outputs go back to automatic.
    send(1, writeOnePdu(reg::kRamBase + reg::kMinRange, 5));
    send(1, writeOnePdu(reg::kOutputControl, 12));
    EXPECT_EQ(word(1, reg::kRamBase + reg::kMinRange), 5);
    // Reset copies the stored set-up into the RAM copy at kRamBase and returns output control to
    // 0; afterwards the command register reads back 0.
    send(1, writeOnePdu(reg::kCommand, reg::kCommandReset));
    EXPECT_EQ(word(1, reg::kRamBase + reg::kMinRange), word(1, reg::kMinRange));
    EXPECT_EQ(word(1, reg::kOutputControl), 0);
    EXPECT_EQ(readValues(send(1, readPdu(reg::kCommand, 1)).pdu), QVector<int>{0});
}

// While bit 0x10 of config word 0 is set, as the seed has it, a stored write reaches the RAM copy
// at once. Once the bit is cleared, only the stored word changes until a reset.
TEST_F(SensorRules, StoredSetUpReachesRamOnlyWithRamRefresh) {
    send(1, writeOnePdu(reg::kMaxRange, 20000));
    EXPECT_EQ(word(1, reg::kRamBase + reg::kMaxRange), 20000) << "refresh is on in the seed";

    // The stored config loses bit 0x10 but the RAM copy keeps it, which is why the later stored
    // write does not reach RAM.
    const int config = word(1, reg::kConfig0) & ~0x10;
    send(1, writePdu(reg::kConfig0, {config}));
    send(1, writeOnePdu(reg::kMaxRange, 25000));
    EXPECT_EQ(word(1, reg::kMaxRange), 25000);
    EXPECT_EQ(word(1, reg::kRamBase + reg::kMaxRange), 20000);
    EXPECT_EQ(word(1, reg::kRamBase + reg::kConfig0), word(1, reg::kConfig0) | 0x10);

    // The reset brings both the 25000 and the cleared config bit into RAM.
    send(1, writeOnePdu(reg::kCommand, reg::kCommandReset));
    EXPECT_EQ(word(1, reg::kRamBase + reg::kMaxRange), 25000);
    EXPECT_EQ(word(1, reg::kRamBase + reg::kConfig0), config);
}

// Registers 770 to 772 are written together with address 9, the value 6 and the 115200 baud code.
// The reply goes out at 9600; only then does the sensor move to address 9 and hear RTU only at
// 115200, while TCP with line speed 0 still reaches it.
TEST_F(SensorRules, AddressAndSpeedChangeAfterTheReply) {
    // The reply to the write still comes from the old address at the old speed.
    BusReply reply = send(1, writePdu(770, {9, 6, reg::baudCode(115200)}), Transport::Rtu, 9600);
    ASSERT_TRUE(reply.send);
    EXPECT_EQ(exceptionOf(reply.pdu), 0);
    EXPECT_EQ(reply.baudRate, 9600);
    EXPECT_EQ(bus.sensorAt(1), nullptr);
    ASSERT_NE(bus.sensorAt(9), nullptr);
    EXPECT_FALSE(send(9, readPdu(0, 1), Transport::Rtu, 9600).send) << "wrong speed: not heard";
    reply = send(9, readPdu(0, 1), Transport::Rtu, 115200);
    EXPECT_TRUE(reply.send);
    EXPECT_EQ(reply.baudRate, 115200);
    EXPECT_TRUE(send(9, readPdu(0, 1), Transport::Tcp, 0).send);
}

// The low byte of the live status is a cycle counter that each tick advances by one, wrapping at
// 256, while the distance moves within the min and max range.
TEST_F(SensorRules, LiveBlockMoves) {
    SensorState& s = *bus.sensorAt(1);
    s.tick();
    const int cycle = word(1, reg::kLiveStatus) & 0xFF;
    const int distance = word(1, reg::kLiveDistance);
    for (int i = 0; i < 10; ++i)
        s.tick();
    // Masking with 0xFF keeps the expected count right when cycle+10 passes 255.
    EXPECT_EQ(word(1, reg::kLiveStatus) & 0xFF, (cycle + 10) & 0xFF);
    EXPECT_NE(word(1, reg::kLiveDistance), distance);
    EXPECT_GE(word(1, reg::kLiveDistance), word(1, reg::kMinRange));
    EXPECT_LE(word(1, reg::kLiveDistance), word(1, reg::kMaxRange));
    EXPECT_TRUE(word(1, reg::kLiveStatus) & 0x400) << "reference target good";

    // Automatic outputs follow the distance: analog over the endpoints, switches by set-point.
    const struct {
        // Analog outputs scale linearly between the endpoints 600 and 29000. The midpoint
        // (600+29000)/2 = 14800 gives 4100/2 = 2050 for voltage and (820+4100)/2 = 2460 for
        // current.
        int target, voltage, current, switches;
    } outputs[] = {
        {600, 0, 820, 0x78},       // near endpoint: 0 V, 4 mA; both switches closer than set
        {29000, 4100, 4100, 0},    // far endpoint: 10 V, 20 mA; both switches off
        {14800, 2050, 2460, 0x18}, // half way; only switch 2 (set at 20000) on
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.target);
        s.setTargetDistance(o.target);
        s.tick();
        EXPECT_EQ(word(1, reg::kLiveDistance), o.target);
        // The unfiltered distance may differ from the target by up to 3, and the analog outputs by
        // up to 25 counts.
        EXPECT_NEAR(word(1, reg::kUnfilteredDistance), o.target, 3);
        EXPECT_NEAR(word(1, reg::kLiveVoltage), o.voltage, 25);
        EXPECT_NEAR(word(1, reg::kLiveCurrent), o.current, 25);
        EXPECT_EQ(word(1, reg::kOutputStatus), o.switches);
    }
    // The last target, 14800, comes out as a five-digit stream frame ended by a carriage return.
    EXPECT_EQ(s.streamFrame(), QByteArray("14800\r"));

    // Manual outputs: analog and switches take the manual words.
    send(1, writePdu(reg::kManualVoltage, {1025, 3075, 0x0100}));
    // Output control 12 switches to the manual words written just before. On the next tick 1025
    // and 3075 go to the analog outputs, and the third word sets the switch status to 0x18.
    send(1, writeOnePdu(reg::kOutputControl, 12));
    s.tick();
    EXPECT_EQ(word(1, reg::kLiveVoltage), 1025);
    EXPECT_EQ(word(1, reg::kLiveCurrent), 3075);
    EXPECT_EQ(word(1, reg::kOutputStatus), 0x18);
}

// A held block replaces the computed values on reads at once. The status word keeps the high byte
// of statusBits and takes its low byte from cycleCount (250 = 0xFA), and the pulse widths pack as
// (200 << 8) | 40.
TEST_F(SensorRules, HeldLiveBlockComesBeforeTheTargetUntilReleased) {
    SensorState& s = *bus.sensorAt(1);
    s.setTargetDistance(5000);
    LiveBlock block;
    block.distance = 1800;
    block.statusBits = 0x04FF; // the reference bit; the low byte is the cycle count's
    block.cycleCount = 250;
    block.voltage = 1;
    block.current = 2;
    block.outputStatus = 0x78;
    block.temperature = 100;
    block.unfilteredDistance = 1801;
    block.pulseWidth1 = 40;
    block.pulseWidth2 = 200;
    s.holdLiveBlock(block);
    const QVector<uint16_t> held{1800, 0x04FA, 1, 2, 0x78, 100, 1801, (200 << 8) | 40};
    QVector<uint16_t> values;
    s.read(reg::kLiveFirst, 8, &values);
    EXPECT_EQ(values, held) << "held at once";
    // Ten ticks change only the cycle byte of the held block; every other held word stays the
    // same.
    for (int i = 0; i < 10; ++i)
        s.tick();
    s.read(reg::kLiveFirst, 8, &values);
    QVector<uint16_t> advanced = held;
    advanced[1] = 0x0404; // 250 + 10 wraps to 4
    EXPECT_EQ(values, advanced);

    // Holding again with advanceCycle false sets the count back to 250 and keeps it there across
    // ticks.
    block.advanceCycle = false;
    s.holdLiveBlock(block);
    for (int i = 0; i < 3; ++i)
        s.tick();
    EXPECT_EQ(word(1, reg::kLiveStatus), 0x04FA) << "the cycle count stays";

    // After release, the next tick works from the target again, and the count carries on from the
    // held 250.
    s.releaseLiveBlock();
    s.tick();
    EXPECT_EQ(word(1, reg::kLiveDistance), 5000) << "the target again";
    EXPECT_EQ(word(1, reg::kLiveStatus) & 0xFF, 251) << "moving on from the held count";
}

// Three rules are added. The first silences address 2, the second gives exception 6 to function 16
// after skipping one match and then for two matches, and the third delays requests touching
// registers 520 to 527 by 40 ms.
TEST_F(SensorRules, FaultRulesHitTheRequestsTheyName) {
    FaultRule silentTwo;
    silentTwo.firstAddress = silentTwo.lastAddress = 2;
    silentTwo.fault = Fault::noReply();
    bus.addFault(silentTwo);
    FaultRule writes;
    writes.function = 16;
    writes.skip = 1;
    writes.times = 2;
    writes.fault = Fault::exception(6);
    bus.addFault(writes);
    FaultRule live;
    live.firstRegister = 520;
    live.lastRegister = 527;
    live.fault = Fault::delay(40);
    bus.addFault(live);

    // A request silenced by NoReply is not applied, and it is logged with the fault.
    EXPECT_FALSE(send(2, writePdu(40, {5})).send);
    EXPECT_NE(word(2, 40), 5) << "a request nobody heard changes nothing";
    ASSERT_FALSE(bus.log().empty());
    EXPECT_EQ(bus.log().back().fault, Fault::Kind::NoReply);

    // skip 1, then 2 hits, then free again; reads are not hit.
    const int expected[] = {0, 6, 6, 0};
    // The first write is skipped, the next two get exception 6 and the fourth passes; a function-3
    // read never matches the function-16 rule.
    for (int e : expected)
        EXPECT_EQ(exceptionOf(send(1, writePdu(40, {1})).pdu), e);
    EXPECT_EQ(exceptionOf(send(1, readPdu(40, 1)).pdu), 0);

    // The read of 518..520 overlaps register 520 and gets the delay; the read of 0..7 does not.
    EXPECT_EQ(send(1, readPdu(518, 3)).delayMs, 40) << "touches the live block";
    EXPECT_EQ(send(1, readPdu(0, 8)).delayMs, 0);

    // Clearing removes the earlier rules so they add no exceptions or delays to the requests
    // below.
    bus.clearFaults();
    bus.addFault({0, 255, 3, 0, 0xFFFF, 0, 1, Fault::wrongLength()});
    // Wrong length drops one register from a read: three registers are asked for, the byte count
    // says 4, and the PDU is 2 + 4 bytes.
    BusReply reply = send(1, readPdu(0, 3));
    EXPECT_EQ(reply.pdu.size(), 2 + 4);
    EXPECT_EQ(static_cast<uint8_t>(reply.pdu[1]), 4) << "byte count of two registers";
    bus.addFault({0, 255, 6, 0, 0xFFFF, 0, 1, Fault::wrongLength()});
    // For a single write, the 5-byte echo is cut to 4 bytes.
    EXPECT_EQ(send(1, writeOnePdu(40, 3)).pdu.size(), 4);

    bus.addFault({0, 255, 0, 0, 0xFFFF, 0, 2, Fault::dropConnection()});
    // Over TCP a dropped connection is flagged with no reply. The same fault on RTU, which has no
    // connection, gives only silence.
    reply = send(1, readPdu(0, 1));
    EXPECT_TRUE(reply.dropConnection);
    EXPECT_FALSE(reply.send);
    reply = send(1, readPdu(0, 1), Transport::Rtu);
    EXPECT_FALSE(reply.dropConnection) << "RTU has no connection: silence";
    EXPECT_FALSE(reply.send);

    // Bad CRC is flagged on the first RTU reply only; after that the rule is spent.
    bus.addFault({0, 255, 0, 0, 0xFFFF, 0, 1, Fault::badCrc()});
    EXPECT_TRUE(send(1, readPdu(0, 1), Transport::Rtu).badCrc);
    EXPECT_FALSE(send(1, readPdu(0, 1), Transport::Rtu).badCrc) << "used up";
}

} // namespace

// setNoTarget zeroes the unfiltered distance on every tick of that sensor alone, while the
// filtered distance holds the target. Switching it off with no target set lets the distance move
// again.
TEST_F(SensorRules, NoTargetStateZeroesTheUnfilteredDistanceUntilSwitchedOff) {
    SensorState& s = *bus.sensorAt(1);
    SensorState& other = *bus.sensorAt(2);
    s.setTargetDistance(5000);
    s.setNoTarget(true);
    for (int i = 0; i < 10; ++i) {
        s.tick();
        other.tick();
        EXPECT_EQ(word(1, reg::kUnfilteredDistance), 0);
        EXPECT_NE(word(2, reg::kUnfilteredDistance), 0) << "only the sensor that was told";
    }
    EXPECT_EQ(word(1, reg::kLiveDistance), 5000) << "the filtered distance holds";

    s.setNoTarget(false);
    // With the target cleared, the unfiltered distance changes on its own between ticks.
    s.setTargetDistance(std::nullopt);
    s.tick();
    const int first = word(1, reg::kUnfilteredDistance);
    EXPECT_NE(first, 0);
    for (int i = 0; i < 10; ++i)
        s.tick();
    EXPECT_NE(word(1, reg::kUnfilteredDistance), first) << "the distance moves again";
}

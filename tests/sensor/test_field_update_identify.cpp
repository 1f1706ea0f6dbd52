// The updater's reset search, block reads and identification against the simulated boot loader.
#include "FieldUpdateFixture.h"

namespace {

using Kind = MemoryComPort::Event::Kind;

// Adds nothing to the shared fixture, so every test here starts from the fixture's own sensor,
// line, updater and question boxes.
class FieldUpdateIdentify : public FieldUpdateFixture {};

TEST_F(FieldUpdateIdentify, ResetSearchSendsTheExactFrameAtEachRateUntilTheLoaderAnswers) {
    // The first search must succeed, because the event checks below describe a search that ends
    // with an answer from the loader.
    ASSERT_TRUE(update->AttemptResetConnect(kPort));
    const auto& events = line.events();
    QList<int> rates;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind != Kind::Write)
            continue;
        // Every write in the search carries the same bytes, compared here as lower-case hex
        // because toHex produces lower case.
        EXPECT_EQ(events[i].bytes.toHex(), QByteArray("0010021100010201008ad1"));
        rates << events[i].baudRate;
        // This is an ASSERT rather than an EXPECT, so events[i + 1] and events[i + 2] are never
        // read past the end when a write is the last event.
        ASSERT_LT(i + 2, events.size());
        EXPECT_EQ(events[i + 1].kind, Kind::Close);
        EXPECT_EQ(events[i + 2].kind, Kind::Open);
        // After every write the port is closed and reopened at 38400, whatever rate the frame went
        // out at.
        EXPECT_EQ(events[i + 2].baudRate, 38400);
    }
    // Only three writes are made, at 9600, 19200 and 38400; the search stops at the rate the
    // loader answers.
    EXPECT_EQ(rates, (QList<int>{9600, 19200, 38400}));
    // Three frames were sent, yet the sensor heard a single reset, and the search leaves the port
    // closed.
    EXPECT_EQ(sensor->resetsHeard(), 1);
    EXPECT_FALSE(line.isOpen());
    // fromHex accepts upper-case digits, so this pins the helper to the same bytes as the literal
    // checked above.
    EXPECT_EQ(BootLoaderResetFrame(), QByteArray::fromHex("0010021100010201008AD1"));
}

TEST_F(FieldUpdateIdentify, ResetSearchEndsAtOnceWhenThePortDoesNotOpen) {
    ASSERT_TRUE(update->AttemptResetConnect(kPort));
    // The successful search above gives the updater a remembered connection; clearing the events
    // leaves only the second search in the log.
    line.clearEvents();
    line.setOpenRefusal([](int16_t, int32_t rate) { return rate == 9600; });
    EXPECT_FALSE(update->AttemptResetConnect(kPort));
    // A single OpenRefused event shows that the search does not go on to 19200 or 38400 after the
    // first open fails.
    ASSERT_EQ(line.events().size(), 1u);
    EXPECT_EQ(line.events()[0].kind, Kind::OpenRefused);

    // The remembered connection is forgotten: the next run sends no reset of its own.
    line.setOpenRefusal({});
    line.clearEvents();
    sensor->powerOff();
    sensor->powerOn();
    // With the remembered connection dropped, the run below has to meet a loader that is already
    // signing on after the power cycle.
    boxes.defaultAnswer = false;
    ASSERT_TRUE(load(distinctImage()));
    EXPECT_TRUE(update->BootLoad(kPort, false));
    // No write of the whole run may equal the reset frame.
    for (const auto& e : line.events())
        EXPECT_FALSE(e.kind == Kind::Write && e.bytes == BootLoaderResetFrame());
}

TEST_F(FieldUpdateIdentify, SensorThatIgnoresTheResetIsNotFoundAtAnyRate) {
    auto o = options();
    o.loader.resetEntry = false;
    makeSensor(o);
    EXPECT_FALSE(update->AttemptResetConnect(kPort));
    int writes = 0;
    for (const auto& e : line.events())
        writes += e.kind == Kind::Write;
    // The search makes five writes without an answer before it gives up.
    EXPECT_EQ(writes, 5);
    // Identification depends on the same search, so it also fails and leaves the port closed.
    EXPECT_FALSE(update->GetSensorInfoViaBootLoader(kPort));
    EXPECT_FALSE(line.isOpen());
}

TEST_F(FieldUpdateIdentify, IdentifiesModelAndHardwareVersionAndEndsTheLoader) {
    // Word 801 set to 2345 is expected to come back as hardware version 345.
    sensor->sensor().setWord(801, 2345);
    ASSERT_TRUE(update->GetSensorInfoViaBootLoader(kPort));
    EXPECT_EQ(update->GetBootloaderProductID(), 2); // model ID 3000
    EXPECT_EQ(update->GetBootloaderHWVersion(), 345);
    EXPECT_EQ(update->LoaderVersion(), 3);
    // Blocks 509 and 508 are each read exactly once when no reply is faulty.
    EXPECT_EQ(commands('r', 509), 1);
    EXPECT_EQ(commands('r', 508), 1);
    EXPECT_TRUE(endCommandSent());
    EXPECT_EQ(loader().state(), sim::BootLoader::State::Application);
    EXPECT_FALSE(line.isOpen());
    // Identification never asks the user a question.
    EXPECT_TRUE(boxes.requests.empty());
}

// Each faulty reply fails its try; the next try, after a purge, succeeds.
TEST_F(FieldUpdateIdentify, FaultyReadRepliesFailTheirTry) {
    const struct {
        const char* name;
        sim::LoaderFault fault;
        int reads;
    } cases[] = {
        {"valid", sim::LoaderFault::None, 1},
        {"68 bytes", sim::LoaderFault::Short, 2},
        {"70 bytes", sim::LoaderFault::Long, 2},
        {"wrong first byte", sim::LoaderFault::WrongFirstByte, 2},
        {"wrong block echo", sim::LoaderFault::WrongEcho, 2},
        {"bad CRC", sim::LoaderFault::BadCrc, 2},
        {"CRC in Modbus order", sim::LoaderFault::CrcModbusOrder, 2},
        {"no reply", sim::LoaderFault::NoReply, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeSensor(options());
        // A single faulty reply to the first read of block 509; the "valid" row uses None, so its
        // single read is the baseline that the faulty rows add one retry to.
        loader().addFault({'r', 509, 0, 1, c.fault});
        line.clearEvents();
        EXPECT_TRUE(update->GetSensorInfoViaBootLoader(kPort));
        EXPECT_EQ(commands('r', 509), c.reads);
        EXPECT_EQ(update->GetBootloaderProductID(), 2);
        const auto& events = line.events();
        // The loop starts at 1 so that events[i - 1] exists; every read command must come directly
        // after a purge of the line.
        for (size_t i = 1; i < events.size(); ++i) {
            if (events[i].kind == Kind::Write && events[i].bytes.startsWith('r')) {
                EXPECT_EQ(events[i - 1].kind, Kind::Purge);
            }
        }
    }
}

TEST_F(FieldUpdateIdentify, GivesUpAfterTwentyFailedReadsOfTheIdentityBlock) {
    for (const int failures : {19, 20}) {
        SCOPED_TRACE(failures);
        makeSensor(options());
        loader().addFault({'r', 509, 0, failures, sim::LoaderFault::NoReply});
        // With 19 failures the 20th read succeeds; with 20 failures the search gives up, because
        // 20 tries is the limit.
        EXPECT_EQ(update->GetSensorInfoViaBootLoader(kPort), failures < 20);
        // std::min(failures + 1, 20) gives 20 in both cases: 19 failures plus one good read, or 20
        // failures and no further try.
        EXPECT_EQ(commands('r', 509), std::min(failures + 1, 20));
        // Block 508 is read only after block 509 succeeds, yet the end command is sent and the
        // port closed either way.
        EXPECT_EQ(commands('r', 508), failures < 20 ? 1 : 0);
        EXPECT_TRUE(endCommandSent());
        EXPECT_FALSE(line.isOpen());
    }
}

TEST_F(FieldUpdateIdentify, VersionTwoLoaderIsNoIdentification) {
    // Its "g" is never heard by the search, which listens for "h": nothing further is sent.
    auto o = options();
    o.loader.version = 2;
    makeSensor(o);
    EXPECT_FALSE(update->GetSensorInfoViaBootLoader(kPort));
    EXPECT_FALSE(endCommandSent());
    // No 'U' command is sent to a loader that was never found.
    EXPECT_EQ(commands('U'), 0);

    // A loader that answers the search with "h" and signs on with "g": ended without reads.
    o.loader.signOnScript = "hg";
    makeSensor(o);
    EXPECT_FALSE(update->GetSensorInfoViaBootLoader(kPort));
    // The version is still recorded from the "g" sign-on, although identification fails.
    EXPECT_EQ(update->LoaderVersion(), 2);
    EXPECT_EQ(commands('r'), 0);
    EXPECT_TRUE(endCommandSent());
    EXPECT_FALSE(line.isOpen());
}

TEST_F(FieldUpdateIdentify, ModelIdOutsideTheModelTableIsNoIdentification) {
    // Word 800 set to 1234 is a model ID that the updater's model table does not contain.
    sensor->sensor().setWord(800, 1234);
    EXPECT_FALSE(update->GetSensorInfoViaBootLoader(kPort));
    // Even this failure ends the loader and closes the port, and it asks no question.
    EXPECT_TRUE(endCommandSent());
    EXPECT_FALSE(line.isOpen());
    EXPECT_TRUE(boxes.requests.empty());
}

} // namespace

// Whole update runs of the updater against the simulated boot loader: what reaches the flash,
// the questions, retries, cancels and the status texts.
#include "FieldUpdateFixture.h"

namespace {

using Kind = MemoryComPort::Event::Kind;

// Loads one image per test in SetUp and keeps a copy of the flash taken after the reset search, so
// tests can tell written blocks from untouched ones.
class FieldUpdateRun : public FieldUpdateFixture {
protected:
    // Its 64-byte blocks are what every flash comparison below expects programmed blocks to hold.
    FirmwareImage image = distinctImage();
    QByteArray before; // the flash as the loader started

    void SetUp() override {
        FieldUpdateFixture::SetUp();
        // An ASSERT in SetUp stops the test before its body runs if the image file is refused.
        ASSERT_TRUE(load(image));
    }
    // The reset search as the wizard runs it before a transfer.
    void search() {
        ASSERT_TRUE(update->AttemptResetConnect(kPort));
        // The copy is taken after the search but before any block is programmed, so it is the
        // baseline for the blocks a run must leave alone.
        before = loader().flash();
    }
    QByteArray imageBlock(int b) const {
        // Block b is the 64 bytes at image.block(b); flash block b lines up with before.mid(b *
        // 64, 64).
        return QByteArray(reinterpret_cast<const char*>(image.block(b)), 64);
    }
    QByteArray flashBlock(int b) { return loader().block(b); }
};

TEST_F(FieldUpdateRun, ProgramsTheImageAndLeavesTheOtherBlocks) {
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "with factory defaults" : "firmware only");
        makeSensor(options());
        // Version 40 is below 45, so the firmware keeps no blocks and the written range depends
        // only on restore.
        sensor->sensor().setWord(530, 40); // a firmware that keeps no blocks
        search();
        // The single question about viewing the current parameters is answered No; the clear drops
        // requests made before the run.
        boxes.answers = {false};
        boxes.clear();
        EXPECT_TRUE(update->BootLoad(kPort, restore));
        EXPECT_EQ(update->Status(), "Complete");
        EXPECT_DOUBLE_EQ(update->Progress(), 100);
        // Without restore blocks 1 to 459 are written; with restore blocks 460 to 463 are written
        // as well, and block 0 and everything above the last block keep the baseline bytes.
        const int last = restore ? 463 : 459;
        for (int b = 0; b < 512; ++b) {
            const bool written = b >= 1 && b <= last;
            ASSERT_EQ(flashBlock(b), written ? imageBlock(b) : before.mid(b * 64, 64)) << b;
        }
        // One 'p' command per written block, so the count equals the last block number: 459 or
        // 463.
        EXPECT_EQ(commands('p'), last);
        EXPECT_TRUE(endCommandSent());
        // The application runs again on what the flash holds.
        EXPECT_EQ(loader().state(), sim::BootLoader::State::Application);
        // Word 530 is rebuilt from bytes 62 and 63 of block 459, high byte first, so the
        // application reads its version from the new flash.
        EXPECT_EQ(sensor->sensor().word(530), (image.block(459)[62] << 8) | image.block(459)[63]);
        // Word 0 takes the first two bytes of block 460 only when factory defaults are restored.
        EXPECT_EQ(sensor->sensor().word(0) == ((image.block(460)[0] << 8) | image.block(460)[1]),
                  restore);
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].caption, "Current Sensor Parameters");
        EXPECT_EQ(boxes.requests[0].text, "Do you wish to view the current Sensor Parameters?");
        EXPECT_FALSE(line.isOpen());
    }
}

// From firmware version 45 on the sensor keeps blocks 456 to 458, unless defaults are restored.
TEST_F(FieldUpdateRun, KeepsBlocks456To458ForVersionsAbove44) {
    const struct {
        uint16_t version;
        bool restore;
        bool kept;
    } cases[] = {{45, false, true}, {44, false, false}, {45, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << (c.restore ? " restore" : ""));
        makeSensor(options());
        sensor->sensor().setWord(530, c.version);
        search();
        EXPECT_TRUE(update->BootLoad(kPort, c.restore));
        for (int b : {455, 456, 457, 458, 459})
            EXPECT_EQ(commands('p', b), (c.kept && b >= 456 && b <= 458) ? 0 : 1) << b;
        EXPECT_EQ(update->Status(), "Complete");
    }
}

TEST_F(FieldUpdateRun, VersionTwoLoaderReadsNothingAndAsksNothing) {
    auto o = options();
    o.loader.version = 2;
    makeSensor(o);
    sensor->sensor().setWord(530, 45);
    // The reset search fails against this loader, so the run relies on the power cycle below.
    EXPECT_FALSE(update->AttemptResetConnect(kPort));
    sensor->powerOff(); // the power cycle the user makes
    sensor->powerOn();
    EXPECT_TRUE(update->BootLoad(kPort, false));
    EXPECT_EQ(commands('r'), 0);
    // Nothing is read, so even at version 45 all 459 blocks are written, block 457 included, and
    // no question is asked.
    EXPECT_EQ(commands('p'), 459);
    EXPECT_EQ(commands('p', 457), 1);
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(update->Status(), "Complete");
}

TEST_F(FieldUpdateRun, ReportThenDecliningAbortsWithTheEndCommand) {
    search();
    // Yes to viewing the parameters brings up the report; No to continuing then aborts before any
    // block is written.
    boxes.answers = {true, false};
    EXPECT_FALSE(update->BootLoad(kPort, false));
    EXPECT_EQ(update->Status(), "Update Aborted!");
    EXPECT_TRUE(endCommandSent());
    EXPECT_EQ(commands('p'), 0);
    // Three requests in order: the view question, the report as a big box and the continue
    // question.
    ASSERT_EQ(boxes.requests.size(), 3u);
    EXPECT_EQ(boxes.requests[1].kind, MessageService::BoxKind::Big);
    EXPECT_EQ(boxes.requests[1].caption, "BootLoad Report");
    EXPECT_TRUE(boxes.requests[1].text.startsWith("Currents Sensor Parameters"));
    EXPECT_EQ(boxes.requests[2].caption, "Firmware Update");
    EXPECT_EQ(boxes.requests[2].text, "Do you wish to continue with the firmware update?");
    EXPECT_FALSE(line.isOpen());

    // Yes twice: the run goes on.
    search();
    boxes.answers = {true, true};
    EXPECT_TRUE(update->BootLoad(kPort, false));
    EXPECT_EQ(update->Status(), "Complete");
}

// Each acknowledgement fault fails its try, except one that comes in two pieces.
TEST_F(FieldUpdateRun, AcknowledgementsMustBeTheTwoCrcBytes) {
    const struct {
        const char* name;
        sim::LoaderFault fault;
        int tries;
    } cases[] = {
        {"two pieces", sim::LoaderFault::TwoPieces, 1},
        {"three bytes", sim::LoaderFault::Long, 2},
        {"one byte", sim::LoaderFault::Short, 2},
        {"bad CRC", sim::LoaderFault::BadCrc, 2},
        {"CRC low byte first", sim::LoaderFault::CrcModbusOrder, 2},
    };
    search();
    for (const auto& c : cases)
        loader().addFault({'p', 10 + int(&c - cases), 0, 1, c.fault});
    EXPECT_TRUE(update->BootLoad(kPort, false));
    for (const auto& c : cases)
        EXPECT_EQ(commands('p', 10 + int(&c - cases)), c.tries) << c.name;
    EXPECT_EQ(update->Status(), "Complete");
}

TEST_F(FieldUpdateRun, TenTriesABlock) {
    for (const int lost : {9, 10}) {
        SCOPED_TRACE(lost);
        makeSensor(options());
        search();
        loader().addFault({'p', 5, 0, lost, sim::LoaderFault::NoReply});
        // Nine lost replies leave the tenth try to succeed; ten exhaust the tries, so the run
        // fails without the end command and keeps the retry text.
        EXPECT_EQ(update->BootLoad(kPort, false), lost < 10);
        // std::min(lost + 1, 10) gives 10 in both cases.
        EXPECT_EQ(commands('p', 5), std::min(lost + 1, 10));
        EXPECT_EQ(update->Status(), lost < 10 ? QString("Complete") : QString("Retrying Blk 5"));
        EXPECT_EQ(endCommandSent(), lost < 10);
        EXPECT_FALSE(line.isOpen());
    }
}

// A mask the loader does not use: no block is acknowledged and the sensor stays in its loader,
// until a power cycle and a run with its mask.
TEST_F(FieldUpdateRun, WrongCrcMaskLeavesTheSensorInItsLoader) {
    // (mask + 1) % 64 makes the sensor's mask differ from the updater's, so no acknowledgement the
    // updater checks will match.
    makeSensor(options(), (update->CrcMask() + 1) % 64);
    search();
    EXPECT_FALSE(update->BootLoad(kPort, false));
    EXPECT_EQ(update->Status(), "Retrying Blk 1");
    // Block 1 uses up all ten tries and block 2 is never sent; the loader stays in its command
    // state.
    EXPECT_EQ(commands('p', 1), 10);
    EXPECT_EQ(commands('p', 2), 0);
    EXPECT_FALSE(endCommandSent());
    EXPECT_EQ(loader().state(), sim::BootLoader::State::Commands);

    // The variable is set only around the construction of the second updater and unset at once, so
    // only that updater sees the sensor's mask.
    qputenv(BootLoaderCrcMask::kEnvironmentVariable,
            QByteArray::number((update->CrcMask() + 1) % 64));
    clsFieldUpdate matching;
    qunsetenv(BootLoaderCrcMask::kEnvironmentVariable);
    // It loads the same file the fixture wrote, so both updaters program the same image.
    ASSERT_TRUE(matching.LoadHexFile(dir.filePath("fw.fwu")));
    EXPECT_FALSE(matching.AttemptResetConnect(kPort)); // the loader ignores the broadcast
    sensor->powerOff();
    sensor->powerOn();
    EXPECT_TRUE(matching.BootLoad(kPort, false));
    EXPECT_EQ(matching.Status(), "Complete");
}

TEST_F(FieldUpdateRun, CancelWhileWaitingForTheSignOn) {
    auto o = options();
    o.loader.resetEntry = false;
    makeSensor(o);
    EXPECT_FALSE(update->AttemptResetConnect(kPort));
    int passes = 0;
    // Returning false leaves a pass without acting; the cancel comes on the 20th pass, while the
    // run is still waiting for the sign-on.
    auto canceller = whileRunning([&] {
        if (++passes < 20)
            return false;
        EXPECT_EQ(update->Status(), "Apply Power to Sensor!");
        update->Cancel();
        return true;
    });
    EXPECT_FALSE(update->BootLoad(kPort, false));
    EXPECT_EQ(update->Status(), "Cancelled by User");
    // No 'U' command is sent before the loader has signed on.
    EXPECT_EQ(commands('U'), 0);
    EXPECT_FALSE(line.isOpen());
}

TEST_F(FieldUpdateRun, CancelDuringTheWritesKeepsTheLastBlockText) {
    search();
    auto canceller = whileRunning([&] {
        // The cancel comes once 100 blocks have been written, and no further block is sent after
        // it.
        if (commands('p') < 100)
            return false;
        update->Cancel();
        return true;
    });
    EXPECT_FALSE(update->BootLoad(kPort, true));
    // With restore the writing text carries the factory-defaults wording, and a cancel does not
    // replace it.
    EXPECT_EQ(update->Status(), "Updating Sensor and Restoring Factory Defaults... ");
    EXPECT_EQ(commands('p'), 100);
    EXPECT_FALSE(endCommandSent());
    EXPECT_FALSE(line.isOpen());

    // The sensor stays in its loader until a power cycle; a new run starts without the old
    // request.
    EXPECT_FALSE(update->AttemptResetConnect(kPort));
    sensor->powerOff();
    sensor->powerOn();
    EXPECT_TRUE(update->BootLoad(kPort, false));
}

// A cancel while the sensor's blocks are read: the port closed, False, the status of the last
// read try, no question, no block written and no end command.
TEST_F(FieldUpdateRun, CancelDuringTheReadsKeepsTheLastReadText) {
    const struct {
        const char* name;
        int badReadsOf461;
        // The condition takes the fixture so that it can count the commands seen so far.
        std::function<bool(FieldUpdateRun&)> cancelWhen;
        QString status;
        int reads;
    } cases[] = {
        {"between two blocks", 0, [](FieldUpdateRun& t) { return t.commands('r') >= 3; },
         "Reading Sensor... ", 3},
        {"among the retries of a block", 10,
         [](FieldUpdateRun& t) { return t.commands('r', 461) >= 3; }, "Read Retry Blk 461", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeSensor(options());
        search();
        if (c.badReadsOf461 > 0)
            loader().addFault({'r', 461, 0, c.badReadsOf461, sim::LoaderFault::BadCrc});
        boxes.clear();
        auto canceller = whileRunning([&] {
            // Until the case's condition holds, the pass does nothing; once it holds, the run is
            // cancelled.
            if (!c.cancelWhen(*this))
                return false;
            update->Cancel();
            return true;
        });
        EXPECT_FALSE(update->BootLoad(kPort, false));
        EXPECT_EQ(update->Status(), c.status);
        EXPECT_EQ(commands('r'), c.reads);
        EXPECT_EQ(commands('p'), 0);
        EXPECT_FALSE(endCommandSent());
        EXPECT_TRUE(boxes.requests.empty());
        EXPECT_FALSE(line.isOpen());
        EXPECT_EQ(loader().state(), sim::BootLoader::State::Commands);
    }
}

TEST_F(FieldUpdateRun, UnansweredEndCommandStillSucceedsWithoutComplete) {
    search();
    // Block -1 puts the fault on the end command itself, which gets no reply.
    loader().addFault({'c', -1, 0, 1, sim::LoaderFault::NoReply});
    EXPECT_TRUE(update->BootLoad(kPort, false));
    // The run still returns true, but the status keeps the writing text instead of "Complete".
    EXPECT_EQ(update->Status(), "Updating Sensor... ");
    EXPECT_TRUE(endCommandSent());
}

TEST_F(FieldUpdateRun, ReadPhaseProgressFollowsTheBlocks) {
    search();
    QList<double> seen;
    auto sampler = whileRunning([&] {
        // A value is recorded only while the status is a reading text and only when it differs
        // from the last one, so each block read adds at most one value.
        if (update->Status().startsWith("Reading") &&
            (seen.isEmpty() || seen.back() != update->Progress()))
            seen << update->Progress();
        // Sampling stops at 100 because writing starts after the last read.
        return !seen.isEmpty() && seen.back() >= 100; // the writes come next
    });
    EXPECT_TRUE(update->BootLoad(kPort, false));
    // Nine blocks are read: 459 to 463 and 508 to 511.
    const QList<int> blocks{459, 460, 461, 462, 463, 508, 509, 510, 511};
    ASSERT_EQ(seen.size(), blocks.size());
    for (int i = 0; i < blocks.size(); ++i)
        EXPECT_DOUBLE_EQ(seen[i], (blocks[i] - 459) / 52.0 * 100);
    EXPECT_NEAR(seen[4], 7.6923, 1e-4);
    EXPECT_NEAR(seen[5], 94.2308, 1e-4);
}

TEST_F(FieldUpdateRun, ReadFailingTenTimesEndsWithoutTheEndCommand) {
    search();
    // Ten bad CRCs use up every try on block 461.
    loader().addFault({'r', 461, 0, 10, sim::LoaderFault::BadCrc});
    EXPECT_FALSE(update->BootLoad(kPort, false));
    EXPECT_EQ(update->Status(), "Read Retry Blk 461");
    EXPECT_EQ(commands('r', 461), 10);
    // A failed read ends the run before any question or end command.
    EXPECT_FALSE(endCommandSent());
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(FieldUpdateRun, PortThatDoesNotOpenIsReportedNotComplete) {
    search();
    ASSERT_TRUE(update->BootLoad(kPort, false));
    ASSERT_EQ(update->Status(), "Complete");
    // Every open is refused now, whatever the port and rate.
    line.setOpenRefusal([](int16_t, int32_t) { return true; });
    EXPECT_FALSE(update->BootLoad(kPort, false));
    EXPECT_EQ(update->Status(), "The comm. port could not be opened");
    // A failed open also resets the progress left at 100 by the previous run.
    EXPECT_DOUBLE_EQ(update->Progress(), 0);
}

// A refused file leaves the image that was loaded before.
TEST_F(FieldUpdateRun, RefusedFileKeepsThePreviousImage) {
    QByteArray text = fileText(distinctImage(9));
    // The character just before the first line end at or after offset 39000 becomes 'G', which is
    // not a hex digit.
    text[text.indexOf("\r\n", 300 * 130) - 1] = 'G';
    const QString path = dir.filePath("bad.fwu");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    EXPECT_FALSE(update->LoadHexFile(path));
    // A missing file is refused the same way.
    EXPECT_FALSE(update->LoadHexFile(dir.filePath("missing.fwu")));
    // After both refusals the updater still holds the image loaded in SetUp.
    EXPECT_EQ(update->Image(), image);
}

} // namespace

// The writing device operations put exactly their registers on the wire, every write as
// function 16, report failures with their texts, and the simulated sensor acts on them as a
// sensor does.
#include "DeviceFixture.h"
#include "platform/Wait.h"
#include "sensor/UnlockWord.h"

#include <QVector>
#include <functional>
#include <limits>

namespace {

// Copies count image registers from first as unsigned words, the form the simulator and the wire
// log use, so expected write payloads can be built from a set-up.
QVector<uint16_t> imageWords(const clsSensor& s, int first, int count) {
    QVector<uint16_t> out;
    for (int r = first; r < first + count; ++r)
        out << uint16_t(s.RegisterImage[r]);
    return out;
}

// An expected function-16 frame; its register count comes from the payload length.
Wire write(int start, QVector<uint16_t> values) {
    return {16, start, int(values.size()), std::move(values)};
}
// An expected function-3 frame; reads carry no payload in the log.
Wire read(int start, int count) {
    return {3, start, count, {}};
}

class WriteOps : public DeviceFixture {
public:
    // The set-up as read from the sensor, then edited in the record only.
    void SetUp() override {
        // The whole set-up is read first, so the image matches the sensor. Only the record is
        // edited, so operations that encode it send these values while untouched registers still
        // match.
        DeviceFixture::SetUp();
        ASSERT_TRUE(setup.ReadSensor());
        SensorRecord& f = setup.Fields();
        f.MinRange = 1234;
        f.Description = "written by a test";
        f.Out1Config = 2;
        f.SIndicator = 3;
        f.Interface = 2;
        // StartingGain 64 and EndingGainLimit 32 return as the gain write 0x2040: ending limit in
        // the high byte, starting gain in the low byte.
        f.StartingGain = 64;
        f.EndingGainLimit = 32;
        // Baudrate 51 reaches register 772 unchanged, both in the new com parameters and in the
        // address/baud write.
        f.Baudrate = 51;
        // Cleared last, so the set-up read appears in no expectation.
        sensor().clearRequestLog();
    }

    // Faults writes (function 16) touching the registers first..last.
    int failWrites(int first, int last) {
        // Only function-16 requests whose range touches first..last get exception 2; reads of the
        // same registers still answer. The rule id goes back to the caller for removeFault.
        sim::FaultRule rule;
        rule.function = 16;
        rule.firstRegister = first;
        rule.lastRegister = last;
        rule.fault = sim::Fault::exception(2);
        return sensor().addFault(rule);
    }
};

TEST_P(WriteOps, EachOperationSendsExactlyItsRegisters) {
    // Taken from UnlockWord at run time, so the expectation follows its value.
    const auto unlock = uint16_t(UnlockWord::value());
    struct Case {
        const char* name;
        std::function<bool(clsSensor&)> op;
        bool result;
        // The expected requests, from the set-up after the operation.
        std::function<std::vector<Wire>(const clsSensor&)> expected;
    };
    // Manual outputs scale linearly: 410 counts per volt (2.5 V gives 1025, 10 V gives 4100) and
    // 205 per milliamp (5 mA gives 1025). Switch 1 is the low byte and switch 2 the high byte, so
    // both give 257. Commands go to 529: 256 reset, 259 master off, 260 master on, 272 clear delta
    // teach.
    const std::vector<Case> cases = {
        {"flash", [](clsSensor& s) { return s.WriteSensorFLASH(); }, true,
         [](const clsSensor& s) {
             // Flash writes the second 32-register block before the first, taken from the copy's
             // own encoded image; nothing from 64 up is sent.
             return std::vector{write(32, imageWords(s, 32, 32)), write(0, imageWords(s, 0, 32))};
         }},
        {"outputs", [](clsSensor& s) { return s.WriteSensorOUTPUTS(); }, true,
         [](const clsSensor&) {
             // The edited Out1Config 2 and SIndicator 3 return in the low bytes of 768 and 773.
             return std::vector{write(768, {0x0202}), write(773, {0x0203})};
         }},
        {"interface", [](clsSensor& s) { return s.WriteSensorINTERFACE(); }, true,
         [](const clsSensor&) { return std::vector{write(771, {2})}; }},
        {"gain", [](clsSensor& s) { return s.WriteSensorGain(); }, true,
         [](const clsSensor&) { return std::vector{write(29, {0x2040})}; }},
        {"reference target", [](clsSensor& s) { return s.WriteSensorRT(); }, true,
         [](const clsSensor&) { return std::vector<Wire>{}; }},
        {"clear delta teach", [](clsSensor& s) { return s.ClearDeltaTeach(), true; }, true,
         [](const clsSensor&) { return std::vector{write(529, {272})}; }},
        {"reset", [](clsSensor& s) { return s.ResetSensor(), true; }, true,
         [](const clsSensor&) { return std::vector{write(529, {256})}; }},
        {"master off", [](clsSensor& s) { return s.MasterOff(); }, false,
         [](const clsSensor&) { return std::vector{write(529, {259})}; }},
        {"master on", [](clsSensor& s) { return s.MasterOn(); }, false,
         [](const clsSensor&) { return std::vector{write(529, {260})}; }},
        {"unlock, not allowed", [](clsSensor& s) { return s.UnlockSensor(); }, true,
         [](const clsSensor&) { return std::vector<Wire>{}; }},
        {"unlock, allowed", [](clsSensor& s) { return s.AllowUnlock(), s.UnlockSensor(); }, true,
         [unlock](const clsSensor&) {
             // UnlockSensor sends nothing until AllowUnlock; once allowed, the word goes to
             // register 312 twice.
             return std::vector{write(312, {unlock}), write(312, {unlock})};
         }},
        {"new com parameters", [](clsSensor& s) { return s.WriteNewComParameters(); }, true,
         [](const clsSensor&) {
             // Address 1 as read from the sensor goes to 770 and baud 51 to 772, as two separate
             // frames.
             return std::vector{write(770, {1}), write(772, {51})};
         }},
        {"outputs manual", [](clsSensor& s) { return s.SensorOUTPUT_MANUAL(); }, true,
         [](const clsSensor&) { return std::vector{write(512, {12})}; }},
        {"10 V", [](clsSensor& s) { return s.WriteSensorVOLTAGE(10.0); }, true,
         [](const clsSensor&) { return std::vector{write(515, {4100})}; }},
        {"2.5 V", [](clsSensor& s) { return s.WriteSensorVOLTAGE(2.5); }, true,
         [](const clsSensor&) { return std::vector{write(515, {1025})}; }},
        {"0 V", [](clsSensor& s) { return s.WriteSensorVOLTAGE(0.0); }, true,
         [](const clsSensor&) { return std::vector{write(515, {0})}; }},
        {"5 mA", [](clsSensor& s) { return s.WriteSensorCURRENT(5.0); }, true,
         [](const clsSensor&) { return std::vector{write(516, {1025})}; }},
        {"20 mA", [](clsSensor& s) { return s.WriteSensorCURRENT(20.0); }, true,
         [](const clsSensor&) { return std::vector{write(516, {4100})}; }},
        {"switch 1", [](clsSensor& s) { return s.WriteSensorSWITCHES(true, false); }, true,
         [](const clsSensor&) { return std::vector{write(517, {1})}; }},
        {"switch 2", [](clsSensor& s) { return s.WriteSensorSWITCHES(false, true); }, true,
         [](const clsSensor&) { return std::vector{write(517, {256})}; }},
        {"both switches", [](clsSensor& s) { return s.WriteSensorSWITCHES(true, true); }, true,
         [](const clsSensor&) { return std::vector{write(517, {257})}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on a copy, so edits made by one operation never reach the next case or
        // the fixture's setup.
        clsSensor s = setup;
        sensor().clearRequestLog();
        EXPECT_EQ(c.op(s), c.result);
        EXPECT_EQ(wire(), c.expected(s));
        // The operation's result may be false, as for MasterOff and MasterOn, yet no case may
        // leave an error text.
        EXPECT_TRUE(s.ErrorString().isEmpty());
    }
}

TEST_P(WriteOps, FlashWritesTheEditedRecord) {
    ASSERT_TRUE(setup.WriteSensorFLASH());
    // The sensor's register 7 now holds the edited MinRange 1234, and all 64 active registers
    // match the image.
    EXPECT_EQ(sensor().registerValue(1, 7), 1234);
    EXPECT_EQ(sensor().registers(1, 0, 64), imageWords(setup, 0, 64));
    // The stored defaults are not written.
    EXPECT_EQ(wire().size(), 2u);
    // A fresh read returns the edited description, so it was encoded into the written registers.
    clsSensor again;
    ASSERT_TRUE(again.ReadSensor());
    EXPECT_EQ(again.Description(), "written by a test");
}

// Out-of-range values are refused before anything is set or sent.
TEST_P(WriteOps, RefusedManualValuesSendAndChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Limits are 0..10 V and 0..20 mA, both ends included; values just past either end, and NaN,
    // return false with the image and error text unchanged.
    const std::vector<std::function<bool(clsSensor&)>> refused = {
        [](clsSensor& s) { return s.WriteSensorVOLTAGE(10.01); },
        [](clsSensor& s) { return s.WriteSensorVOLTAGE(-0.01); },
        [nan](clsSensor& s) { return s.WriteSensorVOLTAGE(nan); },
        [](clsSensor& s) { return s.WriteSensorCURRENT(20.01); },
        [](clsSensor& s) { return s.WriteSensorCURRENT(-0.5); },
        [nan](clsSensor& s) { return s.WriteSensorCURRENT(nan); },
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(i);
        clsSensor s = setup;
        EXPECT_FALSE(refused[i](s));
        EXPECT_EQ(s.RegisterImage, setup.RegisterImage);
        EXPECT_TRUE(s.ErrorString().isEmpty());
    }
    // Checked once after all cases, because the log is not cleared in between: one stray frame
    // from any case fails it.
    EXPECT_TRUE(wire().empty());
}

TEST_P(WriteOps, FailedWritesNameTheirRegister) {
    struct Case {
        const char* name;
        int faultFirst, faultLast;
        std::function<bool(clsSensor&)> op;
        QString error;
        size_t requests;
    };
    const QString refused = "Error(2) Illegal Data Address";
    // requests counts frames up to and including the failed one. Flash failing at 0..31 is the
    // second frame because 32 goes first. WriteSensorCOMM first reads 771, so its failed write is
    // the second. New com parameters, interface and gain fail without any text.
    const std::vector<Case> cases = {
        {"flash, second half", 32, 63, [](clsSensor& s) { return s.WriteSensorFLASH(); },
         "Writing Sensor Address 32" + refused, 1},
        {"flash, first half", 0, 31, [](clsSensor& s) { return s.WriteSensorFLASH(); },
         "Writing Sensor Address 0" + refused, 2},
        {"outputs, configuration", 768, 768, [](clsSensor& s) { return s.WriteSensorOUTPUTS(); },
         "Writing Sensor Configuration 768" + refused, 1},
        {"outputs, indicators", 773, 773, [](clsSensor& s) { return s.WriteSensorOUTPUTS(); },
         "Writing Sensor Configuration 773" + refused, 2},
        {"address and baud", 770, 770, [](clsSensor& s) { return s.WriteSensorCOMM(); },
         "Writing Sensor Address 770" + refused, 2},
        {"outputs manual", 512, 512, [](clsSensor& s) { return s.SensorOUTPUT_MANUAL(); },
         "Setting Sensor Output Manual 512" + refused, 1},
        {"voltage", 515, 515, [](clsSensor& s) { return s.WriteSensorVOLTAGE(1); },
         "Writing Sensor Voltage 515" + refused, 1},
        {"current", 516, 516, [](clsSensor& s) { return s.WriteSensorCURRENT(1); },
         "Writing Sensor Current 516" + refused, 1},
        {"switches", 517, 517, [](clsSensor& s) { return s.WriteSensorSWITCHES(true, true); },
         "Writing Sensor Switches 517" + refused, 1},
        {"new com parameters, address", 770, 770,
         [](clsSensor& s) { return s.WriteNewComParameters(); }, "", 1},
        {"new com parameters, baud", 772, 772,
         [](clsSensor& s) { return s.WriteNewComParameters(); }, "", 2},
        {"interface (no text)", 771, 771, [](clsSensor& s) { return s.WriteSensorINTERFACE(); }, "",
         1},
        {"gain (no text)", 29, 29, [](clsSensor& s) { return s.WriteSensorGain(); }, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSensor s = setup;
        // A non-zero address lets WriteSensorCOMM pass its address-zero check and reach the wire.
        s.Fields().NetworkAddress = 1;
        const int fault = failWrites(c.faultFirst, c.faultLast);
        sensor().clearRequestLog();
        EXPECT_FALSE(c.op(s));
        EXPECT_EQ(s.ErrorString(), c.error);
        EXPECT_EQ(wire().size(), c.requests);
        // Removed before the next case, so only one rule is ever active.
        sensor().removeFault(fault);
    }
}

// The address/baud write never changes the interface: the sensor's own code goes back.
TEST_P(WriteOps, CommunicationWriteKeepsTheSensorsInterface) {
    setup.Fields().NetworkAddress = 5;
    ASSERT_TRUE(setup.WriteSensorCOMM());
    // The interface word is read from 771 and written back between address and baud, so 6 is the
    // sensor's own code, not the record's 2.
    EXPECT_EQ(wire(), (std::vector{read(771, 1), write(770, {5, 6, 51})}));
    EXPECT_EQ(setup.Fields().Interface, 2); // the record keeps its own
    // Afterwards the simulator answers only at address 5, with baud 51 at 772.
    EXPECT_EQ(sensor().addresses(), QVector<int>{5});
    EXPECT_EQ(sensor().registerValue(5, 772), 51);
}

TEST_P(WriteOps, CommunicationWriteRefusesAddressZero) {
    // Address 0 is refused before any request, with the address text followed by "Ok".
    setup.Fields().NetworkAddress = 0;
    EXPECT_FALSE(setup.WriteSensorCOMM());
    EXPECT_EQ(setup.ErrorString(), "Sensor Address = 0Ok");
    EXPECT_TRUE(wire().empty());

    sim::FaultRule rule;
    rule.function = 3;
    rule.firstRegister = rule.lastRegister = 771;
    rule.fault = sim::Fault::exception(2);
    // A failed read of 771 stops the write: only the read is on the wire, and the text names 771
    // with the Writing prefix.
    sensor().addFault(rule);
    setup.Fields().NetworkAddress = 9;
    EXPECT_FALSE(setup.WriteSensorCOMM());
    EXPECT_EQ(setup.ErrorString(), "Writing Sensor Address 771Error(2) Illegal Data Address");
    EXPECT_EQ(wire(), std::vector{read(771, 1)});
}

// The unlock word goes to the sensor, never into the image that files and reports show.
TEST_P(WriteOps, UnlockReachesTheSensorButNotTheImage) {
    // Zeroed beforehand, so the last checks show the unlock word was never stored in the image.
    // Without AllowUnlock, UnlockSensor still returns true but the sensor stays locked.
    setup.RegisterImage[312] = 0;
    EXPECT_TRUE(setup.UnlockSensor());
    EXPECT_FALSE(sensor().isUnlocked(1));
    setup.AllowUnlock();
    EXPECT_TRUE(setup.UnlockSensor());
    EXPECT_TRUE(sensor().isUnlocked(1));
    EXPECT_EQ(setup.RegisterImage[312], 0);
    EXPECT_FALSE(setup.ErrorString().contains(QString::number(UnlockWord::value())));
}

// What the sensor does with the commands and manual outputs the operations send.
TEST_P(WriteOps, SensorFollowsCommandsAndManualOutputs) {
    sensor().setDeltaTeach(1, true);
    setup.ClearDeltaTeach();
    // ClearDeltaTeach clears bit 0x0100 of the simulator's register 521.
    EXPECT_EQ(sensor().registerValue(1, 521) & 0x0100, 0);

    sensor().setSyncMaster(1, true);
    ASSERT_TRUE(sensor().syncMasterRunning(1));
    // MasterOff and MasterOn return false here, yet the simulated sync master still stops and
    // starts.
    EXPECT_FALSE(setup.MasterOff());
    EXPECT_FALSE(sensor().syncMasterRunning(1));
    EXPECT_FALSE(setup.MasterOn());
    EXPECT_TRUE(sensor().syncMasterRunning(1));
    sensor().setSyncMaster(1, false);

    setup.AllowUnlock();
    setup.UnlockSensor();
    setup.ResetSensor();
    EXPECT_FALSE(sensor().isUnlocked(1)); // a reset locks again

    ASSERT_TRUE(setup.SensorOUTPUT_MANUAL());
    ASSERT_TRUE(setup.WriteSensorVOLTAGE(5.0));
    ASSERT_TRUE(setup.WriteSensorCURRENT(10.0));
    ASSERT_TRUE(setup.WriteSensorSWITCHES(false, true));
    // 5 V and 10 mA both scale to 2050 at 522 and 523; switch 2 alone shows as 0x18 at 524.
    auto outputsAre = [this] {
        return sensor().registerValue(1, 522) == 2050 && sensor().registerValue(1, 523) == 2050 &&
               sensor().registerValue(1, 524) == 0x18;
    };
    // The simulator applies manual outputs later, so the check polls with Wait::until.
    EXPECT_TRUE(Wait::until(outputsAre, 20000));
}

TEST_P(WriteOps, Active2DefaultStoresTheActiveSetUpAsDefaults) {
    QVector<uint16_t> active;
    // The words 0x4000 + n make every register distinct, so a shifted or partial copy would show.
    for (int r = 0; r < 64; ++r)
        active << uint16_t(0x4000 + r);
    active[0] = 0x0031; // keep the sensor in Modbus mode
    sensor().setRegisters(1, 0, active);
    sensor().setRegisters(1, 64, QVector<uint16_t>(64, 7));
    const SensorRecord before = setup.Fields();

    // Active2Default reads both 32-register halves of the active set-up and writes them to 64 and
    // 96. The image gets the active words in both ranges, and the record is left as it was.
    ASSERT_TRUE(setup.Active2Default());
    EXPECT_EQ(sensor().registers(1, 64, 64), active);
    EXPECT_EQ(wire(), (std::vector{read(0, 32), read(32, 32), write(64, active.mid(0, 32)),
                                   write(96, active.mid(32, 32))}));
    EXPECT_EQ(imageWords(setup, 0, 64), active);
    EXPECT_EQ(imageWords(setup, 64, 64), active);
    EXPECT_EQ(setup.Fields().MinRange, before.MinRange); // the record is not touched
    EXPECT_EQ(setup.Fields().Description, before.Description);
}

TEST_P(WriteOps, Active2DefaultFailures) {
    const auto image = setup.RegisterImage;
    // A failed read of 32 stops before any write and leaves the image as it was.
    const int readFault = failRegisters(32, 32);
    EXPECT_FALSE(setup.Active2Default());
    EXPECT_EQ(setup.ErrorString(), "Copying Parameters to Defaults"
                                   "Error(2) Illegal Data Address");
    EXPECT_EQ(wire(), (std::vector{read(0, 32), read(32, 32)}));
    EXPECT_EQ(setup.RegisterImage, image);
    sensor().removeFault(readFault);

    // A failed second write leaves the first half of the defaults replaced.
    sensor().setRegisters(1, 64, QVector<uint16_t>(64, 7));
    sensor().clearRequestLog();
    failWrites(96, 96);
    EXPECT_FALSE(setup.Active2Default());
    EXPECT_EQ(wire().size(), 4u);
    EXPECT_EQ(sensor().registers(1, 64, 32), sensor().registers(1, 0, 32));
    EXPECT_EQ(sensor().registers(1, 96, 32), QVector<uint16_t>(32, 7));
}

// Every case runs once over the Tcp transport and once over the Pty transport.
INSTANTIATE_TEST_SUITE_P(Transports, WriteOps,
                         ::testing::Values(SimTransport::Tcp, SimTransport::Pty), transportName);

} // namespace

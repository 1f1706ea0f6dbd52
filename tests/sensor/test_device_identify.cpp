// Identifying a sensor: the result codes of TestSensor against simulator states, the user
// curve, and the address probe.
#include "DeviceFixture.h"

#include <functional>

namespace {

class Identify : public DeviceFixture {};

// Model ID, main configuration, master/slave and versions as the sensor holds them.
TEST_P(Identify, ResultCodesFollowTheFirstFailedStep) {
    // registersAsked shows where the probe stopped, since TestSensor asks one register block after
    // another.
    struct Case {
        const char* name;
        std::function<void(Identify&)> arrange;
        short result;
        std::vector<int> registersAsked; // first register of each request, in order
    };
    // Result codes follow the failed step: 1 model ID, 2 configuration, 3 master/slave, 4 unknown
    // model, 5 versions. A failed firmware read still asks the boot loader. Any failure means
    // register 1024 is never asked.
    const std::vector<Case> cases = {
        {"identified", [](Identify&) {}, 0, {800, 0, 27, 530, 531, 1024}},
        {"model ID read fails", [](Identify& t) { t.failRegisters(800, 800); }, 1, {800}},
        {"configuration read fails", [](Identify& t) { t.failRegisters(0, 0); }, 2, {800, 0}},
        {"master/slave read fails",
         [](Identify& t) { t.failRegisters(27, 27, 4); },
         3,
         {800, 0, 27}},
        {"unknown model", [](Identify& t) { t.sensor().setRegister(1, 800, 1234); }, 4, {800}},
        {"firmware read fails, boot loader still asked",
         [](Identify& t) { t.failRegisters(530, 530); },
         5,
         {800, 0, 27, 530, 531}},
        {"boot-loader read fails",
         [](Identify& t) { t.silenceRegisters(531, 531); },
         5,
         {800, 0, 27, 530, 531}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean simulator: faults cleared and model 1000 restored at 800,
        // because the unknown-model case overwrote it in the previous round.
        sensor().clearFaults();
        sensor().setRegister(1, 800, 1000);
        c.arrange(*this);
        // The log is cleared after arranging, so only the probe's own requests are compared.
        sensor().clearRequestLog();
        // A fresh clsSensor per case, so no decoded field carries over from an earlier case.
        clsSensor probe;
        EXPECT_EQ(probe.TestSensor(), c.result);
        std::vector<int> asked;
        for (const Wire& w : wire())
            asked.push_back(w.start);
        EXPECT_EQ(asked, c.registersAsked);
        EXPECT_TRUE(probe.ErrorString().isEmpty()); // never reports a text
    }
}

// An unknown ID is kept in unknownProductID and TestSensor returns 4 after the one request at 800,
// while the record keeps the model it was created with.
TEST_P(Identify, UnknownModelIsKept) {
    sensor().setRegister(1, 800, 1234);
    EXPECT_EQ(setup.TestSensor(), 4);
    EXPECT_EQ(setup.unknownProductID, 1234);
    EXPECT_EQ(setup.Fields().ModelID, 1000); // not taken over
}

TEST_P(Identify, DecodesOnlyTheIdentifyingFields) {
    sensor().setRegister(1, 800, 3001);
    // The values show the bit layout: 0x0033 yields run mode 3, and 0x0012 in register 27 yields
    // MasterSlaveMode 1 and SlaveID 2.
    sensor().setRegister(1, 0, 0x0033);  // run mode 3
    sensor().setRegister(1, 27, 0x0012); // slave, identity C
    sensor().setRegister(1, 530, 1016);
    sensor().setRegister(1, 531, 9);
    // Register 7 holds MinRange in a full read; its 4321 must not show up, so only the identifying
    // registers are decoded.
    sensor().setRegister(1, 7, 4321);
    ASSERT_EQ(setup.TestSensor(), 0);
    const SensorRecord& f = setup.Fields();
    EXPECT_EQ(f.ModelID, 3001);
    EXPECT_EQ(f.RunMode, 3);
    EXPECT_EQ(f.MasterSlaveMode, 1);
    EXPECT_EQ(f.SlaveID, 2);
    EXPECT_EQ(f.FirmwareVersion, 1016);
    EXPECT_EQ(f.BootloaderVersion, 9);
    EXPECT_EQ(f.TempComp, 0); // bit 5 of register 0 is read, not decoded
    EXPECT_EQ(f.MinRange, 0);
}

// The user curve decides the user unit: firmware 44 and below have none; a flag of 0 means
// none; otherwise its scale and units text become the user unit and the preference follows.
TEST_P(Identify, UserCurveSetsTheUserUnit) {
    // unitBefore is the distance-unit preference before probing and unitAfter the one expected
    // after it; curveRead says whether the last request started at 1024.
    struct Case {
        int firmware;
        int flag;
        short unitBefore;
        bool curveRead;
        short unitAfter;
        QString userUnits;
    };
    // A User preference falls back to Inches when there is no curve, while mm is kept. -25536 is
    // 40000 as a register word; it still skips the curve, so the firmware is compared as a signed
    // value.
    const std::vector<Case> cases = {
        {44, 1, DistanceUnitChoice::User, false, DistanceUnitChoice::Inches, "User"},
        {45, 0, DistanceUnitChoice::mm, true, DistanceUnitChoice::mm, "User"},
        {45, 0, DistanceUnitChoice::User, true, DistanceUnitChoice::Inches, "User"},
        {1052, 1, DistanceUnitChoice::Feet, true, DistanceUnitChoice::User, "Litres"},
        {-25536, 1, DistanceUnitChoice::Feet, false, DistanceUnitChoice::Feet, "User"},
    };
    // Scale 2.0 as an IEEE single, low word at 1024; "Litres" low byte first.
    sensor().setRegisters(1, 1024, {0x0000, 0x4000});
    // Two characters per word, low byte first; the blank padding (0x2020) is trimmed, because
    // CurveUnits must equal "Litres".
    sensor().setRegisters(1, 1039,
                          {'L' | ('i' << 8), 't' | ('r' << 8), 'e' | ('s' << 8), 0x2020, 0x2020});
    for (const Case& c : cases) {
        // The trace label joins firmware and flag: 1052 and 1 give 10521.
        SCOPED_TRACE(c.firmware * 10 + c.flag);
        // A stale user-units text must give way to "User" whenever no curve applies.
        units.UserUnits("stale");
        setUnit(c.unitBefore);
        sensor().setRegister(1, 530, uint16_t(c.firmware));
        // The curve flag sits in the high byte of 1038: flag 1 is written as 0x0100.
        sensor().setRegister(1, 1038, uint16_t(c.flag << 8));
        sensor().clearRequestLog();
        clsSensor probe;
        ASSERT_EQ(probe.TestSensor(), 0);
        ASSERT_FALSE(wire().empty());
        EXPECT_EQ(wire().back().start == 1024, c.curveRead);
        EXPECT_EQ(prefs.IntParameter(Pref::DistanceUnits), c.unitAfter);
        EXPECT_EQ(units.UserUnits(), c.userUnits);
        if (c.curveRead && c.flag) {
            EXPECT_EQ(probe.Fields().UserCurveScale, 2.0);
            EXPECT_EQ(probe.CurveUnits(), "Litres");
        }
    }
}

// Probing address 5 copies its model 2000 into the image. The failed probe at 6 does not move the
// bus's own slave address from 1, and exactly one request goes to each address, the second at
// register 800.
TEST_P(Identify, AddressProbeAsksTheGivenSlaveOnly) {
    sensor().addSensor(5, 2000);
    sensor().clearRequestLog();
    EXPECT_TRUE(setup.TestSensorAddress(5));
    EXPECT_EQ(setup.RegisterImage[800], 2000);
    EXPECT_FALSE(setup.TestSensorAddress(6));
    EXPECT_EQ(bus->modbus().SlaveAddress(), 1);
    const auto log = sensor().requestLog();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].address, 5);
    EXPECT_EQ(log[1].address, 6);
    EXPECT_EQ(log[1].startRegister, 800);
}

// TestData makes 25 function-3 reads of registers 0..31 and stops at the first failure: skipping
// two requests and failing the third ends it after three frames.
TEST_P(Identify, TestDataReadsTheFirstBlock25Times) {
    EXPECT_TRUE(setup.TestData());
    EXPECT_EQ(wire(), std::vector<Wire>(25, Wire{3, 0, 32, {}}));

    sim::FaultRule third;
    third.skip = 2;
    third.times = 1;
    third.fault = sim::Fault::exception(2);
    sensor().addFault(third);
    sensor().clearRequestLog();
    EXPECT_FALSE(setup.TestData());
    EXPECT_EQ(wire().size(), 3u);
}

// Every case runs once over the Tcp transport and once over the Pty transport.
INSTANTIATE_TEST_SUITE_P(Transports, Identify,
                         ::testing::Values(SimTransport::Tcp, SimTransport::Pty), transportName);

} // namespace

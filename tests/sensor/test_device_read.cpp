// Reading a whole set-up from the simulated sensor: the blocks in order, all or nothing.
#include "DeviceFixture.h"
#include "sensor/clsParameterDB.h"

#include <algorithm>

namespace {

struct Block {
    int start;
    int count;
};
const std::vector<Block> kBlocks = {{0, 32},  {32, 32}, {64, 32},  {96, 32},  {512, 8},  {530, 1},
                                    {531, 1}, {532, 1}, {768, 32}, {800, 32}, {832, 32}, {864, 32}};

std::vector<Wire> readsOf(size_t blocks) {
    std::vector<Wire> out;
    for (size_t i = 0; i < blocks; ++i)
        out.push_back({3, kBlocks[i].start, kBlocks[i].count, {}});
    return out;
}

class ReadSensor : public DeviceFixture {};

TEST_P(ReadSensor, ReadsEveryBlockInOrderThenDecodes) {
    sensor().setRegister(1, sim::reg::kMinRange, 777);
    sensor().setRegister(1, sim::reg::kDefaultsFirst + sim::reg::kMinRange, 555);
    sensor().setRegister(1, sim::reg::kFirmwareVersion, 1047);
    sensor().setRegister(1, 532, 0x1234);
    sensor().setRegister(1, sim::reg::kCalCurrent, 321);

    ASSERT_TRUE(setup.ReadSensor());
    EXPECT_EQ(wire(), readsOf(kBlocks.size()));

    const SensorRecord& f = setup.Fields();
    EXPECT_EQ(f.MinRange, 777);
    EXPECT_EQ(f.ModelID, 1000);
    EXPECT_EQ(f.FirmwareVersion, 1047);
    EXPECT_EQ(f.CalCurrent, 321);
    EXPECT_EQ(f.Description, "<describe configuration here>");
    EXPECT_EQ(f.Customer, "Simulated sensor");
    EXPECT_EQ(setup.RegisterImage[64 + 7], 555);
    EXPECT_EQ(setup.RegisterImage[532], 0x1234);
    // The boot-loader version is TestSensor's; the user curve is not read here.
    EXPECT_EQ(f.BootloaderVersion, 0);
    EXPECT_EQ(setup.RegisterImage[1025], 0);
}

// The sensor refuses the block at step n: the operation stops there with that block's start in
// the text, and neither the image nor the record has moved.
TEST_P(ReadSensor, StopsAtTheFirstFailedBlockAndChangesNothing) {
    for (size_t step = 0; step < kBlocks.size(); ++step) {
        SCOPED_TRACE(step + 1);
        clsSensor before;
        before.RegisterImage = SensorFixture::randomImage(uint32_t(step));
        (void)before.SetIntRawData(0, 0, true);
        setup = before;
        sensor().clearRequestLog();
        const int fault = failRegisters(kBlocks[step].start, kBlocks[step].start);

        EXPECT_FALSE(setup.ReadSensor());
        EXPECT_EQ(setup.ErrorString(), "Reading Sensor Address " +
                                           QString::number(kBlocks[step].start) +
                                           "Error(2) Illegal Data Address");
        EXPECT_EQ(wire(), readsOf(step + 1));
        EXPECT_EQ(setup.RegisterImage, before.RegisterImage);
        EXPECT_EQ(setup.Fields().MinRange, before.Fields().MinRange);
        EXPECT_EQ(setup.Fields().Description, before.Fields().Description);
        EXPECT_EQ(setup.Fields().ModelID, before.Fields().ModelID);
        sensor().removeFault(fault);
    }
}

// A sensor that stops answering at step 10: one frame for it, the time-out text, nothing kept.
TEST_P(ReadSensor, SilenceAtTheModelBlockEndsWithTheTimeout) {
    silenceRegisters(800, 800);
    const auto before = setup.RegisterImage;
    EXPECT_FALSE(setup.ReadSensor());
    EXPECT_EQ(setup.ErrorString(), "Reading Sensor Address 800Error(10) Timeout");
    EXPECT_EQ(wire(), readsOf(10));
    EXPECT_EQ(setup.RegisterImage, before);
    EXPECT_EQ(setup.Fields().ModelID, 1000); // as created, not the image's 0
}

// A success leaves the previous error text alone.
TEST_P(ReadSensor, SuccessKeepsTheEarlierErrorText) {
    const int fault = failRegisters(864, 864, 4);
    EXPECT_FALSE(setup.ReadSensor());
    sensor().removeFault(fault);
    ASSERT_TRUE(setup.ReadSensor());
    EXPECT_EQ(setup.ErrorString(), "Reading Sensor Address 864Error(3) Slave Device Failure");
}

INSTANTIATE_TEST_SUITE_P(Transports, ReadSensor,
                         ::testing::Values(SimTransport::Tcp, SimTransport::Pty), transportName);

// A simulated sensor comes with the model defaults the program itself would load.
using SimulatedDefaults = SensorFixture;
TEST_F(SimulatedDefaults, SensorsCarryTheProgramsModelDefaults) {
    clsParameterDB db(clsParameterDB::DefaultFilePath());
    ASSERT_TRUE(db.FileLoaded());
    gParameterDB = &db;
    for (uint16_t model : {1000, 3001, 4006, 6001, 5000}) {
        SCOPED_TRACE(model);
        sim::SimOptions options;
        options.modelId = model;
        SimBus bus(SimTransport::Tcp, options);
        ASSERT_TRUE(bus.start());
        ASSERT_TRUE(bus.open());
        clsSensor fromSensor;
        ASSERT_TRUE(fromSensor.ReadSensor()) << fromSensor.ErrorString().toStdString();
        clsSensor defaults;
        defaults.Fields().ModelID = int16_t(model);
        ASSERT_TRUE(defaults.DefaultData());
        for (short n = 0; n <= 71; ++n)
            EXPECT_EQ(fromSensor.Parameter(n), defaults.Parameter(n)) << "parameter " << n;
        for (short n : {90, 91, 96, 97})
            EXPECT_EQ(fromSensor.Parameter(n), defaults.Parameter(n)) << "parameter " << n;
        EXPECT_EQ(fromSensor.Description(), defaults.Description());
        // The stored defaults hold the same set-up.
        EXPECT_TRUE(std::equal(fromSensor.RegisterImage.begin(),
                               fromSensor.RegisterImage.begin() + 64,
                               fromSensor.RegisterImage.begin() + 64));
    }
    gParameterDB = nullptr;
}

} // namespace

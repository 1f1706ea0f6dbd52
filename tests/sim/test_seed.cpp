// The image a simulated sensor starts with: each model's own defaults, inside its limits.
#include "SensorRegisters.h"
#include "SensorSeed.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

// Each of the 25 product indices is mapped to its model ID, seeded into a blank image and loaded
// word by word into a clsSensor. That sensor's parameters must then sit inside the database limits
// and near its defaults.
TEST(SensorSeed, EveryModelStartsInsideItsOwnLimits) {
    clsParameterDB limits;
    // The limit and default checks below depend on the parameter database having loaded.
    ASSERT_TRUE(limits.FileLoaded());
    for (short index = 0; index < 25; ++index) {
        const auto modelId = static_cast<uint16_t>(modModelModule::ProductID2ModelID(index));
        SCOPED_TRACE(modelId);
        QVector<uint16_t> image(reg::kCount, 0);
        modelDefaultsSeed(image, modelId);

        clsSensor sensor;
        for (int r = 0; r < reg::kCount; ++r)
            (void)sensor.SetIntRawData(static_cast<short>(r), static_cast<short>(image[r]), false);
        (void)sensor.SetIntRawData(0, 0, true);
        // Parameter 99 must come back as the product index, so the seeded model ID round-trips
        // through clsSensor.
        EXPECT_EQ(sensor.Parameter(99), index);
        EXPECT_EQ(sensor.Description(), "<describe configuration here>");
        for (short n = 0; n <= 71; ++n) {
            SCOPED_TRACE(n);
            EXPECT_GE(sensor.Parameter(n), limits.MinValue(n, &sensor));
            EXPECT_LE(sensor.Parameter(n), limits.MaxValue(n, &sensor));
            // A distance lands on a whole count: within one count (at most 0.0136 in) of the
            // default.
            EXPECT_NEAR(sensor.Parameter(n), limits.DefValue(n, &sensor), 0.02);
        }
        // The stored-defaults block starting at kDefaultsFirst must be an exact copy of active
        // words 0 through kActiveEnd.
        for (int n = 0; n <= reg::kActiveEnd; ++n)
            ASSERT_EQ(image[reg::kDefaultsFirst + n], image[n]) << "stored defaults, word " << n;
        EXPECT_EQ(image[reg::kModelId], modelId);
        EXPECT_EQ(image[reg::kFirmwareVersion], kSeedFirmwareVersion);
    }
}

// For model 1234, modelDefaultsSeed must write exactly what builtInSeed writes.
TEST(SensorSeed, UnknownModelGetsTheBuiltInSeed) {
    QVector<uint16_t> seeded(reg::kCount, 0), builtIn(reg::kCount, 0);
    modelDefaultsSeed(seeded, 1234);
    builtInSeed(builtIn, 1234);
    EXPECT_EQ(seeded, builtIn);
}

} // namespace

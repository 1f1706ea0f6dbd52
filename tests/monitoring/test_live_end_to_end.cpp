// The live windows on the simulated sensor over TCP, with the cyclic read filling the Sensor
// set-up: the statistics take readings as the sensor's cycle count moves and count polls without
// a target while the sensor's live block is held at no target; the chart draws the raw distance.
#include "MonitoringFixture.h"
#include "monitoring/frmStatistics.h"
#include "monitoring/frmStripChart.h"
#include "sensor/LiveDataRouting.h"
#include "support/SimBus.h"
#include "transport/clsModbus.h"
#include "ui/MyLabel.h"
#include "ui/StripChart.h"

#include <QLabel>
#include <set>

namespace {

class LiveEndToEnd : public MonitoringTest {
protected:
    void SetUp() override {
        MonitoringTest::SetUp();
        gMainForm = nullptr; // the live data stops at the Sensor set-up
        global_ = gModbus;   // the bus's Modbus object stands in for the program's
        bus = std::make_unique<SimBus>(SimTransport::Tcp);
        QString error;
        ASSERT_TRUE(bus->start(&error)) << error.toStdString();
        ASSERT_TRUE(bus->open(1, 3000));
        LiveDataRouting::connectTaskEvents(&bus->modbus());
        ASSERT_TRUE(bus->modbus().ProcReadTask(25));
    }
    void TearDown() override {
        if (bus)
            bus->modbus().KillReadTask();
        MonitoringTest::TearDown();
        bus.reset();
        gModbus = global_;
    }
    std::unique_ptr<SimBus> bus;
    clsModbus* global_ = nullptr;
};

TEST_F(LiveEndToEnd, StatisticsFollowTheSensorsCycleCountAndCountPollsWithoutATarget) {
    ASSERT_TRUE(Wait::until([] { return gSensorSetup->Parameter(77) > 0; }, 10000));
    auto* stats = open<frmStatistics>();
    std::set<int> cycles;
    ASSERT_TRUE(Wait::until(
        [&] {
            cycles.insert(int(gSensorSetup->Parameter(80)));
            stats->Timer_Tick(1);
            return stats->Sampler().Count() >= 5;
        },
        10000));
    EXPECT_LE(stats->Sampler().Count(), double(cycles.size()));
    EXPECT_EQ(stats->Sampler().ErrorCount(), 0);

    sim::LiveBlock none;
    none.cycleCount = 17;
    none.advanceCycle = true;
    ASSERT_TRUE(bus->sensor().holdLiveBlock(1, none));
    ASSERT_TRUE(Wait::until([] { return gSensorSetup->Parameter(85) == 0; }, 10000));
    const double taken = stats->Sampler().Count();
    int polls = 0;
    ASSERT_TRUE(Wait::until(
        [&] {
            stats->Timer_Tick(1);
            return ++polls >= 20 && gSensorSetup->Parameter(80) != 17;
        },
        10000));
    EXPECT_EQ(stats->Sampler().ErrorCount(), polls); // every poll, not every measurement
    EXPECT_EQ(stats->Sampler().Count(), taken);
    EXPECT_EQ(stats->lblDistance->Caption(), "No Target");
    EXPECT_TRUE(stats->lblError->isVisible());
}

TEST_F(LiveEndToEnd, TheChartDrawsTheMovingRawDistance) {
    auto* chart = open<frmStripChart>();
    const auto& raw = chart->Strip1->model().Points(StripChartSteps::TraceRaw);
    std::set<double> values;
    ASSERT_TRUE(Wait::until(
        [&] {
            chart->Timer_Tick(25);
            if (!raw.empty())
                values.insert(raw.back().value);
            return values.size() >= 3;
        },
        10000));
    EXPECT_GT(*values.rbegin(), 0);
}

} // namespace

// The simulated sensor's target model (what a read of the live block sees inside the RAM
// measuring window) and the fault of a sensor that carries a request out and never answers.
#include "ModbusFrames.h"
#include "SensorBus.h"
#include "SensorRegisters.h"
#include "SensorSeed.h"

#include <gtest/gtest.h>

using namespace sim;
using namespace simtest;

namespace {

class TargetModel : public ::testing::Test {
protected:
    void SetUp() override {
        QVector<uint16_t> image(reg::kCount, 0);
        builtInSeed(image, 1000);
        image[reg::kNetworkAddress] = 1;
        auto owned = std::make_unique<SensorState>(image, 0x1234);
        state = owned.get();
        bus.addSensor(std::move(owned));
    }
    BusReply send(const QByteArray& pdu) {
        return bus.handle(Transport::Tcp, 1, pdu, 0, true, SteadyClock::now());
    }
    void window(int low, int high) { send(writePdu(263, {low, high})); }
    // Register 526 of `reads` reads of the live block.
    QVector<int> seen(int reads) {
        QVector<int> out;
        for (int i = 0; i < reads; ++i)
            out.append(readValues(send(readPdu(520, 7)).pdu).value(6, -1));
        return out;
    }

    SensorBus bus;
    SensorState* state = nullptr;
};

TEST_F(TargetModel, PatternsCountReadsInEachWindowAndTheFirstTargetInsideWins) {
    state->setTargets({{500, {2, 3}}, {520, {1, 3}}, {900, {}}});
    window(400, 600);
    EXPECT_EQ(seen(4), (QVector<int>{520, 500, 500, 0}));
    window(400, 600); // a new window counts its reads afresh
    EXPECT_EQ(seen(1), (QVector<int>{520}));
    window(510, 1000);
    EXPECT_EQ(seen(3), (QVector<int>{520, 900, 520})) << "500 lies outside; 900 always hits";
    window(0, 100);
    EXPECT_EQ(seen(2), (QVector<int>{0, 0}));
    // Reads that miss 526 do not count.
    window(400, 600);
    send(readPdu(520, 6));
    EXPECT_EQ(seen(1), (QVector<int>{520}));

    state->setTargets({});
    state->setTargetDistance(777);
    state->tick();
    EXPECT_NE(seen(1).front(), 0) << "model off: the sensor measures again";
}

TEST_F(TargetModel, AProbabilityWithASeedRepeatsItsDraws) {
    const QVector<SimTarget> targets{{300, {}, 0.37, 42}};
    state->setTargets(targets);
    window(0, 1000);
    const QVector<int> first = seen(400);
    state->setTargets(targets);
    EXPECT_EQ(seen(400), first);
    const auto hits = first.count(300);
    EXPECT_EQ(hits + first.count(0), 400);
    EXPECT_GT(hits, 100);
    EXPECT_LT(hits, 200);
}

TEST_F(TargetModel, OneOrderOfTheLiveBlockSources) {
    window(400, 600);
    state->setNoTarget(true);
    state->tick();
    EXPECT_EQ(seen(1), QVector<int>{0});
    state->setTargets({{500, {}}});
    EXPECT_EQ(seen(1), QVector<int>{500}) << "the target model over the no-target state";
    LiveBlock held;
    held.unfilteredDistance = 321;
    state->holdLiveBlock(held);
    EXPECT_EQ(seen(1), QVector<int>{321}) << "a held block over the target model";
    state->releaseLiveBlock();
    EXPECT_EQ(seen(1), QVector<int>{500});
}

TEST_F(TargetModel, AppliedWithoutReply) {
    FaultRule rule;
    rule.times = 1;
    rule.fault = Fault::appliedNoReply();
    bus.addFault(rule);
    EXPECT_FALSE(send(writeOnePdu(40, 7)).send);
    EXPECT_EQ(state->word(40), 7);
    ASSERT_FALSE(bus.log().empty());
    EXPECT_EQ(bus.log().back().fault, Fault::Kind::AppliedNoReply);
    EXPECT_TRUE(send(writeOnePdu(40, 8)).send) << "used up";

    // The reset command: carried out, the RAM window back from the stored set-up.
    window(1, 2);
    bus.addFault(rule);
    EXPECT_FALSE(send(writeOnePdu(reg::kCommand, reg::kCommandReset)).send);
    EXPECT_EQ(state->word(263), state->word(reg::kMinRange));
    EXPECT_EQ(state->word(264), state->word(reg::kMaxRange));
}

} // namespace

/*
 * Checks the sensor model table: each model index maps to a four-digit model ID and back, with a
 * distance-per-count factor and a set of capability flags. Keys outside the table answer 0, false
 * or "Unknown", in most cases with one plain message box that names the function. The known…
 * helpers report each unknown ID only once. A recording responder catches every box, and the
 * once-only reports are reset around each test so that one test's reports cannot hide another's.
 */
#include "platform/MessageService.h"
#include "sensor/modModelModule.h"

#include <gtest/gtest.h>

#include <functional>

using namespace modModelModule;

namespace {

// The responder is declared before the guard, so the guard is built after it and destroyed before
// it.
struct ModelTableTest : ::testing::Test {
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder guard{&boxes};
    void SetUp() override { resetUnknownModelReports(); }
    void TearDown() override { resetUnknownModelReports(); }
};

} // namespace

TEST_F(ModelTableTest, EveryIndexThereAndBack) {
    // The expected IDs are listed in index order; the IDs themselves are not sorted, for example
    // index 4 is 1001.
    const short ids[ModelCount] = {1000, 2000, 3000, 4000, 1001, 3001, 4001, 4002, 6000,
                                   1002, 3002, 4003, 1003, 2001, 1004, 4006, 1005, 3003,
                                   4005, 6001, 1006, 1007, 1008, 1009, 5000};
    for (short i = 0; i < ModelCount; ++i) {
        const short id = ProductID2ModelID(i);
        EXPECT_EQ(id, ids[i]) << i;
        EXPECT_TRUE(IsValidModelID(id));
        EXPECT_EQ(ModelID2ProductID(id), i);
        EXPECT_EQ(ModelID2CF(id), ProductID2CF(i)) << i;
        // The factor follows the thousands of the ID.
        const double expected = id < 3000 ? 0.003384 : id < 4000 ? 0.006768 : 0.013536;
        EXPECT_EQ(ProductID2CF(i), expected) << i;
        // Serial-only models are exactly the remote ones.
        EXPECT_EQ(IsREMOTE(i), ProductName(i).endsWith("<Serial Only>")) << i;
    }
    // Doubling a double is exact, so each factor is exactly twice the one before it.
    EXPECT_EQ(0.003384 * 2, 0.006768);
    EXPECT_EQ(0.006768 * 2, 0.013536);
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(ModelTableTest, CapabilitySets) {
    for (short i = 0; i < ModelCount; ++i) {
        // The models with two small cables are exactly the ones that are not 9-wire.
        const bool twoSmallCables = i == 0 || i == 1 || i == 9 || i == 12 || i == 13 || i == 14;
        EXPECT_EQ(Is9Wire(i), !twoSmallCables) << i;
        EXPECT_EQ(HasPushButton(i), i <= 3 || i == 12) << i;
        EXPECT_EQ(HasIndicators(i), i <= 3 || i == 7 || i == 12) << i;
        const bool remote = (i >= 9 && i <= 11) || (i >= 13 && i <= 19) || i == 23;
        EXPECT_EQ(IsREMOTE(i), remote) << i;
    }
    EXPECT_EQ(ProductID2FirmwarePrefix(9), "VEDO64S1A-*.fwu;Y14REMOTE-");
    // Indexes 20 and 21 share one firmware prefix.
    EXPECT_EQ(ProductID2FirmwarePrefix(20), ProductID2FirmwarePrefix(21));
    EXPECT_EQ(ProductID2FirmwarePrefix(24), "QN-PROTO1");
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(ModelTableTest, KeysOutsideTheTable) {
    struct Case {
        std::function<double()> call;
        const char* message; // nullptr: no message
        double result;
    } cases[] = {
        {[] { return ModelID2ProductID(4004); }, "Error in ModelID2ProductID", 0},
        {[] { return ModelID2ProductID(1010); }, "Error in ModelID2ProductID", 0},
        {[] { return ModelID2ProductID(0); }, "Error in ModelID2ProductID", 0},
        {[] { return ProductID2ModelID(25); }, "Error in ProductID2ModelID", 0},
        {[] { return ProductID2ModelID(-1); }, "Error in ProductID2ModelID", 0},
        {[] { return ProductID2CF(-1); }, "Error in ProductID2CF", 0},
        {[] { return ModelID2CF(4004); }, "Error in ModelID2CF", 0},
        {[] { return double(Is9Wire(25)); }, "Error in Is9Wire", 0},
        {[] { return double(IsREMOTE(-1)); }, "Error in IsREMOTE", 0},
        {[] { return double(HasPushButton(25)); }, "Error in HasPushButton", 0},
        {[] { return double(HasIndicators(32767)); }, "Error in HasIndicators", 0},
        {[] { return double(HasPushButton(24)); }, nullptr, 0},
        {[] { return double(IsValidModelID(4004)); }, nullptr, 0},
        {[] { return double(IsValidModelID(0)); }, nullptr, 0},
        {[] { return double(ProductID2FirmwarePrefix(25) == "Unknown"); }, nullptr, 1},
        {[] { return double(ProductID2FirmwarePrefix(-1) == "Unknown"); }, nullptr, 1},
    };
    // n numbers the cases in failure output.
    int n = 0;
    for (const auto& c : cases) {
        boxes.clear();
        EXPECT_EQ(c.call(), c.result) << n;
        if (c.message) {
            ASSERT_EQ(boxes.requests.size(), 1u) << n;
            EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
            EXPECT_EQ(boxes.requests[0].text, c.message);
            // Boxes from the table carry the program title as their caption.
            EXPECT_EQ(boxes.requests[0].caption, MessageService::programTitle());
        } else {
            EXPECT_TRUE(boxes.requests.empty()) << n;
        }
        ++n;
    }
}

TEST_F(ModelTableTest, UnknownModelReportedOncePerID) {
    // knownDistancePerCount and knownModelIndex share one record of reported IDs: three calls for
    // 4004 give one box, with the ModelID2CF text.
    EXPECT_FALSE(knownDistancePerCount(4004));
    EXPECT_FALSE(knownDistancePerCount(4004));
    EXPECT_FALSE(knownModelIndex(4004));
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "Error in ModelID2CF");
    // For 7 the first call is knownModelIndex, so its ModelID2ProductID text is the one shown, and
    // the second helper adds nothing.
    EXPECT_FALSE(knownModelIndex(7));
    EXPECT_FALSE(knownDistancePerCount(7));
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[1].text, "Error in ModelID2ProductID");
    // Known IDs answer with their value and no box: 3000 gives 0.006768 and 5000 gives index 24.
    EXPECT_EQ(knownDistancePerCount(3000), 0.006768);
    EXPECT_EQ(knownModelIndex(5000), 24);
    EXPECT_EQ(boxes.requests.size(), 2u);
}

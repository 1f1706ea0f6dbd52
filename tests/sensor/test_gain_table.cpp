/*
 * Checks the gain preset table that LoadGainTable fills: chosen cells among its 25 models and the
 * rules every row keeps. It also checks that a reload restores an edited cell, and that
 * SetGainTableEntry refuses a model or preset out of range and leaves the table as it was. Each
 * test starts from an empty table because TearDown clears it.
 */
#include "sensor/modGainTable.h"

#include <gtest/gtest.h>

namespace {
struct GainTableTest : ::testing::Test {
    void TearDown() override { gGainTable.clear(); }
};
} // namespace

TEST_F(GainTableTest, CellsAfterLoad) {
    EXPECT_TRUE(gGainTable.empty());
    modGainTable::LoadGainTable();
    ASSERT_EQ(gGainTable.size(), 25u);
    struct Case {
        int model, preset;
        GainTableEntry entry; // starting, ending, ring-down, base, increment, pulses
    } cases[] = {
        {1, 5, {4, 0, 561, 218, 0, 10}},     {8, 3, {0, 0, 4000, 4000, 0, 16}},
        {24, 2, {2, 0, 296, 74, 50, 16}},    {0, 0, {0, 0, 1280, 192, 128, 10}},
        {23, 5, {2, 0, 1280, 720, 0, 10}},   {17, 3, {0, 0, 1625, 5908, 0, 16}},
        {15, 3, {0, 0, 3548, 2661, 0, 20}},  {18, 2, {2, 0, 886, 148, 35, 20}},
        {19, 0, {0, 0, 1478, 400, 240, 16}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gGainTable[c.model][c.preset], c.entry) << c.model << "/" << c.preset;

    // Across every row, the ending limit is 0 and every preset has the first preset's pulse count.
    // Only presets 0 to 2 have an increment.
    for (size_t m = 0; m < gGainTable.size(); ++m)
        for (int p = 0; p < GainPresetsPerModel; ++p) {
            const GainTableEntry& e = gGainTable[m][p];
            EXPECT_EQ(e.EndingGainLimit, 0);
            EXPECT_EQ(e.TransmitPulses, gGainTable[m][0].TransmitPulses) << m;
            if (p >= 3)
                EXPECT_EQ(e.StepIncrement, 0) << m << "/" << p;
            else
                EXPECT_NE(e.StepIncrement, 0) << m << "/" << p;
        }
    // Models 3 and 6 share the stilling-tube rows and differ in every free-air row.
    for (int p = 0; p < 3; ++p)
        EXPECT_NE(gGainTable[3][p], gGainTable[6][p]);
    for (int p = 3; p < 6; ++p)
        EXPECT_EQ(gGainTable[3][p], gGainTable[6][p]);
}

TEST_F(GainTableTest, ReloadGivesTheSameCells) {
    modGainTable::LoadGainTable();
    // The copy taken before the edit is what a reload must restore.
    const GainTable first = gGainTable;
    gGainTable[2][1].BaseStep = 1;
    modGainTable::LoadGainTable();
    EXPECT_EQ(gGainTable, first);
    EXPECT_FALSE(modGainTable::SetGainTableEntry(25, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(modGainTable::SetGainTableEntry(0, 6, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(gGainTable, first);
}

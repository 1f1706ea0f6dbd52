/*
 * Checks the tables of choice texts that parameter numbers map to, and the enumerations that index
 * them. The first test fixes the length of every list from -5 to 200 and samples its texts. The
 * second requires ParameterComboTexts to match those lists for every number except the model
 * parameter. The third calls modEnums::InitEnums, then compares each enumeration's Count with the
 * length of its list and pins a few enumerator values.
 */
#include "sensor/modComboOption.h"
#include "sensor/modEnums.h"

#include <gtest/gtest.h>

using modComboOption::ParameterOptionList;

TEST(OptionTexts, ListLengthsAndTrapStrings) {
    // Every number that has a list, with its length; every other number has none.
    const std::map<short, int> lengths = {
        {0, 2},  {1, 2},  {2, 2},  {3, 2},   {4, 2},   {6, 5},   {7, 2},    {8, 2},  {9, 2},
        {10, 2}, {11, 2}, {12, 2}, {13, 2},  {15, 2},  {16, 4},  {17, 3},   {18, 3}, {19, 2},
        {20, 3}, {21, 2}, {22, 3}, {23, 3},  {24, 4},  {25, 3},  {40, 3},   {41, 2}, {42, 2},
        {43, 2}, {44, 3}, {50, 3}, {51, 2},  {52, 2},  {53, 2},  {54, 3},   {60, 3}, {61, 5},
        {63, 6}, {64, 6}, {73, 2}, {79, 2},  {88, 2},  {89, 2},  {90, 4},   {91, 4}, {94, 8},
        {95, 5}, {96, 6}, {97, 6}, {99, 25}, {107, 7}, {108, 4}, {109, 12}, {110, 5}};
    // Guards the table literal itself: a repeated key collapses in std::map, so a lost or doubled
    // entry shows here before the sweep below.
    EXPECT_EQ(lengths.size(), 53u);
    // The sweep reaches past every key on both sides, so any number missing from the map must give
    // an empty list; for example, 5 and 14 fall between keys.
    for (short n = -5; n <= 200; ++n) {
        const auto it = lengths.find(n);
        EXPECT_EQ(ParameterOptionList(n).size(), it == lengths.end() ? 0 : it->second) << n;
    }
    EXPECT_EQ(ParameterOptionList(-1).size(), 0);
    // -1 is already covered by the sweep; 32767 checks the top of the short range, which the sweep
    // does not reach.
    EXPECT_EQ(ParameterOptionList(32767).size(), 0);

    // The two lists hold the same words in opposite order, which is why TeachButtonOption::Enabled
    // is 0 while DisabledEnabledOption::Enabled is 1 further down.
    EXPECT_EQ(ParameterOptionList(12), QStringList({"Enabled", "Disabled"}));
    EXPECT_EQ(ParameterOptionList(0), QStringList({"Disabled", "Enabled"}));
    // value(): a list that came out short fails the check rather than the test program.
    EXPECT_EQ(ParameterOptionList(110).value(3), "Internal-Custom");
    EXPECT_EQ(ParameterOptionList(110).value(1), "Internal - Constant PWR");
    EXPECT_EQ(ParameterOptionList(91).value(1), "4-20ma");
    EXPECT_EQ(ParameterOptionList(90).value(1), "0-10VDC");
    EXPECT_EQ(ParameterOptionList(64).value(0), "-0 dB");
    EXPECT_EQ(ParameterOptionList(94).value(6), "RS-485 Half Duplex");
    EXPECT_EQ(ParameterOptionList(109).value(11), "SYNC Slave(Phase-5)");
    EXPECT_EQ(ParameterOptionList(108).value(3), "1.0 Minute/Division");
    // The model list holds 25 names, so its last index is 24, the value ModelIndex::QNPROTO1 must
    // have below.
    const QStringList models = ParameterOptionList(99);
    EXPECT_EQ(models.value(0), "Quarrotone 14 <Standard>");
    EXPECT_EQ(models.value(models.size() - 1), "QN-PROTO1");
    EXPECT_EQ(ParameterOptionList(99).value(20), "Quarrotone Trevo-E 12");
}

TEST(OptionTexts, ChoiceListTextsDifferOnlyForTheModel) {
    // For the model, the choice list is a single placeholder text instead of the 25 model names.
    EXPECT_EQ(modComboOption::ParameterComboTexts(99), QStringList({"Sensor list here"}));
    // Every other number, including those with empty lists, must give exactly the texts of
    // ParameterOptionList.
    for (short n = -1; n <= 120; ++n) {
        if (n != 99) {
            EXPECT_EQ(modComboOption::ParameterComboTexts(n), ParameterOptionList(n)) << n;
        }
    }
}

TEST(Enumerations, SizesMatchTheirLists) {
    // Called before any enumeration is read below.
    modEnums::InitEnums();
    struct Case {
        short parameter;
        int count;
    } cases[] = {
        {6, RTRunningAverageOption::Count},
        {12, TeachButtonOption::Count},
        {0, DisabledEnabledOption::Count},
        {41, OffOnOption::Count},
        {40, SwitchLossOption::Count},
        {43, SwitchPolarityOption::Count},
        {16, RunModeOption::Count},
        {61, SlaveIDOption::Count},
        {60, MasterSlaveModeOption::Count},
        {19, VoltagePowerUpOption::Count},
        {21, CurrentPowerUpOption::Count},
        {17, VoltageLossOption::Count},
        {18, CurrentLossOption::Count},
        {91, Out1ConfigOption::Count},
        {90, Out2ConfigOption::Count},
        {94, InterfaceOption::Count},
        {95, BaudrateOption::Count},
        {24, EliminationModeOption::Count},
        {25, FilteringModeOption::Count},
        {23, OutputLimitingModeOption::Count},
        {42, SwitchWModeOption::Count},
        {73, TestDistanceOption::Count},
        {63, StartingGainOption::Count},
        {64, EndingGainLimitOption::Count},
        {99, ModelIndex::Count},
        {107, GainPresetOption::Count},
        {108, StripChartSpeedOption::Count},
        {109, MeasurementActivationOption::Count - 1}, // ModbusStreaming has no text
        {110, TemperatureCompensationOption::Count},
        {96, SIndicatorOption::Count},
        {97, RIndicatorOption::Count},
    };
    // Count must equal the list length, so each enumerator from 0 to Count - 1 names a text.
    // Parameter 109 is the exception: its last enumerator lies past its list.
    for (const auto& c : cases)
        EXPECT_EQ(ParameterOptionList(c.parameter).size(), c.count) << c.parameter;

    // ModbusStreaming is 12 while list 109 holds 12 texts (indices 0 to 11), so that choice has no
    // text of its own.
    EXPECT_EQ(MeasurementActivationOption::ModbusStreaming, 12);
    EXPECT_EQ(InterfaceOption::RS485HalfDuplex, 6);
    EXPECT_EQ(GainPresetOption::Custom, 6);
    EXPECT_EQ(BaudrateOption::Baud115200, 4);
    EXPECT_EQ(ModelIndex::QNPROTO1, 24);
    EXPECT_EQ(TeachButtonOption::Enabled, 0);
    EXPECT_EQ(DisabledEnabledOption::Enabled, 1);
    // Plain indexing here relies on the size checks above to keep the enumerator inside its list.
    EXPECT_EQ(ParameterOptionList(16)[RunModeOption::PolledHold], "Polled Hold");
    EXPECT_EQ(ParameterOptionList(96)[SIndicatorOption::Switch1], "Switch 1");
    EXPECT_EQ(ParameterOptionList(97)[RIndicatorOption::Switch2], "Switch 2");
}

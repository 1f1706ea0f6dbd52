#pragma once
// A set-up test with its own preferences store and units object in the global pointers, and
// every message box recorded.
#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

class SensorFixture : public ::testing::Test {
protected:
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder guard{&boxes};
    clsTollvaneINI prefs;
    clsUnits units;

    void SetUp() override {
        modModelModule::resetUnknownModelReports();
        gPreferences = &prefs;
        gUnits = &units;
        setUnit(DistanceUnitChoice::Inches);
    }
    void TearDown() override {
        gPreferences = nullptr;
        gUnits = nullptr;
        modModelModule::resetUnknownModelReports();
    }
    void setUnit(short unit) { prefs.IntParameter(Pref::DistanceUnits, unit); }

    // Every register random, the two 32-character texts printable without leading blanks (so
    // they come back unchanged) and the model a known one.
    static std::array<int16_t, clsSensor::RegisterCount> randomImage(uint32_t seed) {
        std::mt19937 gen(seed);
        std::uniform_int_distribution<int> word(0, 0xFFFF);
        std::uniform_int_distribution<int> printable(33, 126);
        std::array<int16_t, clsSensor::RegisterCount> image{};
        for (auto& w : image)
            w = static_cast<int16_t>(static_cast<uint16_t>(word(gen)));
        for (int base : {48, 864})
            for (int i = 0; i < 16; ++i)
                image[base + i] = static_cast<int16_t>((printable(gen) << 8) | printable(gen));
        image[800] = 1000;
        return image;
    }
};

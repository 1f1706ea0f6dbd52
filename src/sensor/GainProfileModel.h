#pragma once
// The gain profile the editor shapes, free of any window: the model's top gain and number of
// 3 dB steps, the texts of the ending-limit list, the conversions between the editor's sliders
// and the values they set, the points of the gain-versus-distance curve, the graph's scale and
// the recognition and loading of the six standard profiles.
//
// The receiver gain stays at the starting gain until the ring-down delay has passed, then rises
// 3 dB at the end of each step; step m is BS + (m - 1) x SI counts long. A count times CF is a
// distance in the user's unit.
#include "sensor/modGainTable.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// One point of the curve: the step that ends there (counts), its distance in the user's unit
// and the gain reached there (dB).
struct GainCurvePoint {
    double StepLength = 0;
    double Distance = 0;
    double Gain = 0;
};

// The five values of a profile that name it, plus limit max gain, which never does.
struct GainProfileValues {
    short StartingGain = 0; // starting list index: 3 dB per entry
    short EndingGain = 0;   // ending list index: 3 dB steps below the top gain
    short BaseStep = 0;     // counts
    short Increment = 0;    // counts
    int32_t Ringdown = 0;   // counts
    short LimitMaxGain = 0; // 0 Disabled, 1 Enabled
    friend bool operator==(const GainProfileValues&, const GainProfileValues&) = default;
};

class GainProfileModel {
public:
    // The standard profiles 0 to 5; 6 is Custom.
    static constexpr int CustomPreset = 6;
    // Points 1 to 27 exist; at most 25 are used.
    static constexpr int MaxCurvePoints = 27;
    // The gain step table holds 3 dB to 69 dB.
    static constexpr int GainSteps = 23;
    // The graph's gain axis.
    static constexpr double GraphTopGain = 70;

    // How a slider's position maps onto its value: v = (s / scale) ^ exponent.
    struct SliderScale {
        int maxPosition;
        double exponent;
        double scale;
        int32_t maxValue; // a larger result is held here
    };
    static constexpr SliderScale BaseStepSlider{1000, 1.95667, 10, 4095};
    static constexpr SliderScale StepIncrementSlider{1000, 1.806126, 10, 4095};
    static constexpr SliderScale RingDownSlider{10000, 2.408236, 100, 65535};

    // The largest whole number not above x + 0.5, as a 32-bit integer.
    static int32_t RoundHalfUp(double x);
    // Slider position to value, held at the slider's largest value.
    static int32_t SliderToValue(const SliderScale& slider, int position);
    // Value to slider position as a 16-bit integer; it may lie beyond the slider's positions.
    static int16_t ValueToSlider(const SliderScale& slider, double value);

    // Top gain and step count of the model; a model index outside the table shows the plain
    // box "Error in setting gain steps" and gives 60 dB and 20 steps. Far range boost adds 6 dB
    // and 2 steps.
    void SetTopGain(int modelIndex, bool farRangeBoost);
    int TopGainDb() const { return topGainDb_; }
    int StepCount() const { return steps_; }
    // The ending-limit list's texts: top gain, then 3 dB less for each of the `count` entries.
    QStringList EndingLimitTexts(int count) const;

    // The gain step table: entry j (1 to 23) is 3 x j dB.
    void FillGainTableDb();
    double GainTableDb(int j) const { return gainTableDb_.at(j); }

    // XMax: the max range rounded up to a whole number, then up to a multiple of 10; the tick
    // is XMax / 10 (whole-number division). A max range of zero or less gives 10 and 1.
    void SetupGraphScale(double maxRange);
    float XMax() const { return xMax_; }
    int Tick() const { return tick_; }

    // Builds the curve from the ring-down, base step and step increment (counts), the
    // conversion factor, the starting gain (dB) and the ending list index.
    void BuildCurve(double ringDown, double baseStep, double stepIncrement, double cf,
                    double startGainDb, int endingIndex, double maxRange);
    int PointCount() const { return n_; }
    // Point i, 1 to 27.
    const GainCurvePoint& Point(int i) const { return points_.at(i); }
    // Where the gain reaches its end: point n's distance, or the max range when point n lies
    // beyond it (compared in single precision).
    double GainMaxDistance() const { return gainMaxDistance_; }
    // Point n lies at or before the max range: the curve goes on flat up to it.
    bool ContinuesToMaxRange() const { return continues_; }

    // The first standard profile of the model (0 to 5) whose starting gain, ending limit, base
    // step, step increment and ring-down (compared as 16-bit patterns) equal the values;
    // Custom (6) when none does or the table has no row for the model.
    static int RecognizePreset(int modelIndex, const GainProfileValues& values);
    // The values of a standard profile with `keep`'s limit max gain; nullopt when the table has
    // no such cell.
    static std::optional<GainProfileValues> PresetValues(int modelIndex, int preset,
                                                         const GainProfileValues& keep);
    // The caption naming a profile: "Gain Settings - Free Air Low" ... "Gain Settings - Custom".
    static QString PresetCaption(int preset);

private:
    int topGainDb_ = 60;
    int steps_ = 20;
    std::array<double, GainSteps + 1> gainTableDb_{};
    float xMax_ = 10;
    int tick_ = 1;
    std::array<GainCurvePoint, MaxCurvePoints + 1> points_{};
    int n_ = 0;
    double gainMaxDistance_ = 0;
    bool continues_ = false;
};

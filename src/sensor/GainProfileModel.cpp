/*
 * Turns gain-profile numbers into what the editor shows, without any window. SetTopGain sets the
 * top gain and step count that EndingLimitTexts and BuildCurve read. FillGainTableDb must run
 * before BuildCurve, which reads gainTableDb_ for the gains of its points. The slider conversions,
 * the preset lookups and the caption are static and share no state.
 */
#include "sensor/GainProfileModel.h"

#include "platform/MessageService.h"
#include "transport/wdcalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Model indexes given 60 dB and 20 steps; the next list gives 63 dB and 21 steps.
constexpr int kTopGain60[] = {0, 1, 4, 9, 12, 13, 14, 16, 20, 21, 22, 23};
constexpr int kTopGain63[] = {2, 3, 5, 6, 7, 8, 10, 11, 15, 17, 18, 19, 24};

template <size_t N> bool contains(const int (&list)[N], int value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Null for a model index past gGainTable's rows or a preset outside 0 to GainPresetsPerModel - 1,
// so callers return Custom or nullopt instead of indexing out of range.
const GainTableEntry* presetEntry(int modelIndex, int preset) {
    if (modelIndex < 0 || modelIndex >= int(gGainTable.size()) || preset < 0 ||
        preset >= GainPresetsPerModel)
        return nullptr;
    return &gGainTable[size_t(modelIndex)][size_t(preset)];
}

} // namespace

// floor(x + 0.5): 2.5 gives 3 and -2.5 gives -2. NaN gives 0; values past the int32 range are
// clamped.
int32_t GainProfileModel::RoundHalfUp(double x) {
    const double r = std::floor(x + 0.5);
    if (std::isnan(r))
        return 0;
    return int32_t(std::clamp(r, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

// A negative position counts as 0. BaseStepSlider at 1000: (1000 / 10)^1.95667 is about 8190, held
// at 4095.
int32_t GainProfileModel::SliderToValue(const SliderScale& slider, int position) {
    const double s = std::max(position, 0);
    const int32_t v = RoundHalfUp(std::pow(s / slider.scale, slider.exponent));
    return std::min(v, slider.maxValue);
}

int16_t GainProfileModel::ValueToSlider(const SliderScale& slider, double value) {
    // Also catches NaN, since NaN > 0 is false.
    if (!(value > 0))
        return 0;
    const int32_t s = RoundHalfUp(std::pow(value, 1.0 / slider.exponent) * slider.scale);
    return int16_t(std::clamp<int32_t>(s, std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

void GainProfileModel::SetTopGain(int modelIndex, bool farRangeBoost) {
    if (contains(kTopGain60, modelIndex)) {
        topGainDb_ = 60;
        steps_ = 20;
    } else if (contains(kTopGain63, modelIndex)) {
        topGainDb_ = 63;
        steps_ = 21;
    } else {
        MessageService::plainMessageBox(QStringLiteral("Error in setting gain steps"));
        topGainDb_ = 60;
        steps_ = 20;
    }
    // 60 dB with 20 steps becomes 66 dB with 22.
    if (farRangeBoost) {
        topGainDb_ += 6;
        steps_ += 2;
    }
}

// Top gain 63 and count 3 give "63 dB", "60 dB", "57 dB".
QStringList GainProfileModel::EndingLimitTexts(int count) const {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString::number(topGainDb_ - 3 * i) + QStringLiteral(" dB");
    return texts;
}

void GainProfileModel::FillGainTableDb() {
    gainTableDb_[0] = 0;
    for (int j = 1; j <= GainSteps; ++j)
        gainTableDb_[size_t(j)] = 3.0 * j;
}

// The range is cut to float first; NaN also takes the early return. Example: 37.2 rounds up to 38,
// then to 40, tick 4.
void GainProfileModel::SetupGraphScale(double maxRange) {
    const float range = float(maxRange);
    if (!(range > 0)) {
        xMax_ = 10;
        tick_ = 1;
        return;
    }
    long long x = (long long)std::ceil(range);
    while (x % 10 != 0)
        ++x;
    xMax_ = float(x);
    tick_ = int(x / 10);
}

void GainProfileModel::BuildCurve(double ringDown, double baseStep, double stepIncrement, double cf,
                                  double startGainDb, int endingIndex, double maxRange) {
    points_.fill(GainCurvePoint{});
    // Distance points end at steps_ + 2, e.g. 22 for 20 steps, never past 27.
    const int lastDistancePoint = std::min(steps_ + 2, MaxCurvePoints);

    // Points 1 and 2 hold the starting gain up to the ring-down end; point 2 sits 0.000001 before
    // point 3, so the rise is drawn vertical.
    points_[1].Distance = 0;
    points_[1].Gain = startGainDb;
    points_[2].Distance = ringDown * cf - 0.000001;
    points_[2].Gain = startGainDb;
    points_[3].Distance = ringDown * cf;
    // Step m is baseStep + (m - 1) x stepIncrement counts; each distance adds the step times cf.
    points_[4].StepLength = baseStep;
    points_[4].Distance = points_[3].Distance + baseStep * cf;
    for (int k = 5; k <= lastDistancePoint; ++k) {
        points_[size_t(k)].StepLength = points_[size_t(k - 1)].StepLength + stepIncrement;
        points_[size_t(k)].Distance =
            points_[size_t(k - 1)].Distance + points_[size_t(k)].StepLength * cf;
    }

    // One point per 3 dB step from the first above the starting gain up to the ending limit.
    n_ = 2;
    // The first gain lands on point 3, the ring-down end. Example: start 9 dB, 20 steps, ending
    // index 2: j runs 4 to 18 (12 to 54 dB) on points 3 to 17, so n_ is 17.
    const int first = std::max(int(startGainDb / 3) + 1, 1);
    const int last = std::min(steps_ - endingIndex, GainSteps);
    for (int j = first; j <= last && n_ < lastDistancePoint; ++j) {
        ++n_;
        points_[size_t(n_)].Gain = gainTableDb_[size_t(j)];
    }

    // Compared in single precision.
    const bool beyond = float(points_[size_t(n_)].Distance) > float(maxRange);
    gainMaxDistance_ = beyond ? maxRange : points_[size_t(n_)].Distance;
    continues_ = !beyond;
}

// Only the low 16 bits of the ring-down are compared. A missing row gives Custom at preset 0.
int GainProfileModel::RecognizePreset(int modelIndex, const GainProfileValues& v) {
    for (int p = 0; p < GainPresetsPerModel; ++p) {
        const GainTableEntry* e = presetEntry(modelIndex, p);
        if (!e)
            return CustomPreset;
        if (e->BaseStep == v.BaseStep && e->StepIncrement == v.Increment &&
            e->EndingGainLimit == v.EndingGain && e->StartingGain == v.StartingGain &&
            uint16_t(wdcalc::LoWord(v.Ringdown)) == uint16_t(e->RingDownDelay))
            return p;
    }
    return CustomPreset;
}

std::optional<GainProfileValues> GainProfileModel::PresetValues(int modelIndex, int preset,
                                                                const GainProfileValues& keep) {
    const GainTableEntry* e = presetEntry(modelIndex, preset);
    if (!e)
        return std::nullopt;
    // Starting from a copy of keep keeps its limit max gain.
    GainProfileValues v = keep;
    v.StartingGain = e->StartingGain;
    v.EndingGain = e->EndingGainLimit;
    v.Ringdown = uint16_t(e->RingDownDelay); // the register's word, 0 to 65535
    v.BaseStep = e->BaseStep;
    v.Increment = e->StepIncrement;
    return v;
}

QString GainProfileModel::PresetCaption(int preset) {
    static const char* const names[] = {"Free Air Low",         "Free Air Medium",
                                        "Free Air High",        "Stilling Tube Low",
                                        "Stilling Tube Medium", "Stilling Tube High"};
    // Any preset outside 0 to 5, including 6, is captioned "Custom".
    const char* name = preset >= 0 && preset < 6 ? names[preset] : "Custom";
    return QStringLiteral("Gain Settings - ") + QString::fromLatin1(name);
}

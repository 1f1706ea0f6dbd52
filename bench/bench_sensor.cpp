// Decoding a full register image into fields and parameters, and encoding it back.
#include "sensor/clsSensor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

clsSensor makeSetUp() {
    clsSensor s;
    std::mt19937 gen(1);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    for (auto& w : s.RegisterImage)
        w = static_cast<int16_t>(static_cast<uint16_t>(word(gen)));
    s.RegisterImage[800] = 3000;
    return s;
}

void BM_DecodeImage(benchmark::State& state) {
    clsSensor s = makeSetUp();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.SetIntRawData(0, 0, true));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodeImage);

void BM_EncodeImage(benchmark::State& state) {
    clsSensor s = makeSetUp();
    (void)s.SetIntRawData(0, 0, true);
    for (auto _ : state) {
        s.EncodeRawData();
        benchmark::DoNotOptimize(s.RegisterImage.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EncodeImage);

// Every parameter read in user units, then written back, then the image encoded.
void BM_ParametersRoundTrip(benchmark::State& state) {
    clsSensor s = makeSetUp();
    (void)s.SetIntRawData(0, 0, true);
    for (auto _ : state) {
        (void)s.SetIntRawData(0, 0, true);
        for (short n = 0; n < clsSensor::ParameterCount; ++n)
            benchmark::DoNotOptimize(s.Parameter(n, s.Parameter(n)));
        s.EncodeRawData();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParametersRoundTrip);

} // namespace

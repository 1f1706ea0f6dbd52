// The redraw cost of the live windows, rendered headless at the windows' sizes. A chart step
// with its repaint (five traces holding a full span: the slow speed's ten-minute page holds
// 3,000 points a trace) should stay under 5 ms, a fifth of the 25 ms tick; a statistics tick
// under 0.5 ms with a new reading (every read-out written) and under 10 us without one (it
// ticks every millisecond); the large display's font fit at a resize under 20 ms.
#include "SimBench.h"
#include "monitoring/frmLargeDisplay.h"
#include "monitoring/frmStatistics.h"
#include "monitoring/frmStripChart.h"
#include "platform/HiResTimer.h"
#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/ProgramWindows.h"
#include "startup/modPublicClasses.h"
#include "ui/StripChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The global objects on private folders, with the preferences loaded, once per run; timers
// tick only when the benchmark steps them.
void ensureWorld() {
    static const bool ready = [] {
        SimBench::ensureApplication();
        static QTemporaryDir folders;
        for (const char* name :
             {"BRENNOMAT_CONFIG_DIR", "BRENNOMAT_DOCUMENTS_DIR", "BRENNOMAT_TEMP_DIR"})
            qputenv(name, (folders.path() + "/" + name).toUtf8());
        static MessageService::RecordingResponder boxes;
        MessageService::setResponder(&boxes);
        ProgramWindows::Register();
        static GlobalObjects globals;
        gPreferences->Load();
        (void)gSensorSetup->Parameter(99, 0);
        gSensorSetup->DefaultData();
        static HiResTimer::ManualTicks manual;
        return true;
    }();
    (void)ready;
}

// The live block of the Sensor set-up as the cyclic read leaves it.
void setLive(int distance, int raw, int cycle) {
    (void)gSensorSetup->SetIntRawData(520, int16_t(distance), false);
    (void)gSensorSetup->SetIntRawData(521, int16_t(cycle & 0xFF), false);
    (void)gSensorSetup->SetIntRawData(526, int16_t(raw), false);
    gSensorSetup->DecodeLiveFields();
}

// A level that rises and falls over about a minute, with the raw reading's jitter of up to
// 3 counts, in counts.
int distanceAt(long step) {
    return 20000 + int(3000 * std::sin(step / 400.0)) + int(step * 7919 % 7) - 3;
}

void BM_ChartStepWithRepaint(benchmark::State& state) {
    ensureWorld();
    const int speed = int(state.range(0));
    gPreferences->IntParameter(Pref::StripChartSpeed, speed);
    gPreferences->BoolParameter(Pref::StripChartStatistics, true);
    frmStripChart chart;
    chart.show();
    // Fill the span: every trace holds a full page.
    const double spans[] = {50, 100, 500, 6000};
    const long fill = long(spans[speed] / 0.25) + 8;
    long step = 0;
    for (; step < fill; ++step) {
        setLive(distanceAt(step) - 12, distanceAt(step), int(step));
        chart.Timer_Tick(25);
    }
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        setLive(distanceAt(step) - 12, distanceAt(step), int(step));
        ++step;
        chart.Timer_Tick(25);
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points_per_trace"] =
        double(chart.Strip1->model().Points(StripChartSteps::TraceRaw).size());
    chart.close();
}
BENCHMARK(BM_ChartStepWithRepaint)
    ->ArgName("speed")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond);

void BM_StatisticsTick(benchmark::State& state) {
    ensureWorld();
    const bool newReading = state.range(0) != 0;
    frmStatistics stats;
    stats.show();
    long cycle = 0;
    setLive(20000, 20000, 0);
    stats.Timer_Tick(1);
    for (auto _ : state) {
        if (newReading) {
            ++cycle;
            setLive(distanceAt(cycle), distanceAt(cycle), int(cycle));
        }
        stats.Timer_Tick(1);
    }
    state.counters["readings"] = stats.Sampler().Count();
    stats.close();
}
BENCHMARK(BM_StatisticsTick)->ArgName("new_reading")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_LargeDisplayFontFit(benchmark::State& state) {
    ensureWorld();
    frmLargeDisplay display;
    display.show();
    int width = 600;
    for (auto _ : state) {
        width = width == 600 ? 1200 : 600; // each resize fits the font again
        display.resize(width, 200);
    }
    display.close();
}
BENCHMARK(BM_LargeDisplayFontFit)->Unit(benchmark::kMicrosecond);

} // namespace

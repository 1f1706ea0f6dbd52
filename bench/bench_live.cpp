// The live displays: the display work of one reading (the distance overlay, both meters, both
// transistors with their state labels) and the repaint it triggers on the shown window, each
// timed on its own; beside them the repaint after a full redraw, measured the same way. The aim
// on this class of machine: the work under 1 ms, so 40 readings a second leave the loop mostly
// idle, and the repaint after a reading under half the repaint after a redraw.
#include "SimBench.h"
#include "diagram/AmpMeter.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"
#include "mainwindow/frmMainNew.h"
#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/ProgramWindows.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Reading {
    double distance, unfiltered;
    int echo1, echo2;
    double volts, milliamps;
    bool switch1, switch2;
};

// A target moving to and fro over the range, lost now and then, with both switches changing.
std::vector<Reading> readings() {
    std::vector<Reading> out;
    for (int i = 0; i < 64; ++i) {
        const double phase = std::sin(i * 2 * M_PI / 64);
        const double distance = 105 + 90 * phase;
        const bool target = i % 16 != 15;
        out.push_back({distance, target ? distance : 0, 60 + (i * 7) % 150, 40 + (i * 11) % 150,
                       5 + 5 * phase, 12 + 8 * phase, phase > 0, phase > 0.5});
    }
    return out;
}

// The main window shown in the Sensor view with a set-up that uses every display: both meters
// (a model with the 9-wire cable), both transistors, two echo bars and the status indicators.
frmMainNew* liveWindow() {
    static frmMainNew* form = [] {
        SimBench::ensureApplication();
        static QTemporaryDir folders;
        for (const char* name :
             {"BRENNOMAT_CONFIG_DIR", "BRENNOMAT_DOCUMENTS_DIR", "BRENNOMAT_TEMP_DIR"})
            qputenv(name, (folders.path() + "/" + name).toUtf8());
        static MessageService::RecordingResponder boxes;
        MessageService::setResponder(&boxes);
        ProgramWindows::Register();

        auto* f = new frmMainNew;
        gMainForm = f;
        f->Form_Load();
        clsSensor& s = *gSensorSetup;
        (void)s.Parameter(99, 2);
        s.DefaultData();
        const std::pair<short, double> values[] = {
            {90, 3}, {91, 2}, {31, 10}, {32, 200}, {98, 47}, {13, 1}, {1, 1},
        };
        for (const auto& [n, v] : values) {
            if (s.Parameter(n, v) != ParameterStatus::Ok) {
                std::fprintf(stderr, "bench_live: parameter %d refused\n", n);
                std::abort();
            }
        }
        gCurrentView = 1;
        f->RedrawScreen();
        f->lastGoodDistance = 105;
        f->ShowDistanceIndicator(true);
        f->show();
        QApplication::processEvents();
        return f;
    }();
    return form;
}

// What NewData does with one reading in the Sensor view, after storing it.
void apply(frmMainNew* f, const Reading& r) {
    f->liveDistance = r.distance;
    f->liveUnfilteredDistance = r.unfiltered;
    f->echoStrength1 = r.echo1;
    f->echoStrength2 = r.echo2;
    f->Voltmeter->setValue(r.volts);
    f->AmpMeter->setValue(r.milliamps);
    f->ShowLiveDistance();
    f->Transistor1->setState(r.switch1 ? 0 : 1);
    f->lblTrans1State->setText(r.switch1 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    f->Transistor2->setState(r.switch2 ? 0 : 1);
    f->lblTrans2State->setText(r.switch2 ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The display work of a reading alone; its repaint happens between the timed parts.
void BM_LiveReadingWork(benchmark::State& state) {
    frmMainNew* form = liveWindow();
    const std::vector<Reading> rs = readings();
    size_t i = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        apply(form, rs[i++ % rs.size()]);
        state.SetIterationTime(seconds(start));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LiveReadingWork)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The repaint a reading triggers on the shown window (only what moved).
void BM_LiveReadingRepaint(benchmark::State& state) {
    frmMainNew* form = liveWindow();
    const std::vector<Reading> rs = readings();
    size_t i = 0;
    for (auto _ : state) {
        apply(form, rs[i++ % rs.size()]);
        const auto start = Clock::now();
        QApplication::processEvents();
        state.SetIterationTime(seconds(start));
    }
}
BENCHMARK(BM_LiveReadingRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// For comparison: the repaint after a full redraw of the same window, measured the same way.
void BM_LiveRedrawRepaint(benchmark::State& state) {
    frmMainNew* form = liveWindow();
    for (auto _ : state) {
        form->RedrawScreen();
        const auto start = Clock::now();
        QApplication::processEvents();
        state.SetIterationTime(seconds(start));
    }
}
BENCHMARK(BM_LiveRedrawRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

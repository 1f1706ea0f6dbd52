// The set-up diagram: a redraw of a busy set-up (both analog outputs, both switches in window
// mode, headers on, Sensor view), and the repaint of the client area that follows, rendered
// headless into a window-sized image. Together they must stay well inside one live update
// (25 ms at 40 readings a second); the aim is under 2 ms.
#include "SimBench.h"
#include "mainwindow/frmMainNew.h"
#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/ProgramWindows.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// The main window loaded once, on private folders, with the busy set-up in the Sensor view.
frmMainNew* busyWindow() {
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
        gPreferences->BoolParameter(Pref::SystemShowHeaders, true);
        clsSensor& s = *gSensorSetup;
        (void)s.Parameter(99, 2); // a model with the 9-wire cable: both analog outputs
        s.DefaultData();
        const std::pair<short, double> values[] = {
            {90, 3},  {91, 2},  {31, 10}, {32, 200}, {33, 5},  {34, 150}, {42, 1},
            {45, 40}, {46, 30}, {52, 1},  {55, 120}, {56, 90}, {98, 47},
        };
        for (const auto& [n, v] : values) {
            if (s.Parameter(n, v) != ParameterStatus::Ok) {
                std::fprintf(stderr, "bench_diagram: parameter %d refused\n", n);
                std::abort();
            }
        }
        gCurrentView = 1;
        f->RedrawScreen();
        return f;
    }();
    return form;
}

void BM_DiagramRedraw(benchmark::State& state) {
    frmMainNew* form = busyWindow();
    for (auto _ : state) {
        form->RedrawScreen();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DiagramRedraw)->Unit(benchmark::kMicrosecond);

void BM_DiagramRepaint(benchmark::State& state) {
    frmMainNew* form = busyWindow();
    QImage image(form->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        form->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DiagramRepaint)->Unit(benchmark::kMicrosecond);

// What one redraw costs the user: the redraw and the repaint after it.
void BM_DiagramRedrawAndRepaint(benchmark::State& state) {
    frmMainNew* form = busyWindow();
    QImage image(form->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        form->RedrawScreen();
        form->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DiagramRedrawAndRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

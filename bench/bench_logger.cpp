// The data logger's hot paths.
//
// Logging at the fastest rate: the logger window (offscreen, its timer ticking every 10 ms on the
// real clock) records at 0.025 s while the simulated sensor delivers the cyclic read every 25 ms
// over a pty at 115200 bit/s. Reported: records written against the intervals elapsed, gaps in
// the record numbers of the file, live readings received, and how the resident memory grew
// between the first tenth of the run and its end. BRENNOMAT_BENCH_LOG_SECONDS shortens the
// default 60 s.
//
// CSV export of a log of 1,000,000 records against a plain formatted write of the same rows
// (snprintf into a buffered stream), and the export's peak memory above its start for 100,000
// and for 1,000,000 records.
#include "SimBench.h"
#include "monitoring/LogFile.h"
#include "monitoring/LogStore.h"
#include "monitoring/frmLogging.h"
#include "platform/Wait.h"
#include "sensor/LiveDataRouting.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsModbus.h"
#include "ui/MaskedEdit.h"
#include "ui/clsToolBarItem.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr short kComPort = 203;

// Resident and peak resident memory of the process, kB.
long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The program's folders in a temporary folder for the benchmark's life.
struct Folders {
    QTemporaryDir dir;
    Folders() {
        qputenv("BRENNOMAT_TEMP_DIR", (dir.path() + "/temp").toLocal8Bit());
        qputenv("BRENNOMAT_CONFIG_DIR", (dir.path() + "/config").toLocal8Bit());
        qputenv("BRENNOMAT_DOCUMENTS_DIR", (dir.path() + "/documents").toLocal8Bit());
    }
};

// The globals the logger reads, with the Sensor view chosen; what was there comes back after.
struct LoggerGlobals {
    clsTollvaneINI prefs;
    clsUnits units;
    clsSensor sensor;
    SimBench::ScopedGlobal<clsTollvaneINI*> installedPreferences{gPreferences, &prefs};
    SimBench::ScopedGlobal<clsUnits*> installedUnits{gUnits, &units};
    SimBench::ScopedGlobal<clsSensor*> installedSensor{gSensorSetup, &sensor};
    SimBench::ScopedGlobal<short> sensorView{gCurrentView, 1};
    LoggerGlobals() { prefs.Load(); }
};

void BM_LoggingFastestRate(benchmark::State& state) {
    SimBench::ensureApplication();
    Folders folders;
    const double seconds = qEnvironmentVariableIsSet("BRENNOMAT_BENCH_LOG_SECONDS")
                               ? qEnvironmentVariable("BRENNOMAT_BENCH_LOG_SECONDS").toDouble()
                               : 60.0;
    for (auto _ : state) {
        SimBench::Bench bench(true, kComPort);
        if (!bench.ok()) {
            state.SkipWithError("no bus");
            return;
        }
        LoggerGlobals globals;
        SimBench::ScopedGlobal<clsModbus*> installedModbus(gModbus, bench.modbus.get());
        LiveDataRouting::connectTaskEvents(bench.modbus.get());
        QPointer<frmLogging> logger = new frmLogging;
        logger->show();
        int live = 0;
        QObject::connect(bench.modbus.get(), &clsModbus::NewTaskData, [&] { ++live; });
        logger->numLoggingRate->setText("0.025");
        int enter = 13;
        logger->numLoggingRate_KeyPress(enter);
        if (!bench.modbus->ProcReadTask(25)) {
            state.SkipWithError("no read task");
            delete logger.data();
            return;
        }

        logger->tbrRecord->setState(true);
        QElapsedTimer clock;
        clock.start();
        Wait::yieldFor(int(seconds * 100)); // the first tenth
        const long rssEarly = statusKb("VmRSS:");
        Wait::yieldFor(int(seconds * 900));
        logger->tbrStop->setState(true);
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        const long rssLate = statusKb("VmRSS:");
        bench.modbus->KillReadTask();

        const QString file = logger->store().LogFileName();
        const int written = logger->store().Header().RecordCount;
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        int gaps = 0;
        const int inFile = int((bytes.size() - LogFile::kHeaderSize) / LogFile::kRecordSize);
        for (int n = 1; n <= inFile; ++n) {
            const LogFileRecord r = LogFile::decodeRecord(
                reinterpret_cast<const unsigned char*>(bytes.constData()) + 28 + 32 * n);
            if (r.Number != n)
                ++gaps;
        }
        state.SetIterationTime(elapsed);
        state.counters["seconds"] = elapsed;
        state.counters["records"] = written;
        state.counters["records_in_file"] = inFile;
        state.counters["intervals_elapsed"] = elapsed / 0.025;
        state.counters["lost"] = elapsed / 0.025 - written;
        state.counters["number_gaps"] = gaps;
        state.counters["live_readings"] = live;
        state.counters["rss_growth_kB"] = double(rssLate - rssEarly);
        delete logger.data();
    }
}
BENCHMARK(BM_LoggingFastestRate)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A log of `count` records, made once per size.
QString bigLog(QTemporaryDir& dir, int count) {
    const QString path = dir.filePath(QString("big-%1.log").arg(count));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    LogFileHeader h;
    h.LoggingInterval = 0.025;
    h.PageWidth = 10;
    h.GridDivisions = 9;
    h.MaxRange = 100;
    h.MinRange = 4;
    h.RecordCount = count;
    h.LastRecordTime = count * 0.025;
    const auto hb = LogFile::encodeHeader(h);
    f.write(reinterpret_cast<const char*>(hb.data()), hb.size());
    QByteArray block;
    for (int n = 1; n <= count; ++n) {
        const LogFileRecord r{n,
                              n * 0.025,
                              10 + (n % 1000) * 0.01,
                              10.5 + (n % 997) * 0.01,
                              int16_t(700 + n % 50),
                              int16_t(n % 256)};
        const auto rb = LogFile::encodeRecord(r);
        block.append(reinterpret_cast<const char*>(rb.data()), rb.size());
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
    return path;
}

void BM_CsvExport(benchmark::State& state) {
    SimBench::ensureApplication();
    Folders folders;
    LoggerGlobals globals;
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString log = bigLog(dir, count);
    LogStore store;
    store.OpenLogFile(log);
    long peakGrowth = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKb("VmRSS:");
        store.ExportLogCsv(dir.filePath("out.csv"), LogStore::CurrentCsvUnits());
        peakGrowth = std::max(peakGrowth, statusKb("VmHWM:") - before);
    }
    state.counters["records"] = count;
    state.counters["peak_growth_kB"] = double(peakGrowth);
    state.counters["MB_written"] = double(QFile(dir.filePath("out.csv")).size()) / 1e6;
}
BENCHMARK(BM_CsvExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same rows, formatted with snprintf into a buffered stream.
void BM_CsvPlainFormattedWrite(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("plain.csv").toLocal8Bit();
    for (auto _ : state) {
        FILE* out = std::fopen(path.constData(), "wb");
        char line[160];
        for (int n = 1; n <= count; ++n) {
            const int len = std::snprintf(line, sizeof line, "%d,%.3f,%.2f,%.2f,%.1f, %d\r\n", n,
                                          n * 0.025, 10 + (n % 1000) * 0.01,
                                          10.5 + (n % 997) * 0.01, (700 + n % 50) / 10.0, n % 256);
            std::fwrite(line, 1, size_t(len), out);
        }
        std::fclose(out);
    }
    state.counters["records"] = count;
}
BENCHMARK(BM_CsvPlainFormattedWrite)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

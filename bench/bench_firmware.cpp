// A whole firmware update run (BootLoad: sign-on after the reset broadcast, the read phase of
// blocks 459 to 463 and 508 to 511, the writes of blocks 1 to 459, the end command) through the
// program's serial port against the simulator program's boot loader on a pty, in real time at
// 38400 baud, 10 bits a character. Reported against its floor: per command the larger of its
// wire time (command and reply) and the wait the protocol makes before its read (350 ms for a
// block read, 50 ms for the first acknowledgement read), summed, plus the sign-on (5 ms, then
// 300 ms after "U") and end-command (500 ms) waits.
#include "SensorSeed.h"
#include "SimBench.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "sensor/clsFieldUpdate.h"
#include "services/GlobalObjects.h"
#include "transport/clsComPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr short kComPort = 203;
constexpr double kCharacter = 10.0 / 38400;

double floorSeconds(int writes) {
    const double read = std::max((3 + 69) * kCharacter, 0.350);
    const double write = std::max((67 + 2) * kCharacter, 0.050);
    return 9 * read + writes * write + 0.005 + 0.300 + 0.500;
}

class Silent : public MessageService::Responder {
public:
    bool showBox(const MessageService::Request&) override { return false; } // no report
    MessageService::PlainResult showPlain(const MessageService::Request&) override {
        return MessageService::PlainResult::Ok;
    }
};

void BM_FirmwareUpdate_Pty38400(benchmark::State& state) {
    SimBench::ensureApplication();
    Silent silent;
    MessageService::ScopedResponder guard(&silent);
    QProcess simulator;
    simulator.start(QCoreApplication::applicationDirPath() + "/brennomat-sensor-sim",
                    {"--pty", "--baud", "38400"});
    if (!simulator.waitForStarted(5000) || !simulator.waitForReadyRead(5000)) {
        state.SkipWithError("no simulator program");
        return;
    }
    const QString line = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    ComPortMap::instance().addEntry(kComPort, line.section(' ', 1));

    QTemporaryDir dir;
    QFile file(dir.filePath("fw.fwu"));
    if (!file.open(QIODevice::WriteOnly))
        return state.SkipWithError("no image file");
    for (int b = 0; b < 512; ++b) {
        QByteArray block;
        for (int j = 0; j < 64; ++j)
            block.append(static_cast<char>(b * 3 + j));
        file.write(block.toHex() + "\r\n");
    }
    file.close();

    clsComPort port;
    {
        SimBench::ScopedGlobal<clsComPort*> installed(gComPort, &port);
        clsFieldUpdate update;
        update.LoadHexFile(file.fileName());
        // The sensor's firmware keeps blocks 456 to 458 from version 45 on.
        const int writes = sim::kSeedFirmwareVersion > 44 ? 456 : 459;
        int64_t failures = 0;
        double seconds = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const bool found = update.AttemptResetConnect(kComPort);
            state.ResumeTiming();
            QElapsedTimer clock;
            clock.start();
            if (!found || !update.BootLoad(kComPort, false) || update.Status() != "Complete")
                ++failures;
            seconds += clock.nsecsElapsed() / 1e9;
        }
        const double floor = floorSeconds(writes);
        state.counters["failures"] = double(failures);
        state.counters["floor_ms"] = floor * 1e3;
        state.counters["time/floor"] = seconds / double(state.iterations()) / floor;
        state.counters["overhead_ms_per_block"] =
            (seconds / double(state.iterations()) - floor) * 1e3 / (9 + writes);
    }
    ComPortMap::instance().removeEntry(kComPort);
    simulator.terminate();
    simulator.waitForFinished(5000);
}

BENCHMARK(BM_FirmwareUpdate_Pty38400)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

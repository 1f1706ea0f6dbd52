// The simulated sensor as a program: serves one bus of simulated sensors over Modbus TCP on
// 127.0.0.1 and/or Modbus RTU on a pseudo-terminal until interrupted.
#include "SensorSeed.h"
#include "SimulatedSensor.h"
#include "sensor/UnlockWord.h"
#include "transport/BootLoaderProtocol.h"

#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <pthread.h>
#include <thread>

namespace {

// Prints the options to standard error: fail prints it after its message, and --help or -h prints
// it on its own before exiting with status 0.
void usage() {
    std::fprintf(stderr,
                 "usage: brennomat-sensor-sim [--tcp PORT] [--pty] [--model MODELID]\n"
                 "                            [--address N]... [--baud RATE] [--no-target]\n"
                 "                            [--bootloader 2|3] [--no-reset-entry]\n"
                 "                            [--serial NUMBER]\n"
                 "  --tcp PORT     Modbus TCP on 127.0.0.1 (0: the system chooses the port)\n"
                 "  --pty          Modbus RTU on a pseudo-terminal pair\n"
                 "  --model ID     model ID of the sensors (default 1000)\n"
                 "  --serial N     serial number of the sensors, 0 to 4294967295 (default:\n"
                 "                 one made from the model ID)\n"
                 "  --address N    a sensor at address N, 1 to 247 (repeatable; default 1)\n"
                 "  --baud RATE    the sensors' line speed with real character timing on the\n"
                 "                 pseudo-terminal (9600, 19200, 38400, 57600 or 115200)\n"
                 "  --no-target    start without a target (unfiltered distance 0); SIGUSR1\n"
                 "                 switches the target off and on while serving\n"
                 "  --bootloader V the first sensor's boot loader version, 2 or 3 (default 3)\n"
                 "  --no-reset-entry  the sensor ignores the reset broadcast; its boot loader\n"
                 "                 then only starts at power-on\n"
                 "Lines on standard input: \"power off\" and \"power on\" switch the first\n"
                 "sensor's power (its boot loader signs on for a second after power-on).\n");
}

// Accepts a decimal integer only inside low .. high, both ends included; text that is not a
// number, or lies outside the range, gives nullopt. For example "70000" for --tcp or "0" for
// --address is refused.
std::optional<int> number(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv) {
    sim::SimOptions options;
    // The list starts empty, so repeated --address options replace the default sensor at 1 instead
    // of adding to it; a run without --address gets 1 back after the loop.
    options.addresses.clear();
    bool noTarget = false;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // Every refused argument ends the program with exit status 2, after the message and the usage
    // text.
    auto fail = [](const QString& message) {
        std::fprintf(stderr, "brennomat-sensor-sim: %s\n", message.toLocal8Bit().constData());
        usage();
        return 2;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as this option's value and moves i past it, so the loop does not
        // read the value as an option; at the end of the list it gives nullopt and i stays where
        // it was.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (a == "--pty") {
            options.pty = true;
        } else if (a == "--no-target") {
            noTarget = true;
        } else if (a == "--no-reset-entry") {
            options.bootLoaderResetEntry = false;
        } else if (a == "--bootloader") {
            const auto text = value();
            if (!text || (*text != "2" && *text != "3"))
                return fail("--bootloader needs 2 or 3");
            options.bootLoaderVersion = text->toInt();
        } else if (a == "--serial") {
            const auto text = value();
            bool ok = false;
            // A missing value leaves ok false. "4294967296" parses but is above 0xFFFFFFFF, so it
            // is refused before the cast to 32 bits could cut it.
            const qulonglong serial = text ? text->toULongLong(&ok) : 0;
            if (!ok || serial > 0xFFFFFFFFull)
                return fail("--serial needs a number from 0 to 4294967295");
            options.serialNumber = static_cast<uint32_t>(serial);
        } else if (a == "--tcp" || a == "--model" || a == "--address" || a == "--baud") {
            const auto text = value();
            if (!text)
                return fail(a + " needs a value");
            if (a == "--tcp") {
                const auto port = number(*text, 0, 65535);
                if (!port)
                    return fail("not a TCP port: " + *text);
                options.tcp = true;
                options.tcpPort = static_cast<uint16_t>(*port);
            } else if (a == "--model") {
                const auto id = number(*text, 0, 65535);
                // The ID must both fit 0 .. 65535 and be one that isKnownModelId accepts.
                if (!id || !sim::isKnownModelId(*id))
                    return fail("not a model ID of a known model: " + *text);
                options.modelId = static_cast<uint16_t>(*id);
            } else if (a == "--address") {
                const auto address = number(*text, 1, 247);
                if (!address)
                    return fail("not a network address from 1 to 247: " + *text);
                // A repeated address is refused, and so is a 33rd distinct one, since the check
                // runs before the append.
                if (options.addresses.contains(*address))
                    return fail("address given twice: " + *text);
                if (options.addresses.size() >= 32)
                    return fail("at most 32 sensors on one bus");
                options.addresses.append(*address);
            } else {
                // The range test only weeds out non-numbers; just the five listed rates pass. A
                // given rate also turns on character timing and the line speed check, so the
                // pseudo-terminal behaves like a real line at that speed.
                const auto rate = number(*text, 0, 1000000);
                if (!rate || (*rate != 9600 && *rate != 19200 && *rate != 38400 && *rate != 57600 &&
                              *rate != 115200))
                    return fail("not a baud rate of the sensors: " + *text);
                options.baudRate = *rate;
                options.characterTiming = true;
                options.lineSpeedCheck = true;
            }
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            return fail("unknown argument: " + a);
        }
    }
    // With no transport there would be nothing to serve.
    if (!options.tcp && !options.pty)
        return fail("choose --tcp PORT and/or --pty");
    if (options.addresses.isEmpty())
        options.addresses.append(1);

    // Signals are taken by sigwait below, never by the serving thread. A shell starts background
    // jobs with SIGINT ignored; an ignored signal never reaches sigwait.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // SIGUSR1 joins the set, so it toggles the target through sigwait instead of ending the
    // program by its default action.
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Bad settings only bring a warning; the program goes on serving.
    if (!UnlockWord::settingValid())
        std::fprintf(stderr,
                     "brennomat-sensor-sim: %s is not a 16-bit number; the default "
                     "unlock word is used\n",
                     UnlockWord::kEnvironmentVariable);
    if (!BootLoaderCrcMask::settingValid())
        std::fprintf(stderr, "brennomat-sensor-sim: %s\n", BootLoaderCrcMask::refusedMessage());

    sim::SimulatedSensor simulator(options);
    // Sets no-target on every sensor currently on the bus. It runs once before start and again at
    // each SIGUSR1.
    auto applyTarget = [&] {
        for (int address : simulator.addresses())
            simulator.setNoTarget(address, noTarget);
    };
    applyTarget();
    QString error;
    // A transport that fails to open exits with status 1, apart from the 2 used for bad arguments.
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "brennomat-sensor-sim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // Prints the port actually served, so with --tcp 0 this line tells the port the system chose.
    // The flush lets a reader on a pipe see these lines at once.
    if (options.tcp)
        std::printf("tcp 127.0.0.1:%u\n", static_cast<unsigned>(simulator.tcpPort()));
    if (options.pty)
        std::printf("pty %s\n", simulator.ptyPath().toLocal8Bit().constData());
    std::fflush(stdout);

    // Power switching by hand, so a user can walk the power-cycle path of a firmware update.
    std::thread console([&simulator] {
        char line[128];
        // Reads at most 127 characters a line. Because of simplified and toLower, "  Power   OFF"
        // matches; blank lines are ignored. The end of standard input ends only this thread, not
        // the program.
        while (std::fgets(line, sizeof line, stdin)) {
            const QString command = QString::fromLocal8Bit(line).simplified().toLower();
            if (command == "power off") {
                simulator.powerOff();
                std::printf("power off\n");
            } else if (command == "power on") {
                simulator.powerOn();
                std::printf("power on\n");
            } else if (!command.isEmpty()) {
                std::fprintf(stderr, "brennomat-sensor-sim: say \"power off\" or \"power on\"\n");
            }
            std::fflush(stdout);
        }
    });
    console.detach(); // it may sit in a read of standard input until the program ends

    int received = 0;
    // Each SIGUSR1 flips noTarget and applies it to all sensors. SIGINT, SIGTERM or a failing
    // sigwait leaves the loop.
    while (sigwait(&stopSignals, &received) == 0 && received == SIGUSR1) {
        noTarget = !noTarget;
        applyTarget();
    }
    simulator.stop();
    // The console thread may still sit in its read and use the simulator: end here, before
    // anything is destroyed under it.
    std::fflush(stdout);
    // _Exit runs no destructors or atexit handlers, so nothing the detached thread still uses is
    // torn down. It also flushes no stdio buffers, hence the flush above.
    std::_Exit(0);
}

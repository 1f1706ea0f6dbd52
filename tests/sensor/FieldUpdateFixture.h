#pragma once
// The firmware updater against a simulated sensor with its boot loader at the far end of the
// in-memory serial line, on virtual time: every fixed wait moves the manual clock. The port,
// the set-up's world (preferences, units) and the message boxes are the test's own.
#include "BootLoader.h"
#include "SerialLineSensor.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsFieldUpdate.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/BootLoaderProtocol.h"
#include "transport/MemoryComPort.h"
#include "transport/clsComPort.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class FieldUpdateFixture : public ::testing::Test {
public:
    static constexpr short kPort = 7;

    Clock::Manual clock;
    Wait::VirtualTime virtualTime{clock};
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder guard{&boxes};
    clsTollvaneINI prefs;
    clsUnits units;
    MemoryComPort line;
    clsComPort comPort;
    std::unique_ptr<sim::SerialLineSensor> sensor;
    std::unique_ptr<clsFieldUpdate> update;
    QTemporaryDir dir;

    void SetUp() override {
        modModelModule::resetUnknownModelReports();
        gPreferences = &prefs;
        gUnits = &units;
        comPort.SetBackend(&line);
        gComPort = &comPort;
        makeSensor(options());
        update = std::make_unique<clsFieldUpdate>();
    }
    void TearDown() override {
        comPort.SetBackend(nullptr);
        gComPort = nullptr;
        gUnits = nullptr;
        gPreferences = nullptr;
        modModelModule::resetUnknownModelReports();
    }

    // The sensor's options: model 3000 (index 2) at 38400 baud, a version 3 loader.
    static sim::SerialLineSensor::Options options() {
        sim::SerialLineSensor::Options o;
        o.modelId = 3000;
        o.baudRate = 38400;
        return o;
    }
    // A sensor of its own options in place of the one there (the loader's mask: the program's
    // unless given).
    void makeSensor(sim::SerialLineSensor::Options options, int crcMask = -1) {
        options.loader.crcMask = crcMask >= 0 ? crcMask : BootLoaderCrcMask::value();
        sensor = std::make_unique<sim::SerialLineSensor>(options);
        line.setPeer(sensor.get());
    }
    sim::BootLoader& loader() { return sensor->loader(); }

    // Host commands the loader heard: `command` the first byte, `block` (-1 any).
    int commands(char command, int block = -1) const {
        int n = 0;
        for (const auto& t : sensor->loader().traffic()) {
            if (!t.fromHost || t.bytes.isEmpty() || t.bytes[0] != command)
                continue;
            const int b = t.bytes.size() >= 3 ? static_cast<uint8_t>(t.bytes[1]) |
                                                    (static_cast<uint8_t>(t.bytes[2]) << 8)
                                              : -1;
            if (block < 0 || b == block)
                ++n;
        }
        return n;
    }
    bool endCommandSent() const {
        for (const auto& t : sensor->loader().traffic())
            if (t.fromHost && t.bytes == "c00")
                return true;
        return false;
    }

    // An image whose every block holds 64 different bytes, different from block to block.
    static FirmwareImage distinctImage(int seed = 1) {
        FirmwareImage image;
        for (int b = 0; b < FirmwareImage::kBlocks; ++b)
            for (int j = 0; j < FirmwareImage::kBlockBytes; ++j)
                image.block(b)[j] = static_cast<uint8_t>((j * 4 + b * 7 + seed) & 0xFF);
        return image;
    }
    // The image as a firmware file, CR LF after every line.
    static QByteArray fileText(const FirmwareImage& image) {
        QByteArray text;
        for (int b = 0; b < FirmwareImage::kBlocks; ++b)
            text += QByteArray(reinterpret_cast<const char*>(image.block(b)),
                               FirmwareImage::kBlockBytes)
                        .toHex()
                        .toUpper() +
                    "\r\n";
        return text;
    }
    // Writes the file and loads it into the updater.
    bool load(const FirmwareImage& image, const QString& name = QStringLiteral("fw.fwu")) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(fileText(image)) < 0)
            return false;
        f.close();
        return update->LoadHexFile(f.fileName());
    }

    // Runs `action` at every pass of the event loop (the loops' event processing) until it
    // returns true.
    std::unique_ptr<QTimer> whileRunning(std::function<bool()> action) {
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(0);
        QTimer* t = timer.get();
        QObject::connect(t, &QTimer::timeout, [t, action] {
            if (action())
                t->stop();
        });
        timer->start();
        return timer;
    }
};

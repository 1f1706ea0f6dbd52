#pragma once
// The world of the range test, the output test and the diagnostic dump: the global objects they
// use (preferences on a temporary file, units, limits, model names, the Sensor set-up read from
// the simulated sensor over TCP and marked connected), the fixed waits on virtual time, every
// message box recorded, and the sensor's request log.
#include "SensorRegisters.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modComboOption.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "support/SimBus.h"
#include "support/TestFolders.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QVector>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// One write as the sensor saw it: first register and the words.
struct Written {
    int start;
    QVector<uint16_t> values;
    bool operator==(const Written&) const = default;
};
inline void PrintTo(const Written& w, std::ostream* os) {
    *os << "{@" << w.start << " =";
    for (uint16_t v : w.values)
        *os << ' ' << v;
    *os << '}';
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class SensorTestsFixture : public ::testing::Test {
public:
    ScopedTestFolders folders;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder guard{&boxes};
    std::unique_ptr<clsTollvaneINI> prefs;
    std::unique_ptr<clsUnits> units;
    std::unique_ptr<clsParameterDB> limits;
    std::unique_ptr<clsSensor> sensorSetup;
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<Clock::Manual> clock;
    std::unique_ptr<Wait::VirtualTime> virtualTime;

    void SetUp() override {
        boxes.clear();
        prefs = std::make_unique<clsTollvaneINI>(folders.config() + "/prefs.ini");
        gPreferences = prefs.get();
        units = std::make_unique<clsUnits>();
        gUnits = units.get();
        limits = std::make_unique<clsParameterDB>();
        gParameterDB = limits.get();
        sensorSetup = std::make_unique<clsSensor>();
        gSensorSetup = sensorSetup.get();
        gModelNames = modComboOption::ParameterOptionList(99);
        gFormBackColor = 0x00D8E4EC;
    }

    void TearDown() override {
        virtualTime.reset();
        clock.reset();
        bus.reset();
        gSensorSetup = nullptr;
        gParameterDB = nullptr;
        gUnits = nullptr;
        gPreferences = nullptr;
        gModelNames.clear();
        gConnectionDescription.clear();
    }

    // The simulated sensor of the model over TCP, its set-up read into the Sensor set-up, which
    // is marked connected; the request log starts empty and the fixed waits run on virtual time.
    void connect(uint16_t modelId = 1000, short units = 0) {
        prefs->IntParameter(Pref::DistanceUnits, units);
        sim::SimOptions options;
        options.modelId = modelId;
        bus = std::make_unique<SimBus>(SimTransport::Tcp, options);
        QString error;
        ASSERT_TRUE(bus->start(&error)) << error.toStdString();
        ASSERT_TRUE(bus->open(1, 3000)); // seconds: a loaded machine still answers within
        ASSERT_TRUE(gSensorSetup->ReadSensor()) << gSensorSetup->ErrorString().toStdString();
        gSensorSetup->SensorConnected(true);
        sensor().clearRequestLog();
        clock = std::make_unique<Clock::Manual>();
        virtualTime = std::make_unique<Wait::VirtualTime>(*clock);
    }

    sim::SimulatedSensor& sensor() { return bus->sensor(); }

    // The writes the sensor received, in order; `first` limits them to one first register.
    std::vector<Written> writes(int first = -1) {
        std::vector<Written> out;
        for (const sim::RequestRecord& r : sensor().requestLog())
            if ((r.function == 16 || r.function == 6) && (first < 0 || r.startRegister == first))
                out.push_back({r.startRegister, r.values});
        return out;
    }
    // Reads of the live block the sensor received.
    int liveReads() {
        int n = 0;
        for (const sim::RequestRecord& r : sensor().requestLog())
            n += r.function == 3 && r.startRegister == 520 && r.count == 7;
        return n;
    }
    // A fault on every request touching one register (exception 4 by default).
    int fault(int reg, sim::Fault f = sim::Fault::exception(4), int times = -1) {
        sim::FaultRule rule;
        rule.firstRegister = rule.lastRegister = reg;
        rule.times = times;
        rule.fault = f;
        return sensor().addFault(rule);
    }

    // Runs `action` at every pass of the event loop until it returns true.
    static std::unique_ptr<QTimer> whileRunning(std::function<bool()> action) {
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

    template <typename W> static W* child(QWidget* window, const QString& name) {
        return window->findChild<W*>(name);
    }
    static bool shown(QWidget* window, const QString& name) {
        auto* w = window->findChild<QWidget*>(name);
        return w && w->isVisibleTo(window);
    }
    static void click(QWidget* window, const QString& name) {
        if (auto* b = child<QAbstractButton>(window, name))
            b->click();
    }
    // Shows the window and waits until it is the active one.
    static void showActive(QWidget* window) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    std::vector<QString> plainTexts() const {
        std::vector<QString> out;
        for (const auto& r : boxes.requests)
            out.push_back(r.text);
        return out;
    }
};

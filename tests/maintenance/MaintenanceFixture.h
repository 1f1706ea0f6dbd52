#pragma once
// The world of the firmware update wizard and the loopback test: the global objects they use
// (preferences on a temporary file, units, time-outs, Modbus object, Sensor set-up, raw port,
// updater, model names), the raw port's traffic on the in-memory line on virtual time, a COM
// number the connection dialog's survey finds (a pty pair), and every message box recorded.
#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsFieldUpdate.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modComboOption.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "support/ModalDriver.h"
#include "support/PtyPair.h"
#include "transport/MemoryComPort.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class MaintenanceFixture : public ::testing::Test {
public:
    static constexpr short kPort = 43;

    Clock::Manual clock;
    Wait::VirtualTime virtualTime{clock};
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder guard{&boxes};
    QTemporaryDir dir;
    PtyPair pty;
    MemoryComPort line;
    std::unique_ptr<clsTollvaneINI> prefs;
    std::unique_ptr<clsUnits> units;
    std::unique_ptr<clsTimeouts> timeouts;
    std::unique_ptr<clsModbus> modbus;
    std::unique_ptr<clsSensor> sensorSetup;
    std::unique_ptr<clsComPort> comPort;
    std::unique_ptr<clsFieldUpdate> fieldUpdate;

    void SetUp() override {
        modModelModule::resetUnknownModelReports();
        prefs = std::make_unique<clsTollvaneINI>(dir.filePath("prefs.ini"));
        gPreferences = prefs.get();
        units = std::make_unique<clsUnits>();
        gUnits = units.get();
        timeouts = std::make_unique<clsTimeouts>();
        gTimeouts = timeouts.get();
        modbus = std::make_unique<clsModbus>();
        gModbus = modbus.get();
        sensorSetup = std::make_unique<clsSensor>();
        gSensorSetup = sensorSetup.get();
        comPort = std::make_unique<clsComPort>();
        comPort->SetBackend(&line);
        gComPort = comPort.get();
        fieldUpdate = std::make_unique<clsFieldUpdate>();
        gFieldUpdate = fieldUpdate.get();
        gModelNames = modComboOption::ParameterOptionList(99);
        gFormBackColor = 0x00D8E4EC;
        // The connection dialog's survey finds the port; the traffic goes to the line.
        ASSERT_TRUE(pty.isOpen());
        ComPortMap::instance().addEntry(kPort, pty.slavePath());
        prefs->IntParameter(Pref::CommunicationsCommPort, kPort);
        ASSERT_TRUE(QDir().mkpath(updates()));
        prefs->StrParameter(Pref::PathsUpdateFolder, updates());
    }

    void TearDown() override {
        ComPortMap::instance().removeEntry(kPort);
        comPort->SetBackend(nullptr);
        gFieldUpdate = nullptr;
        gComPort = nullptr;
        gSensorSetup = nullptr;
        gModbus = nullptr;
        gTimeouts = nullptr;
        gUnits = nullptr;
        gPreferences = nullptr;
        gModelNames.clear();
        modModelModule::resetUnknownModelReports();
    }

    QString updates() const { return dir.filePath("updates"); }

    int lineEvents(MemoryComPort::Event::Kind kind) const {
        int n = 0;
        for (const auto& e : line.events())
            n += e.kind == kind;
        return n;
    }
    // The baud rates the line was opened at, in order.
    QList<int> openedRates() const {
        QList<int> rates;
        for (const auto& e : line.events())
            if (e.kind == MemoryComPort::Event::Kind::Open)
                rates << e.baudRate;
        return rates;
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

    template <typename W> static W* child(QWidget* window, const char* name) {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    static bool shown(QWidget* window, const char* name) {
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(window);
    }
    static QString text(QWidget* window, const char* name) {
        auto* l = child<QLabel>(window, name);
        return l ? l->text() : QString();
    }
    static void click(QWidget* window, const char* name) {
        if (auto* b = child<QAbstractButton>(window, name))
            b->click();
    }
};

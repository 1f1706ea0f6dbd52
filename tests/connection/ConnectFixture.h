#pragma once
// The connection dialog's world: the global objects it uses (preferences on a temporary file,
// time-outs, raw port, Modbus object, Sensor set-up, units, model names) and the simulated
// sensor on a pty pair mapped to a COM number and on TCP loopback. Message boxes are recorded.
#include "SimulatedSensor.h"
#include "connection/frmConnectSensor.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modComboOption.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/ModbusMaster.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// One recorded box, for comparing against what a case expects.
struct Box {
    MessageService::BoxKind kind;
    short type;
    QString caption;
    QString text;
    bool operator==(const Box&) const = default;
};
inline void PrintTo(const Box& b, std::ostream* os) {
    *os << "{" << int(b.kind) << ", type " << b.type << ", \"" << b.caption.toStdString()
        << "\", \"" << b.text.toStdString() << "\"}";
}

class ConnectFixture : public ::testing::Test {
public:
    // COM numbers of our own, clear of the system's ports.
    static constexpr short kSimPort = 41;
    static constexpr short kSilentPort = 42;

    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder guard{&boxes};
    QTemporaryDir dir;
    std::unique_ptr<clsTollvaneINI> prefs;
    std::unique_ptr<clsUnits> units;
    std::unique_ptr<clsTimeouts> timeouts;
    std::unique_ptr<clsComPort> comPort;
    std::unique_ptr<clsModbus> modbus;
    std::unique_ptr<clsSensor> sensorSetup;
    std::unique_ptr<sim::SimulatedSensor> sim;

    void SetUp() override {
        prefs = std::make_unique<clsTollvaneINI>(dir.filePath("prefs.ini"));
        gPreferences = prefs.get();
        units = std::make_unique<clsUnits>();
        gUnits = units.get();
        timeouts = std::make_unique<clsTimeouts>();
        gTimeouts = timeouts.get();
        comPort = std::make_unique<clsComPort>();
        gComPort = comPort.get();
        modbus = std::make_unique<clsModbus>();
        gModbus = modbus.get();
        sensorSetup = std::make_unique<clsSensor>();
        gSensorSetup = sensorSetup.get();
        gModelNames = modComboOption::ParameterOptionList(99);
        gConnectionDescription.clear();

        startSimulator();
        prefs->IntParameter(Pref::CommunicationsCommPort, kSimPort);
        prefs->IntParameter(Pref::CommunicationsBaudrate, 0);
        prefs->IntParameter(Pref::CommunicationsNetAddress, 1);
        prefs->StrParameter(Pref::CommunicationsIPAddress, QStringLiteral("127.0.0.1"));
        prefs->IntParameter(Pref::CommunicationsIPPort, short(sim->tcpPort()));
        useIP(false);
    }

    void TearDown() override {
        if (modbus)
            modbus->CloseBus();
        sim.reset();
        ComPortMap::instance().removeEntry(kSimPort);
        ComPortMap::instance().removeEntry(kSilentPort);
        gSensorSetup = nullptr;
        gModbus = nullptr;
        gComPort = nullptr;
        gTimeouts = nullptr;
        gUnits = nullptr;
        gPreferences = nullptr;
        gModelNames.clear();
        gConnectionDescription.clear();
    }

    // The simulator on a pty pair and on a TCP port the IP entry can hold (at most 9999).
    void startSimulator(sim::SimOptions base = {}) {
        for (uint16_t port = 5200; port < 9999 && !sim; port += 37) {
            sim::SimOptions options = base;
            options.tcp = true;
            options.tcpPort = port;
            options.pty = true;
            auto candidate = std::make_unique<sim::SimulatedSensor>(options);
            if (candidate->start())
                sim = std::move(candidate);
        }
        ASSERT_TRUE(sim) << "no TCP port free for the simulator";
        ComPortMap::instance().addEntry(kSimPort, sim->ptyPath());
    }

    // The transport the dialog starts with; the time-outs follow, as the main window sets them.
    void useIP(bool on) {
        prefs->BoolParameter(Pref::CommunicationsUseIP, on);
        timeouts->SetTimeouts();
    }

    // Every time-out `ms` (the Bluetooth settings, which also drop the pause after opening a
    // serial port), so that addresses nobody answers cost little.
    void useShortTimeouts(short ms) {
        prefs->BoolParameter(Pref::CommunicationsUseBluetooth, true);
        prefs->IntParameter(Pref::CommunicationsBluetoothTimeout, ms);
        prefs->IntParameter(Pref::CommunicationsBluetoothOpenDelay, 0);
        prefs->IntParameter(Pref::CommunicationsBluetoothCloseDelay, 0);
        timeouts->SetTimeouts();
    }

    std::vector<Box> recorded() const {
        std::vector<Box> out;
        for (const auto& r : boxes.requests)
            out.push_back({r.kind, r.boxType, r.caption, r.text});
        return out;
    }

    static QPushButton* button(QWidget& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QWidget* child(QWidget& w, const char* name) {
        return w.findChild<QWidget*>(QString::fromLatin1(name));
    }
    static bool shown(QWidget& w, const char* name) {
        QWidget* c = child(w, name);
        return c && c->isVisibleTo(&w);
    }

    // True once the live block has been read `count` times since the log was cleared.
    bool liveReadsSeen(int count, int timeoutMs = 10000) {
        return Wait::until(
            [&] {
                int n = 0;
                for (const auto& r : sim->requestLog())
                    if (r.function == 3 && r.startRegister == 520 && r.count == 8)
                        ++n;
                return n >= count;
            },
            timeoutMs);
    }

    sim::SimulatedSensor* sim_() { return sim.get(); }

    // Every request touching registers first..last gets an exception reply.
    int failRegisters(int first, int last) {
        sim::FaultRule rule;
        rule.firstRegister = first;
        rule.lastRegister = last;
        rule.fault = sim::Fault::exception(2);
        return sim->addFault(rule);
    }

    int requestsTo(int reg) const {
        int n = 0;
        for (const auto& r : sim->requestLog())
            if (r.startRegister == reg)
                ++n;
        return n;
    }
};

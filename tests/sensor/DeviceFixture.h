#pragma once
// A set-up against the simulated sensor at address 1, over TCP or a pty pair, with its own
// preferences and units in the global pointers.
#include "SensorFixture.h"
#include "SensorRegisters.h"
#include "support/SimBus.h"
#include "transport/clsModbus.h"

#include <QVector>
#include <memory>
#include <vector>

// One request as the sensor saw it: function, first register, count, words written.
struct Wire {
    int function;
    int start;
    int count;
    QVector<uint16_t> values;
    bool operator==(const Wire&) const = default;
};
inline void PrintTo(const Wire& w, std::ostream* os) {
    *os << "{fn " << w.function << " @" << w.start << " x" << w.count;
    if (!w.values.isEmpty()) {
        *os << " =";
        for (uint16_t v : w.values)
            *os << ' ' << v;
    }
    *os << '}';
}

class DeviceFixture : public SensorFixture, public ::testing::WithParamInterface<SimTransport> {
public:
    // A reply on a loaded machine (other tests, sanitizers) comes well within it; the one test
    // of a silent sensor pays it once.
    static constexpr short kTimeoutMs = 3000;

    std::unique_ptr<SimBus> bus;
    clsSensor setup;

    void SetUp() override {
        SensorFixture::SetUp();
        bus = std::make_unique<SimBus>(GetParam(), options());
        QString error;
        ASSERT_TRUE(bus->start(&error)) << error.toStdString();
        ASSERT_TRUE(bus->open(1, kTimeoutMs));
        sensor().clearRequestLog();
    }
    void TearDown() override {
        bus.reset();
        SensorFixture::TearDown();
    }
    virtual sim::SimOptions options() const { return {}; }

    sim::SimulatedSensor& sensor() { return bus->sensor(); }

    std::vector<Wire> wire() {
        std::vector<Wire> out;
        for (const sim::RequestRecord& r : sensor().requestLog())
            out.push_back({r.function, r.startRegister, r.count, r.values});
        return out;
    }
    // Faults every request touching registers first..last with an exception.
    int failRegisters(int first, int last, int exception = 2) {
        sim::FaultRule rule;
        rule.firstRegister = first;
        rule.lastRegister = last;
        rule.fault = sim::Fault::exception(exception);
        return sensor().addFault(rule);
    }
    int silenceRegisters(int first, int last) {
        sim::FaultRule rule;
        rule.firstRegister = first;
        rule.lastRegister = last;
        rule.fault = sim::Fault::noReply();
        return sensor().addFault(rule);
    }
};

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline std::string transportName(const ::testing::TestParamInfo<SimTransport>& info) {
    return info.param == SimTransport::Tcp ? "Tcp" : "Pty";
}

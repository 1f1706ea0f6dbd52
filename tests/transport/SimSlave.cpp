/*
 * Wraps a SimulatedSensor as the transport tests' slave and maps its fault rules and request log
 * onto a register-range interface. The constructor sets up the endpoint, starts the sensor and
 * waits for the sensor's first measurement. ok() is true only if both the start and the wait
 * succeeded.
 */
#include "SimSlave.h"

#include "platform/Wait.h"

#include <chrono>

SimSlave::SimSlave(Transport transport, int baudRate, bool characterTiming) {
    sim::SimOptions options;
    options.tcp = transport == Transport::Tcp;
    options.pty = transport == Transport::Rtu;
    options.baudRate = baudRate;
    options.characterTiming = characterTiming;
    options.livePeriodMs = 100000000; // one measurement at the start, then none
    sensor_ = std::make_unique<sim::SimulatedSensor>(options);
    // This pre-start value of register 521 is the baseline: ok_ needs the start-up measurement to
    // change it within Wait::until's limit of 20000.
    const uint16_t created = sensor_->registerValue(1, 521);
    ok_ = sensor_->start();
    // The sensor's thread measures once when it starts; after that the live block holds.
    ok_ = ok_ && Wait::until([&] { return sensor_->registerValue(1, 521) != created; }, 20000);
}

void SimSlave::setException(int first, int count, int code) {
    sim::FaultRule rule;
    rule.firstRegister = first;
    // lastRegister is inclusive: first 100 with count 10 gives 100..109.
    rule.lastRegister = first + count - 1;
    rule.fault = sim::Fault::exception(code);
    sensor_->addFault(rule);
}

void SimSlave::setSilent(int first, int count) {
    sim::FaultRule rule;
    rule.firstRegister = first;
    rule.lastRegister = first + count - 1;
    rule.fault = sim::Fault::noReply();
    sensor_->addFault(rule);
}

void SimSlave::setDelayMs(int ms) {
    sim::FaultRule rule;
    // Only the fault is set; the rule's register range is left as constructed.
    rule.fault = sim::Fault::delay(ms);
    sensor_->addFault(rule);
}

std::vector<SimSlave::Logged> SimSlave::log() const {
    using namespace std::chrono;
    std::vector<Logged> out;
    for (const sim::RequestRecord& r : sensor_->requestLog()) {
        // Times become microseconds since the steady clock's epoch. An unanswered request gets
        // repliedUs 0, which the tests' serialised() skips.
        const int64_t arrived = duration_cast<microseconds>(r.time.time_since_epoch()).count();
        const int64_t replied =
            r.replied ? duration_cast<microseconds>(r.replyTime.time_since_epoch()).count() : 0;
        out.push_back(
            {r.address, r.function, r.startRegister, r.count, r.values, arrived, replied});
    }
    return out;
}

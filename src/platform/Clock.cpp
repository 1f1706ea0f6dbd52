#include "platform/Clock.h"

#include <chrono>
#include <optional>

namespace Clock {

namespace {
Source gSource = nullptr;
int64_t gManualNow = 0;
int64_t manualNow() {
    return gManualNow;
}
std::optional<QDateTime> gFixedLocal;
} // namespace

int64_t nowMs() {
    if (gSource)
        return gSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void setSource(Source source) {
    gSource = source;
}

Manual::Manual() {
    gManualNow = 0;
    setSource(&manualNow);
}
Manual::~Manual() {
    setSource(nullptr);
}
void Manual::advance(int64_t ms) {
    gManualNow += ms;
}
void Manual::set(int64_t ms) {
    gManualNow = ms;
}

QDateTime localNow() {
    return gFixedLocal ? *gFixedLocal : QDateTime::currentDateTime();
}

FixedLocalTime::FixedLocalTime(const QDateTime& when) {
    gFixedLocal = when;
}
FixedLocalTime::~FixedLocalTime() {
    gFixedLocal.reset();
}

} // namespace Clock

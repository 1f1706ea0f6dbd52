/*
 * Answers nowMs and nowUs from the steady clock unless a source function is installed. A Manual
 * guard installs manualNowMs over one shared microsecond counter, and nowUs recognises that source
 * so it can return the microseconds whole. localNow gives the fixed time while a FixedLocalTime
 * lives.
 */
#include "platform/Clock.h"

#include <chrono>
#include <optional>

namespace Clock {

namespace {
Source gSource = nullptr;
int64_t gManualNowUs = 0;
// Division is floored: -1500 us gives -((999 + 1500) / 1000) = -2, where plain division would give
// -1.
int64_t manualNowMs() {
    // Whole milliseconds passed, also before zero.
    return gManualNowUs >= 0 ? gManualNowUs / 1000 : -((999 - gManualNowUs) / 1000);
}
std::optional<QDateTime> gFixedLocal;
} // namespace

int64_t nowMs() {
    if (gSource)
        return gSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t nowUs() {
    // Under the manual clock the microseconds are read directly; going through gSource() * 1000
    // would drop the part below a millisecond.
    if (gSource == &manualNowMs)
        return gManualNowUs;
    if (gSource)
        return gSource() * 1000;
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void setSource(Source source) {
    gSource = source;
}

Manual::Manual() {
    // Each guard starts its clock at zero.
    gManualNowUs = 0;
    setSource(&manualNowMs);
}
Manual::~Manual() {
    setSource(nullptr);
}
void Manual::advance(int64_t ms) {
    gManualNowUs += ms * 1000;
}
void Manual::set(int64_t ms) {
    gManualNowUs = ms * 1000;
}
void Manual::advanceUs(int64_t us) {
    gManualNowUs += us;
}
void Manual::setUs(int64_t us) {
    gManualNowUs = us;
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

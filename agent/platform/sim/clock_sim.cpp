#include <ctime>

#include "platform/clock.h"
#include "sim_state.h"

namespace idlewick::platform {

namespace {
// The counter does not start at zero on a real machine either.
constexpr int64_t kCounterOrigin = 987'654'321;

// The wall time the test set, in seconds since 1970. The simulated desktop's time zone is UTC,
// without daylight saving.
std::time_t SetWallSeconds(const sim::State& s) {
    std::tm t = {};
    t.tm_year = s.localTime.year - 1900;
    t.tm_mon = s.localTime.month - 1;
    t.tm_mday = s.localTime.day;
    t.tm_hour = s.localTime.hour;
    t.tm_min = s.localTime.minute;
    t.tm_sec = s.localTime.second;
    return timegm(&t);
}

}  // namespace

// The wall clock moves with the virtual clock from the time the test set.
LocalTime LocalTimeNow() {
    const sim::State& s = sim::TheState();
    const std::time_t seconds = SetWallSeconds(s) + (s.nowMs - s.localTimeSetMs) / 1000;
    std::tm now = {};
    gmtime_r(&seconds, &now);
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec};
}

int64_t UtcNowMs() {
    const sim::State& s = sim::TheState();
    return static_cast<int64_t>(SetWallSeconds(s)) * 1000 + (s.nowMs - s.localTimeSetMs);
}

int64_t PerformanceFrequency() { return sim::TheState().performanceFrequency; }

int64_t PerformanceCounter() {
    const sim::State& s = sim::TheState();
    return kCounterOrigin + s.nowMs * s.performanceFrequency / 1000;
}

int64_t SystemTickCountMs() { return 5'000 + sim::TheState().nowMs; }

void SleepMs(uint32_t ms) {
    sim::Record("SleepMs", std::to_wstring(ms));
    sim::TheState().nowMs += ms;
}

}  // namespace idlewick::platform

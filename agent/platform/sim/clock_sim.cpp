#include "platform/clock.h"
#include "sim_state.h"

namespace idlewick::platform {

namespace {
// The counter does not start at zero on a real machine either.
constexpr int64_t kCounterOrigin = 987'654'321;
}  // namespace

LocalTime LocalTimeNow() { return sim::TheState().localTime; }

int64_t PerformanceFrequency() { return sim::TheState().performanceFrequency; }

int64_t PerformanceCounter() {
    const sim::State& s = sim::TheState();
    return kCounterOrigin + s.nowMs * s.performanceFrequency / 1000;
}

int64_t SystemTickCountMs() { return 5'000 + sim::TheState().nowMs; }

}  // namespace idlewick::platform

#include "millisecond_clock.h"

#include "platform/clock.h"

namespace idlewick {

namespace {

// Set once by the start-up, before any worker that reads the clock starts; only read afterwards.
int64_t frequency = 0;  // counts per second; 0 when the system has no counter
int64_t origin = 0;

int64_t RawReading() {
    return frequency != 0 ? platform::PerformanceCounter() : platform::SystemTickCountMs();
}

}  // namespace

void StartMillisecondClock() {
    frequency = platform::PerformanceFrequency();
    origin = RawReading();
}

int64_t MillisecondClock() {
    const int64_t elapsed = RawReading() - origin;
    if (frequency == 0) return elapsed;
    return static_cast<int64_t>(static_cast<double>(elapsed) /
                                (static_cast<double>(frequency) / 1000.0));
}

}  // namespace idlewick

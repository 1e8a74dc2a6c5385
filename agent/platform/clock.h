// Time as the agent needs it: a high-resolution counter for durations and the local wall time
// for log stamps.
#pragma once

#include <cstdint>

namespace idlewick::platform {

struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

LocalTime LocalTimeNow();
// The wall clock in milliseconds since 1970-01-01 00:00 UTC, for file times.
int64_t UtcNowMs();

// Counts per second of the high-resolution counter; 0 when the system has none.
int64_t PerformanceFrequency();
int64_t PerformanceCounter();
// Milliseconds since the system started; the fallback when there is no counter.
int64_t SystemTickCountMs();

// Suspends the calling thread.
void SleepMs(uint32_t ms);

}  // namespace idlewick::platform

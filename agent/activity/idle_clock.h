// The time of the last counted input.
#pragma once

#include <cstdint>

namespace idlewick {

// The millisecond clock at the last reset. Main thread only.
extern int64_t IdleClock;

// Closes the idle warning, restarts the idle time and returns the scheduler to its first level.
void ResetIdleClock();

}  // namespace idlewick

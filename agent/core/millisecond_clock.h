// The agent's monotonic millisecond clock. It counts from its first reading; only differences
// between readings mean anything.
#pragma once

#include <cstdint>

namespace idlewick {

// Takes the first reading, which fixes the zero point. Called once by the start-up before any
// worker thread starts; readings before it count from the system's own zero.
void StartMillisecondClock();
int64_t MillisecondClock();

}  // namespace idlewick

// The agent's monotonic millisecond clock. It counts from its first reading; only differences
// between readings mean anything.
#pragma once

#include <cstdint>

namespace idlewick {

// Takes the first reading, which fixes the zero point.
void StartMillisecondClock();
int64_t MillisecondClock();

}  // namespace idlewick

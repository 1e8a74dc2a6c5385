// The time of the last counted input.
#pragma once

namespace idlewick {

// Closes the idle warning, restarts the idle time and returns the scheduler to its first level.
void ResetIdleClock();

}  // namespace idlewick

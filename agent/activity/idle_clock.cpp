#include "idle_clock.h"

namespace idlewick {

void ResetIdleClock() {}

}  // namespace idlewick

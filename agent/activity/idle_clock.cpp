/*
 * Keeps each reset of the idle time in one place: the warning closes, the clock restarts, and the
 * scheduler's level and pending operation clear.
 */
#include "idle_clock.h"

#include "actions/idle_scheduler.h"
#include "actions/idle_warning.h"
#include "core/agent_state.h"
#include "core/millisecond_clock.h"

namespace idlewick {

int64_t IdleClock = 0;

void ResetIdleClock() {
    CloseIdleWarning();
    IdleClock = MillisecondClock();
    CurrentLevel = 0;
    PendingOperation = operation::None;
}

}  // namespace idlewick

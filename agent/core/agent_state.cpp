/*
 * Defines the cross-module flags and operation codes at their process-start values, which
 * ResetAgentState restores.
 */
#include "agent_state.h"

namespace idlewick {

std::atomic<int> QuitRequested{0};
std::atomic<int> LogoffTasksBusy{0};
std::atomic<int> CleanupBusy{0};
std::atomic<int> UserEventLogBusy{0};

int StartedOperation = operation::None;
int PendingOperation = operation::None;
bool LogWindowEnabled = false;

// Every field here must match its initializer above, atomics included.
void ResetAgentState() {
    QuitRequested = 0;
    LogoffTasksBusy = 0;
    CleanupBusy = 0;
    UserEventLogBusy = 0;
    StartedOperation = operation::None;
    PendingOperation = operation::None;
    LogWindowEnabled = false;
}

}  // namespace idlewick

// The logoff-tasks thread: while the session ends it asks the user's windows to close, then
// cleans the profile when Cleanup is on.
#pragma once

#include <cstdint>

namespace idlewick {

// Starts the thread with its argument (always 0, passed on to the cleanup). The thread counts
// in LogoffTasksBusy from before it starts until its work is done.
void StartLogoffTasks(intptr_t argument);

}  // namespace idlewick

#include "logoff_tasks.h"

#include "actions/program_ending.h"
#include "cleanup/profile_cleanup.h"
#include "config/settings.h"
#include "core/agent_state.h"
#include "core/worker_threads.h"

namespace idlewick {

namespace {

// Windows close before the cleanup, so browsers have been asked to close before their caches
// go.
void LogoffTasks(intptr_t argument, bool cleanup) {
    CloseTopLevelWindows();
    if (cleanup) {
        RaiseBusy(CleanupBusy);
        CleanProfile(static_cast<int>(argument));
        LowerBusy(CleanupBusy);
    }
}

}  // namespace

void StartLogoffTasks(intptr_t argument) {
    // The thread gets the setting it needs as it is now: a settings reload on the main thread
    // must not change it under the worker's feet.
    const bool cleanup = Settings.Cleanup != 0;
    StartCountedWorker(LogoffTasksBusy, [argument, cleanup] { LogoffTasks(argument, cleanup); });
}

}  // namespace idlewick

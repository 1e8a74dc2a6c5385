#include "logoff_tasks.h"

#include "actions/program_ending.h"
#include "cleanup/profile_cleanup.h"
#include "config/settings.h"
#include "core/agent_state.h"
#include "core/worker_threads.h"
#include "platform/process.h"

namespace idlewick {

namespace {

// How long the cleanup waits for the browsers it asked to close. A browser still writing its
// cache must not have it deleted underneath; one that does not end in this time (it asks the
// user something) must not hold the end of the session back much longer.
constexpr uint32_t kBrowserEndWaitMs = 5000;

// Windows close before the cleanup, so browsers have been asked to close before their caches
// go.
void LogoffTasks(intptr_t argument, bool cleanup) {
    const std::vector<uint32_t> browsers = CloseTopLevelWindows();
    if (cleanup) {
        if (!browsers.empty()) platform::WaitForProcessesToEnd(browsers, kBrowserEndWaitMs);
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

#include "agent_lifecycle.h"

#include <string>

#include "actions/session_operations.h"
#include "activity/idle_clock.h"
#include "activity/input_hooks.h"
#include "config/browser_values.h"
#include "config/settings.h"
#include "config/user_folders.h"
#include "core/agent_state.h"
#include "core/command_line.h"
#include "core/evaluation_tick.h"
#include "core/event_log.h"
#include "core/log_window.h"
#include "core/millisecond_clock.h"
#include "core/product.h"
#include "core/session_events.h"
#include "core/session_log.h"
#include "core/watchdog_task.h"
#include "core/worker_threads.h"
#include "messages/notification.h"
#include "messages/rest_break.h"
#include "platform/display.h"
#include "platform/event_window.h"
#include "platform/message_window.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "sessions/session_limit.h"
#include "ui/display.h"

namespace idlewick {

namespace {

constexpr uint32_t kTimerPeriodMs = 1000;
// The loop sleeps until something happens: a window message, the timer, a hook call, or a
// worker lowering its busy counter, which wakes it. QuitRequested is only ever raised by the
// loop's own dispatching, so nothing needs polling; the limit guards against a lost wake.
constexpr uint32_t kLongestWaitMs = 1000;
// Covers the watchdog task refresh, the longest worker that is not counted.
constexpr uint32_t kWorkerExitWaitMs = 12000;
// The highest application level: the system asks the agent to end before ordinary programs.
constexpr uint32_t kShutdownPriority = 0x3FF;

bool WorkersIdle() { return CleanupBusy == 0 && LogoffTasksBusy == 0 && UserEventLogBusy == 0; }

void RunMainLoop() {
    bool leaveMainLoop = false;
    while (!leaveMainLoop) {
        platform::WaitAndDispatch(kLongestWaitMs);
        RunMainThreadReplies();
        if (QuitRequested != 0 && WorkersIdle()) leaveMainLoop = true;
    }
}

void RepeatEndForced() {
    const ForcedEnd end = ForcedEndFor(StartedOperation);
    PendingOperation = end.pendingOperation;
    switch (end.kind) {
        case ForcedEnd::Kind::Logoff: ExitWindowsLogoff(true); break;
        case ForcedEnd::Kind::Restart: InitiateSystemShutdown(true, true); break;
        case ForcedEnd::Kind::PowerOff: InitiateSystemShutdown(false, true); break;
    }
}

void ExitAgent() {
    platform::StopEventTimer();
    platform::UnregisterSessionNotifications();
    RemoveInputHooks();
    platform::SetEventHandler(nullptr);
    // Only an end of the session is repeated: when Restart Manager closes the agent alone, no
    // end was started and the session goes on.
    if (Settings.ForceQuit != 0 && StartedOperation != operation::None) RepeatEndForced();
    UnblockShutdown();
    CloseLogWindow();
    // Before the statics that the windows' procedures use go, and before their fonts.
    platform::DestroyMessageWindows();
    platform::DestroyEventWindow();
    ReleaseFonts();
}

void RefreshWatchdogTaskWorker(intptr_t) { RefreshWatchdogTask(); }

// Once workers run, every way out waits for them (with a limit), so that the runtime's static
// destructors never run under a worker that still uses what they destroy.
class WorkerJoin {
public:
    WorkerJoin() = default;
    WorkerJoin(const WorkerJoin&) = delete;
    WorkerJoin& operator=(const WorkerJoin&) = delete;
    ~WorkerJoin() { platform::WaitForWorkerThreads(kWorkerExitWaitMs); }
};

}  // namespace

ForcedEnd ForcedEndFor(int startedOperation) {
    switch (startedOperation) {
        case operation::Restart: return {operation::ForcedRestart, ForcedEnd::Kind::Restart};
        case operation::Shutdown: return {operation::ForcedShutdown, ForcedEnd::Kind::PowerOff};
        default: return {operation::ForcedLogoff, ForcedEnd::Kind::Logoff};
    }
}

int RunAgent() {
    StartedOperation = operation::None;
    PrepareDisplay();
    if (platform::ClaimInstanceMutex(L"Idlewick") == platform::InstanceClaim::AlreadyRunning) {
        return 0;
    }
    // The refresh waits for its delete before its create; the start-up does not wait for it.
    const WorkerJoin joinWorkers;
    platform::StartWorkerThread(RefreshWatchdogTaskWorker, 0);
    platform::SetWorkingFolder(ProgramFolder());

    const CommandLineOptions options = ParseCommandLine(platform::CommandLineParameters());
    if (options.showAbout) {
        platform::ShowMessageBox(kAboutTitle, kAboutCredit);
        return 0;
    }
    // An installer that replaces the program closes the agent through Restart Manager, which
    // then starts it again as it was started.
    platform::RegisterRestartAfterUpdate(options.logWindow ? L"/log" : L"");
    LogWindowEnabled = options.logWindow;
    if (LogWindowEnabled) OpenLogWindow();

    LogLine(L"// Idlewick started //");
    StartMillisecondClock();
    LoadSettings();
    ReportAgentEvent(agent_event::Started, StartedEventText(platform::ProgramFileVersion(),
                                                            8 * sizeof(void*), SettingsSources));

    platform::CreateEventWindow(L"Idlewick");
    platform::SetEventHandler(HandleEventWindowMessage);
    platform::StartEventTimer(kTimerPeriodMs, EvaluationTick);
    platform::SetShutdownPriority(kShutdownPriority, 0);
    platform::RegisterSessionNotifications();
    InstallInputHooks();
    StartWorkingPeriod();
    WriteBrowserValues();
    CheckNotificationFile();
    CheckSessions();
    ResetIdleClock();

    RunMainLoop();
    ExitAgent();
    return 0;
}

}  // namespace idlewick

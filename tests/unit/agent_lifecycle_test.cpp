/*
 * Runs the whole agent through RunAgent inside the simulated desktop of SimTest and checks the
 * order of the seam calls it makes from start-up to exit. Each test queues actions at simulated
 * milliseconds with sim::At, most often raising QuitRequested to end the main loop. It then reads
 * back the recorded calls and their details, filtered to the steps of interest by CallNamesAmong.
 * The agent's state lives in globals such as QuitRequested, the busy flags, Settings and
 * PendingOperation, which tests set directly; a second run within one test first calls sim::Reset
 * and ResetAgentState. Smaller tests cover the choice of forced end, counted workers and the
 * millisecond clock.
 */
#include <set>
#include <tuple>

#include "core/agent_lifecycle.h"
#include "core/millisecond_clock.h"
#include "core/product.h"
#include "core/worker_threads.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

using AgentLifecycle = SimTest;

// The seam calls that mark the start-up and exit steps, in the order they were made.
std::vector<std::string> StepCalls() {
    // Only these names pass the filter, so other recorded calls, such as file reads, do not
    // disturb the expected lists. CallNamesAmong keeps the recorded order, and a step left out of
    // the set is not checked at all.
    static const std::set<std::string> steps = {"DeclareProcessDpiAware",
                                                "SetDefaultControlFont",
                                                "ClaimInstanceMutex",
                                                "StartWorkerThread",
                                                "StartHiddenProcess",
                                                "SetWorkingFolder",
                                                "RegisterRestartAfterUpdate",
                                                "CreateLogWindow",
                                                "AppendToFile",
                                                "ReportToEventLog",
                                                "CreateEventWindow",
                                                "SetEventHandler",
                                                "StartEventTimer",
                                                "SetShutdownPriority",
                                                "RegisterSessionNotifications",
                                                "InstallKeyboardHook",
                                                "InstallMouseHook",
                                                "ShowMessageBox",
                                                "StopEventTimer",
                                                "UnregisterSessionNotifications",
                                                "RemoveKeyboardHook",
                                                "RemoveMouseHook",
                                                "ClearShutdownBlockReason",
                                                "DestroyLogWindow",
                                                "DestroyEventWindow",
                                                "WaitForWorkerThreads"};
    return CallNamesAmong(steps);
}

// The flag is raised at simulated time ms, from which the main loop begins its exit.
void QuitAt(int64_t ms) {
    sim::At(ms, [] { QuitRequested = 1; });
}

// The parameter is given in capitals; the restart registration below shows it passed on in lower
// case.
TEST_F(AgentLifecycle, StartsUpRunsAndExitsInOrder) {
    sim::SetCommandLine({L"/LOG"});
    QuitAt(50);
    EXPECT_EQ(RunAgent(), 0);

    // StartHiddenProcess comes twice because the watchdog refresh starts one process to delete the
    // task and one to create it. SetEventHandler and SetDefaultControlFont each come again at
    // exit.
    const std::vector<std::string> expected = {
        "DeclareProcessDpiAware", "SetDefaultControlFont", "ClaimInstanceMutex",
        // the watchdog task, refreshed on a worker
        "StartWorkerThread", "StartHiddenProcess", "StartHiddenProcess", "SetWorkingFolder",
        "RegisterRestartAfterUpdate", "CreateLogWindow",
        "AppendToFile",  // the start line
        "AppendToFile",  // the settings summary
        // the start reported to the Event Log, on a worker
        "StartWorkerThread", "ReportToEventLog",
        "CreateEventWindow", "SetEventHandler", "StartEventTimer", "SetShutdownPriority",
        "RegisterSessionNotifications", "InstallKeyboardHook", "InstallMouseHook",
        // exit
        "StopEventTimer", "UnregisterSessionNotifications", "RemoveKeyboardHook", "RemoveMouseHook",
        "SetEventHandler", "ClearShutdownBlockReason", "DestroyLogWindow", "DestroyEventWindow",
        "SetDefaultControlFont", "WaitForWorkerThreads"};
    EXPECT_EQ(StepCalls(), expected);

    EXPECT_EQ(sim::CallsNamed("ClaimInstanceMutex").front().detail, L"Idlewick");
    EXPECT_EQ(sim::CallsNamed("CreateEventWindow").front().detail, L"Idlewick");
    EXPECT_EQ(sim::CallsNamed("StartEventTimer").front().detail, L"1000");
    EXPECT_EQ(sim::CallsNamed("SetShutdownPriority").front().detail, L"1023 0");
    // Started again after an upgrade as it was started: with its log window.
    EXPECT_EQ(sim::CallsNamed("RegisterRestartAfterUpdate").front().detail, L"/log");
    EXPECT_EQ(sim::WorkingFolder(), L"C:\\Program Files\\Idlewick\\");
    EXPECT_EQ(LinesOf(LogFileText()).at(0), "2026-12-12 08:30:00 // Idlewick started //");
    // The window was open before the start line, so the line shows in it.
    EXPECT_EQ(sim::LogWindowText().rfind(L"\r\n2026-12-12 08:30:00 // Idlewick started //\r\n", 0),
              0u);
    // After the exit every font is released and the timer is stopped.
    EXPECT_EQ(sim::LiveFontCount(), 0);
    EXPECT_FALSE(sim::TimerRunning());
}

// Windows still open at the exit are destroyed there, the last made first, before the event
// window and the fonts they use go; nothing reaches a destroyed one afterwards.
TEST_F(AgentLifecycle, ExitDestroysOpenMessageWindowsFirstAndInOrder) {
    // Three windows open at 100, 200 and 300 ms and are still open when the quit comes at 400.
    // MessageWindowUsedAfterDestroy is in the filter, so any such call would break the expected
    // list.
    sim::At(100, [] {
        Notification.text = L"notice";
        ShowNotification();
    });
    sim::At(200, [] { ShowRestBreak(); });
    sim::At(300, [] { ShowIdleWarning(60'000); });
    QuitAt(400);
    RunAgent();
    EXPECT_EQ(CallNamesAmong({"CreateMessageWindow", "DestroyMessageWindow", "DestroyEventWindow",
                              "SetDefaultControlFont", "MessageWindowUsedAfterDestroy"}),
              (std::vector<std::string>{"SetDefaultControlFont", "CreateMessageWindow",
                                        "CreateMessageWindow", "CreateMessageWindow",
                                        "DestroyMessageWindow", "DestroyMessageWindow",
                                        "DestroyMessageWindow", "DestroyEventWindow",
                                        "SetDefaultControlFont"}));
    std::vector<std::wstring> destroyed;
    for (const sim::Call& call : sim::CallsNamed("DestroyMessageWindow")) {
        destroyed.push_back(call.detail);
    }
    EXPECT_EQ(destroyed, (std::vector<std::wstring>{kIdleWarningClass, kRestBreakClass,
                                                    kNotificationClass}));
    for (const wchar_t* windowClass : {kIdleWarningClass, kRestBreakClass, kNotificationClass}) {
        EXPECT_TRUE(sim::MessageWindowOfClass(windowClass)->destroyed) << windowClass;
    }
    EXPECT_EQ(sim::LiveFontCount(), 0);
}

// The mutex is found taken, so neither /? nor /log has any effect, and no log file is written.
TEST_F(AgentLifecycle, SecondAgentInTheSessionEndsBeforeDoingAnything) {
    sim::SetAgentAlreadyRunning(true);
    sim::SetCommandLine({L"/?", L"/log"});
    EXPECT_EQ(RunAgent(), 0);
    EXPECT_EQ(StepCalls(),
              (std::vector<std::string>{"DeclareProcessDpiAware", "SetDefaultControlFont",
                                        "ClaimInstanceMutex"}));
    EXPECT_FALSE(sim::ReadFile(kLogFile));
}

// A failed claim is not taken for another agent: the run goes on and logs its start.
TEST_F(AgentLifecycle, WithoutTheMutexTheAgentRunsUnprotected) {
    sim::FailCall("ClaimInstanceMutex");
    QuitAt(20);
    EXPECT_EQ(RunAgent(), 0);
    EXPECT_EQ(LinesOf(LogFileText()).at(0), "2026-12-12 08:30:00 // Idlewick started //");
}

// The about box comes after the watchdog refresh and the working folder but before any log or
// window. The run then waits for the refresh's worker before ending.
TEST_F(AgentLifecycle, AboutBoxEndsTheAgentBeforeItLogsOrOpensWindows) {
    sim::SetCommandLine({L"/log", L"/?"});
    EXPECT_EQ(RunAgent(), 0);
    const auto boxes = sim::CallsNamed("ShowMessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].detail, std::wstring(kAboutTitle) + L"|" + kAboutCredit);
    EXPECT_EQ(StepCalls(),
              (std::vector<std::string>{
                  "DeclareProcessDpiAware", "SetDefaultControlFont", "ClaimInstanceMutex",
                  "StartWorkerThread", "StartHiddenProcess", "StartHiddenProcess",
                  "SetWorkingFolder", "ShowMessageBox", "WaitForWorkerThreads"}));
}

// The event window itself fails to open, yet the loop still runs and its exit stops the timer
// exactly once.
TEST_F(AgentLifecycle, FailingSystemCallsDoNotStopTheStartUp) {
    for (const char* call :
         {"StartHiddenProcess", "RegisterSessionNotifications", "InstallKeyboardHook",
          "InstallMouseHook", "CreateEventWindow", "MakeFolder"}) {
        sim::FailCall(call);
    }
    QuitAt(30);
    EXPECT_EQ(RunAgent(), 0);
    EXPECT_EQ(sim::CallsNamed("StopEventTimer").size(), 1u);
}

// The loop ends only once QuitRequested is up and every busy flag is down again. The flags are
// named, so that the cases' names stay the same from build to build.
class MainLoopBusyFlag : public SimTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Any name other than the first two selects UserEventLogBusy.
    std::atomic<int>* Flag() const {
        if (GetParam() == "LogoffTasksBusy") return &LogoffTasksBusy;
        if (GetParam() == "CleanupBusy") return &CleanupBusy;
        return &UserEventLogBusy;
    }
};

TEST_P(MainLoopBusyFlag, LoopWaitsForTheWorker) {
    std::atomic<int>* busy = Flag();
    // The flag is raised in the same step as the quit, so the loop never sees a quit without the
    // flag; it drops at 2500 ms.
    sim::At(100, [busy] {
        *busy = 1;
        QuitRequested = 1;
    });
    sim::At(2500, [busy] { *busy = 0; });
    EXPECT_EQ(RunAgent(), 0);
    const auto stops = sim::CallsNamed("StopEventTimer");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].atMs, 2500);  // noticed as soon as the flag drops
}

INSTANTIATE_TEST_SUITE_P(EachFlag, MainLoopBusyFlag,
                         ::testing::Values("LogoffTasksBusy", "CleanupBusy", "UserEventLogBusy"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// The quit is withdrawn at 200 ms, before the flag drops at 300 ms, so the drop must not end the
// loop. Only the second quit at 4000 ms does.
TEST_F(AgentLifecycle, CancelledEndKeepsTheLoopRunning) {
    sim::At(100, [] {
        LogoffTasksBusy = 1;
        QuitRequested = 1;
    });
    sim::At(200, [] { QuitRequested = 0; });
    sim::At(300, [] { LogoffTasksBusy = 0; });
    QuitAt(4000);
    EXPECT_EQ(RunAgent(), 0);
    EXPECT_GE(sim::CallsNamed("StopEventTimer").at(0).atMs, 4000);
}

TEST(ForcedEnd, ChosenByTheStartedOperation) {
    using Kind = ForcedEnd::Kind;
    // Each row gives a started operation, the forced operation left pending and the kind of end.
    // Shutdown maps to a power-off, while SystemEnd, None and Lock all fall back to a forced
    // logoff.
    const std::vector<std::tuple<int, int, Kind>> cases = {
        {operation::Logoff, operation::ForcedLogoff, Kind::Logoff},
        {operation::Restart, operation::ForcedRestart, Kind::Restart},
        {operation::Shutdown, operation::ForcedShutdown, Kind::PowerOff},
        {operation::SystemEnd, operation::ForcedLogoff, Kind::Logoff},
        {operation::None, operation::ForcedLogoff, Kind::Logoff},
        {operation::Lock, operation::ForcedLogoff, Kind::Logoff},
    };
    for (const auto& [started, pending, kind] : cases) {
        const ForcedEnd end = ForcedEndFor(started);
        EXPECT_EQ(end.pendingOperation, pending) << started;
        EXPECT_EQ(end.kind, kind) << started;
    }
}

TEST_F(AgentLifecycle, ExitRepeatsTheEndInForcedFormOnlyWithForceQuit) {
    sim::At(10, [] {
        StartedOperation = operation::SystemEnd;
        QuitRequested = 1;
    });
    RunAgent();
    EXPECT_EQ(PendingOperation, operation::None);

    // The first run left its globals behind, so both the simulation and the agent's state are
    // reset before the second run.
    sim::Reset();
    ResetAgentState();
    Settings.ForceQuit = 1;
    sim::At(10, [] {
        StartedOperation = operation::SystemEnd;
        QuitRequested = 1;
    });
    RunAgent();
    EXPECT_EQ(PendingOperation, operation::ForcedLogoff);
}

TEST_F(AgentLifecycle, CountedWorkerCountsFromBeforeItsStartToItsEnd) {
    std::atomic<int> busy{0};
    int seen = -1;
    // The simulated worker runs at once, so seen is set before the checks. The mark is up while
    // the worker runs and down afterwards, and its end wakes the main loop once.
    EXPECT_TRUE(StartCountedWorker(busy, [&] { seen = busy; }));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(sim::CallsNamed("WakeMainLoop").size(), 1u);

    // Overlapping workers of one kind are counted, so the first to end does not clear the
    // mark of the other.
    RaiseBusy(busy);
    StartCountedWorker(busy, [&] { seen = busy; });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(busy, 1);
    LowerBusy(busy);

    // A worker that cannot start leaves no mark behind that would hold the agent forever.
    sim::FailCall("StartWorkerThread");
    // The failed start returns false, never runs the body and takes back its own mark.
    EXPECT_FALSE(StartCountedWorker(busy, [] { ADD_FAILURE() << "ran without a thread"; }));
    EXPECT_EQ(busy, 0);
}

TEST_F(AgentLifecycle, FirstCleanupIsCountedInCleanupBusy) {
    Settings.Cleanup = 1;
    sim::FailCall("StartWorkerThread");
    // With worker threads failing, the single attempt to start the first cleanup still leaves
    // CleanupBusy at 0, so the main loop is not held.
    LoadSettings();
    EXPECT_EQ(CleanupBusy, 0);
    EXPECT_EQ(sim::CallsNamed("StartWorkerThread").size(), 1u);
}

TEST_F(AgentLifecycle, MillisecondClockCountsFromItsFirstReading) {
    // 123456 ms pass before the start, yet the clock reads 0, and 1500 ms later it reads 1500. A
    // frequency of 0 switches to the tick count, which also counts from its own restart.
    sim::AdvanceMs(123456);
    StartMillisecondClock();
    EXPECT_EQ(MillisecondClock(), 0);
    sim::AdvanceMs(1500);
    EXPECT_EQ(MillisecondClock(), 1500);

    sim::SetPerformanceFrequency(0);  // no counter: the tick count serves instead
    StartMillisecondClock();
    sim::AdvanceMs(250);
    EXPECT_EQ(MillisecondClock(), 250);
}

}  // namespace
}  // namespace idlewick

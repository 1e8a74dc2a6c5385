/*
 * Table-driven tests of HandleEventWindowMessage for session changes (0x2B1), end-session queries
 * (0x11), session ends (0x16) and power events (0x218), each logged under the prefix its expected
 * lines show. Each MessageCase presets the started and pending operation, ForceDisconnect, the
 * lock flag and the idle level, then sends one message. It compares the log, the effect calls, the
 * reply, the session flags, QuitRequested and both operations. The later tests run the whole agent
 * and use sim::At to place messages at simulated times, checking when the event timer stops and
 * what each path starts or leaves alone.
 */
#include "core/agent_lifecycle.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

using platform::MessageReply;

// The state a message meets, and what the procedure must leave behind.
struct MessageCase {
    const char* name;
    // Message and parameters go to the procedure unchanged; the expected lines print both
    // parameters as decimals, so an lParam of kLogoff appears as 2147483648.
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    // before
    int startedBefore = operation::None;
    // Started and pending are separate: "the agent's forced logoff at exit" sets only pending, and
    // the query moves started to Logoff while pending keeps ForcedLogoff.
    int pendingBefore = operation::None;
    // Copied into Settings.ForceDisconnect; in the table only a lock with it set leaves Disconnect
    // pending.
    bool forceDisconnect = false;
    // after
    std::vector<std::string> lines;
    std::vector<std::string> calls;  // among the block reason, worker, sleep calls
    bool handled = false;            // false: the system's default processing answers
    // Only the two close-app queries expect 1; every other case leaves the default 0.
    intptr_t result = 0;
    // Checked only for session-change messages, since the loop presets the lock flag just for
    // those.
    bool locked = false;
    bool disconnected = false;
    // Expected value of QuitRequested; only the queries that start an end, and closing the agent
    // alone, expect 1.
    int quit = 0;
    // Both default to None, so a case that names neither expects no operation afterwards.
    int startedAfter = operation::None;
    int pendingAfter = operation::None;
};

// Narrows the recorded calls to these four names, so MessageCase::calls is compared against them
// alone and other simulator calls don't matter.
std::vector<std::string> EffectCalls() {
    return CallNamesAmong(
        {"SetShutdownBlockReason", "ClearShutdownBlockReason", "StartWorkerThread", "SleepMs"});
}

// Converted from an unsigned literal, so with a 64-bit intptr_t it stays positive, 2147483648, as
// the log lines expect.
constexpr intptr_t kLogoff = static_cast<intptr_t>(0x80000000u);
// Flags combine with |: kCritical | kLogoff gives 3221225472, the value in the "forced logoff"
// lines.
constexpr intptr_t kCritical = 0x40000000;
constexpr intptr_t kCloseApp = 0x00000001;  // ENDSESSION_CLOSEAPP, as winuser.h has it
// Expected for a query that begins a new end of the session: the block reason is set, the worker
// starts, then the pause.
const std::vector<std::string> kQueryCalls = {"SetShutdownBlockReason", "StartWorkerThread",
                                              "SleepMs"};
// No worker: used where the query is critical or the agent already has its own operation pending,
// as in "the agent's own shutdown".
const std::vector<std::string> kForcedQueryCalls = {"SetShutdownBlockReason", "SleepMs"};

// Kept one case to a paragraph, which reads better than one field to a line.
// clang-format off
const std::vector<MessageCase> kMessageCases = {
    {.name = "lock", .message = 0x2B1, .wParam = 7, .lParam = 0,
     .lines = {"SESSION_CHANGE: 7 0", "Locked"}, .locked = true},
    {.name = "lock with ForceDisconnect", .message = 0x2B1, .wParam = 7, .lParam = 0,
     .forceDisconnect = true, .lines = {"SESSION_CHANGE: 7 0", "Locked"}, .locked = true,
     .pendingAfter = operation::Disconnect},
    {.name = "console disconnect", .message = 0x2B1, .wParam = 2, .lParam = 0,
     .lines = {"SESSION_CHANGE: 2 0", "Disconnected"}, .disconnected = true},
    {.name = "remote disconnect", .message = 0x2B1, .wParam = 4, .lParam = 3,
     .lines = {"SESSION_CHANGE: 4 3", "Disconnected"}, .disconnected = true},
    // Connect and unlock reset the idle clock, which also ends the agent's own operation.
    {.name = "console connect", .message = 0x2B1, .wParam = 1, .lParam = 0,
     .pendingBefore = operation::Lock, .lines = {"SESSION_CHANGE: 1 0", "Connected"}},
    {.name = "remote connect", .message = 0x2B1, .wParam = 3, .lParam = 0,
     .pendingBefore = operation::Disconnect, .lines = {"SESSION_CHANGE: 3 0", "Connected"}},
    {.name = "unlock", .message = 0x2B1, .wParam = 8, .lParam = 0,
     .pendingBefore = operation::Lock, .lines = {"SESSION_CHANGE: 8 0", "Unlocked"}},
    {.name = "other session change", .message = 0x2B1, .wParam = 5, .lParam = 1,
     .pendingBefore = operation::Lock, .lines = {"SESSION_CHANGE: 5 1"},
     .pendingAfter = operation::Lock},
    {.name = "user logoff", .message = 0x11, .wParam = 0, .lParam = kLogoff,
     .lines = {"QUERYENDSESSION_LOGOFF: 0 2147483648", "Logoff"}, .calls = kQueryCalls,
     .handled = true, .quit = 1, .startedAfter = operation::Logoff},
    {.name = "the agent's own logoff", .message = 0x11, .wParam = 0, .lParam = kLogoff,
     .startedBefore = operation::Logoff, .pendingBefore = operation::Logoff,
     .lines = {"QUERYENDSESSION_LOGOFF: 0 2147483648", "Logoff"}, .calls = kForcedQueryCalls,
     .handled = true, .quit = 1, .startedAfter = operation::Logoff,
     .pendingAfter = operation::Logoff},
    {.name = "the agent's forced logoff at exit", .message = 0x11, .wParam = 0,
     .lParam = kLogoff, .pendingBefore = operation::ForcedLogoff,
     .lines = {"QUERYENDSESSION_LOGOFF: 0 2147483648", "Logoff"}, .calls = kForcedQueryCalls,
     .handled = true, .quit = 1, .startedAfter = operation::Logoff,
     .pendingAfter = operation::ForcedLogoff},
    {.name = "forced logoff", .message = 0x11, .wParam = 0, .lParam = kCritical | kLogoff,
     .lines = {"QUERYENDSESSION_CRITICAL: 0 3221225472", "QUERYENDSESSION_LOGOFF: 0 3221225472",
               "Forced Logoff"},
     .calls = kForcedQueryCalls, .handled = true, .quit = 1, .startedAfter = operation::Logoff},
    {.name = "restart or shutdown", .message = 0x11, .wParam = 0, .lParam = 0,
     .lines = {"QUERYENDSESSION_SHUTDOWN: 0 0", "Restart or Shutdown"}, .calls = kQueryCalls,
     .handled = true, .quit = 1, .startedAfter = operation::SystemEnd},
    // Restart Manager closing the agent alone, for an installer: agreed, and nothing else yet;
    // the session goes on.
    {.name = "close-app request", .message = 0x11, .wParam = 0, .lParam = kCloseApp,
     .lines = {"QUERYENDSESSION_CLOSEAPP: 0 1"}, .handled = true, .result = 1},
    {.name = "forced close-app request", .message = 0x11, .wParam = 0,
     .lParam = kCritical | kCloseApp,
     .lines = {"QUERYENDSESSION_CRITICAL: 0 1073741825", "QUERYENDSESSION_CLOSEAPP: 0 1073741825"},
     .handled = true, .result = 1},
    {.name = "close-app request at logoff", .message = 0x11, .wParam = 0,
     .lParam = kCloseApp | kLogoff,
     .lines = {"QUERYENDSESSION_CLOSEAPP: 0 2147483649", "QUERYENDSESSION_LOGOFF: 0 2147483649",
               "Logoff"},
     .calls = kQueryCalls, .handled = true, .quit = 1, .startedAfter = operation::Logoff},
    // The agent's own restart keeps the code it set; a second thread is not started.
    {.name = "the agent's own restart", .message = 0x11, .wParam = 0, .lParam = 0,
     .startedBefore = operation::Restart, .pendingBefore = operation::Restart,
     .lines = {"QUERYENDSESSION_SHUTDOWN: 0 0", "Restart or Shutdown"},
     .calls = kForcedQueryCalls, .handled = true, .quit = 1, .startedAfter = operation::Restart,
     .pendingAfter = operation::Restart},
    {.name = "the agent's own shutdown", .message = 0x11, .wParam = 0, .lParam = 0,
     .pendingBefore = operation::Shutdown,
     .lines = {"QUERYENDSESSION_SHUTDOWN: 0 0", "Restart or Shutdown"},
     .calls = kForcedQueryCalls, .handled = true, .quit = 1,
     .startedAfter = operation::SystemEnd, .pendingAfter = operation::Shutdown},
    {.name = "forced restart or shutdown", .message = 0x11, .wParam = 0, .lParam = kCritical,
     .lines = {"QUERYENDSESSION_CRITICAL: 0 1073741824", "QUERYENDSESSION_SHUTDOWN: 0 1073741824",
               "Forced Restart or Shutdown"},
     .calls = kForcedQueryCalls, .handled = true, .quit = 1,
     .startedAfter = operation::SystemEnd},
    {.name = "session ends at logoff", .message = 0x16, .wParam = 1, .lParam = kLogoff,
     .lines = {"ENDSESSION_LOGOFF: 1 2147483648"}, .handled = true},
    {.name = "session ends, forced, closing apps", .message = 0x16, .wParam = 1,
     .lParam = kCritical | kCloseApp | kLogoff,
     .lines = {"ENDSESSION_CRITICAL: 1 3221225473", "ENDSESSION_CLOSEAPP: 1 3221225473"},
     .handled = true},
    // The agent closes once its workers are idle.
    {.name = "closing the agent alone", .message = 0x16, .wParam = 1, .lParam = kCloseApp,
     .lines = {"ENDSESSION_CLOSEAPP: 1 1"}, .handled = true, .quit = 1},
    {.name = "session ends at shutdown", .message = 0x16, .wParam = 1, .lParam = 0,
     .lines = {"ENDSESSION_SHUTDOWN: 1 0"}, .handled = true},
    {.name = "end cancelled", .message = 0x16, .wParam = 0, .lParam = kLogoff,
     .calls = {"ClearShutdownBlockReason"}, .handled = true},
    {.name = "query suspend", .message = 0x218, .wParam = 0, .lParam = 0,
     .lines = {"APMQUERYSUSPEND: 0 0"}},
    {.name = "suspend", .message = 0x218, .wParam = 4, .lParam = 0, .lines = {"APMSUSPEND: 4 0"}},
    {.name = "resume", .message = 0x218, .wParam = 7, .lParam = 0,
     .lines = {"APMRESUMESUSPEND: 7 0"}},
    {.name = "other power event", .message = 0x218, .wParam = 10, .lParam = 0},
    {.name = "any other message", .message = 0x1234, .wParam = 7, .lParam = 0},
};
// clang-format on

using SessionEvents = SimTest;

// TEST_F runs SetUp once, so the loop calls it again for each case to reset the simulator and the
// globals before presetting them.
TEST_F(SessionEvents, EachMessageLogsActsAndAnswersAsTheTableSays) {
    for (const MessageCase& c : kMessageCases) {
        SetUp();
        StartedOperation = c.startedBefore;
        PendingOperation = c.pendingBefore;
        Settings.ForceDisconnect = c.forceDisconnect ? 1 : 0;
        // A session change clears the last state first, whatever it was.
        SessionLocked = c.message == 0x2B1;
        // A nonzero level makes a reset visible: only connect and unlock cases must bring it to 0.
        CurrentLevel = 2;

        const MessageReply reply = HandleEventWindowMessage({c.message, c.wParam, c.lParam});

        // Placed after the call but before the checks, so every failing expectation below names
        // its case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoggedTexts(), c.lines);
        EXPECT_EQ(EffectCalls(), c.calls);
        EXPECT_EQ(reply.handled, c.handled);
        EXPECT_EQ(reply.result, c.result);
        // The lock flag was preset true here, so "console disconnect" expecting locked false shows
        // a session change clears the earlier state.
        if (c.message == 0x2B1) {
            EXPECT_EQ(SessionLocked, c.locked);
            EXPECT_EQ(SessionDisconnected, c.disconnected);
        }
        EXPECT_EQ(QuitRequested, c.quit);
        EXPECT_EQ(StartedOperation, c.startedAfter);
        EXPECT_EQ(PendingOperation, c.pendingAfter);
        EXPECT_EQ(LogoffTasksBusy, 0);  // the thread has announced and finished itself
        // For example, "console connect" (wParam 1) expects 0, while "other session change"
        // (wParam 5) keeps 2.
        const bool resets = c.message == 0x2B1 && (c.wParam == 1 || c.wParam == 3 || c.wParam == 8);
        EXPECT_EQ(CurrentLevel, resets ? 0 : 2);
    }
}

// An all-ones wParam prints as -1, so both parameters are formatted as signed, not as unsigned.
TEST_F(SessionEvents, ParametersAreSignedDecimalsOfPointerWidth) {
    EXPECT_EQ(MessageParameters(0, static_cast<intptr_t>(0x80000000u)), L"0 2147483648");
    EXPECT_EQ(MessageParameters(static_cast<uintptr_t>(-1), -5), L"-1 -5");
}

// A plain shutdown query (lParam 0) sets exactly one block reason.
TEST_F(SessionEvents, BlockReasonIsTheAgentsOwnText) {
    HandleEventWindowMessage({0x11, 0, 0});
    const auto reasons = sim::CallsNamed("SetShutdownBlockReason");
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].detail, L"Completing Idlewick Tasks...");
    // The query pauses 100 ms; the logoff test below sees the timer stop at 1600 after a query at
    // 1500.
    EXPECT_EQ(sim::CallsNamed("SleepMs").at(0).detail, L"100");
}

// The three changes run in one fixture, so each flag depends on the message before it.
TEST_F(SessionEvents, LockThenDisconnectLeavesOnlyDisconnectedAndConnectClearsBoth) {
    Settings.ForceDisconnect = 1;
    HandleEventWindowMessage({0x2B1, 7, 0});
    EXPECT_TRUE(SessionLocked);
    EXPECT_EQ(PendingOperation, operation::Disconnect);
    // A disconnect after a lock drops Locked, because a session change clears the earlier state
    // first.
    HandleEventWindowMessage({0x2B1, 2, 0});
    EXPECT_FALSE(SessionLocked);
    EXPECT_TRUE(SessionDisconnected);
    // Connect clears both flags; the pending Disconnect set by the lock is not checked afterwards.
    HandleEventWindowMessage({0x2B1, 1, 0});
    EXPECT_FALSE(SessionLocked);
    EXPECT_FALSE(SessionDisconnected);
    EXPECT_EQ(LoggedTexts(),
              (std::vector<std::string>{"SESSION_CHANGE: 7 0", "Locked", "SESSION_CHANGE: 2 0",
                                        "Disconnected", "SESSION_CHANGE: 1 0", "Connected"}));
}

// The query arrives at 1500 ms while RunAgent's loop is running and is answered as handled with
// result 0, so the logoff goes on.
TEST_F(SessionEvents, UserLogoffEndsTheRunningAgentOnceItsWorkersAreDone) {
    sim::At(1500, [] {
        const auto reply = sim::SendToEventWindow(0x11, 0, kLogoff);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->handled);
        EXPECT_EQ(reply->result, 0);
    });
    EXPECT_EQ(RunAgent(), 0);
    const auto stops = sim::CallsNamed("StopEventTimer");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].atMs, 1600);  // right after the query's pause
    EXPECT_EQ(StartedOperation, operation::Logoff);
    // The logoff tasks ran on their own worker, counted while they ran.
    // The watchdog task, the Event Log report of the start, the tasks.
    EXPECT_EQ(sim::CallsNamed("StartWorkerThread").size(), 3u);
    // Back at 0 once RunAgent returns, so the logoff worker ran to its end.
    EXPECT_EQ(LogoffTasksBusy, 0);
}

// Unlike the logoff test, here the query carries only the close-app flag.
TEST_F(SessionEvents, RestartManagerClosesTheAgentAloneAndTheSessionGoesOn) {
    // ForceQuit would repeat an end of the session; Cleanup would clean at one.
    sim::SetRegistryDword(L"HKEY_CURRENT_USER\\Software\\Idlewick2\\General", L"ForceQuit", 1);
    // With ForceQuit and Cleanup both on, the checks below show neither is acted on for this
    // request.
    sim::SetRegistryDword(L"HKEY_CURRENT_USER\\Software\\Idlewick2\\General", L"Cleanup", 1);
    // Gives the agent a titled window it could message; the loop below expects no
    // SendWindowMessage call.
    sim::AddTitledWindow(0x101, L"Report.docx - Editor");
    sim::At(1500, [] {
        // Sent at 1500 ms, followed at once by the matching end message with wParam 1.
        const auto query = sim::SendToEventWindow(0x11, 0, kCloseApp);
        ASSERT_TRUE(query);
        EXPECT_EQ(query->result, 1);  // refusing would keep the installer's files in use
        EXPECT_EQ(QuitRequested, 0);  // another program may still refuse
        sim::SendToEventWindow(0x16, 1, kCloseApp);
    });
    // The loop ends at 1500 itself: the close-app query makes no pause, unlike the 1600 of a
    // logoff.
    EXPECT_EQ(RunAgent(), 0);
    EXPECT_EQ(sim::CallsNamed("StopEventTimer").at(0).atMs, 1500);
    // No end operation is recorded, matching the close-app rows of the table.
    EXPECT_EQ(StartedOperation, operation::None);
    // None of these is called: the agent neither ends the session nor blocks it.
    for (const char* call : {"RequestExitWindows", "RequestShutdown", "SendWindowMessage",
                             "SetShutdownBlockReason"}) {
        EXPECT_TRUE(sim::CallsNamed(call).empty()) << call;
    }
    // No logoff tasks and no cleanup: nothing started once the request came.
    for (const auto& call : sim::CallsNamed("StartWorkerThread")) EXPECT_LT(call.atMs, 1500);
    // Restart Manager starts the agent again after the upgrade, as it was started.
    EXPECT_EQ(CallDetails("RegisterRestartAfterUpdate"), std::vector<std::string>{""});
}

// A query with lParam 0 at 1500 ms, then an end with wParam 0 at 2000 ms.
TEST_F(SessionEvents, CancelledEndKeepsTheAgentRunning) {
    // A user event log writer is still busy when the query comes, so the loop stays; the
    // system then cancels the end.
    sim::At(1000, [] { UserEventLogBusy = 1; });
    // The query sets QuitRequested, checked at 2000, but the busy writer keeps the loop running.
    sim::At(1500, [] { sim::SendToEventWindow(0x11, 0, 0); });
    sim::At(2000, [] {
        EXPECT_EQ(QuitRequested, 1);
        // An end with wParam 0 cancels; as in "end cancelled", it clears the block reason.
        sim::SendToEventWindow(0x16, 0, 0);
    });
    // The writer finishes at 2500; the loop must still keep running.
    sim::At(2500, [] { UserEventLogBusy = 0; });
    // The quit request at 9000 ends the run.
    sim::At(9000, [] { QuitRequested = 1; });
    EXPECT_EQ(RunAgent(), 0);
    // Stopping only at 9000, and not once the writer clears at 2500, shows the cancelled end
    // withdrew the earlier quit request.
    EXPECT_EQ(sim::CallsNamed("StopEventTimer").at(0).atMs, 9000);
    // The block reason is cleared at 2000, the time of the cancelling end message.
    EXPECT_EQ(sim::CallsNamed("ClearShutdownBlockReason").front().atMs, 2000);
}

}  // namespace
}  // namespace idlewick

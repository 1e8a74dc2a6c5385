/*
 * Tests the session operations in the simulator, driven by a table. Each case sets the system
 * calls to refuse, runs one operation and compares the result with the case: the ordered requests,
 * logged lines, reported events, PendingOperation, StartedOperation and QuitRequested. Requests
 * collects those calls in call order and tags the exit and shutdown requests with their flags.
 * This makes a fallback path visible, for example a refused shutdown followed by a second worker
 * start and a logoff request. The later tests run the whole agent with an idle level or an
 * end-session message, checking the forced form at exit and the disconnect-then-standby order.
 */
#include "actions/session_operations.h"
#include "core/agent_lifecycle.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

// The requests to the system and the worker starts, as "name detail", in their order.
std::vector<std::string> Requests() {
    // CallNamesAmong keeps the calls in the order they were made, so worker starts appear between
    // the requests as they happened.
    std::vector<std::string> made = CallNamesAmong(
        {"AdjustShutdownPrivilege", "DisconnectThisSession", "RequestStandby",
         "LockThisWorkstation", "RequestExitWindows", "RequestShutdown", "StartWorkerThread"});
    // The two requests whose flags matter carry them.
    const auto exits = CallDetails("RequestExitWindows");
    const auto shutdowns = CallDetails("RequestShutdown");
    // CallDetails gives each name's details in call order. A separate counter per name therefore
    // pairs the nth RequestExitWindows entry with its nth detail, giving entries such as
    // RequestShutdown 72.
    size_t nextExit = 0, nextShutdown = 0;
    for (std::string& entry : made) {
        if (entry == "RequestExitWindows") entry += " " + exits[nextExit++];
        if (entry == "RequestShutdown") entry += " " + shutdowns[nextShutdown++];
    }
    return made;
}

// In each pair the forced value is the unforced one plus 2. In decimal, 0x44 and 0x48 are the 68
// and 72 of the restart and shutdown cases, and 0x46 and 0x4A are the 70 and 74 of the forced
// ones.
TEST(ShutdownFlags, RestartOrPowerOffWithUpdatesForcedOrNot) {
    EXPECT_EQ(ShutdownFlags(true, false), 0x44u);
    EXPECT_EQ(ShutdownFlags(true, true), 0x46u);
    EXPECT_EQ(ShutdownFlags(false, false), 0x48u);
    EXPECT_EQ(ShutdownFlags(false, true), 0x4Au);
}

// One operation, the calls the system refuses, and what must follow.
struct OperationCase {
    // Shown by SCOPED_TRACE so that a failure names its case.
    const char* name;
    // The standby, disconnect and forced cases also check the operation's return value inside this
    // function.
    void (*run)();
    std::vector<std::string> failing;   // the calls the system refuses
    std::vector<std::string> requests;  // a worker started after a failure reports it
    std::vector<std::string> lines;
    std::vector<std::string> events;
    // Pending is what was asked for. Started is set only when the request went through: a refused
    // logoff leaves pending at Logoff and started at None.
    int pending = operation::None;
    int started = operation::None;
    // A logoff sets QuitRequested even when it is refused, while an accepted shutdown or restart
    // leaves it at 0 and waits for the system.
    int quit = 0;
};

// Kept one case to a paragraph, which reads better than one field to a line.
// clang-format off
const std::vector<OperationCase> kOperationCases = {
    {.name = "logoff", .run = [] { LogoffSession(L"Logoff (Idlewick)"); },
     .requests = {"StartWorkerThread", "RequestExitWindows 0"},
     .pending = operation::Logoff, .started = operation::Logoff, .quit = 1},
    // A refused logoff goes unnoticed; the agent ends its loop anyway.
    {.name = "logoff refused", .run = [] { LogoffSession(L"Logoff (Idlewick)"); },
     .failing = {"RequestExitWindows"},
     .requests = {"StartWorkerThread", "RequestExitWindows 0"},
     .pending = operation::Logoff, .started = operation::None, .quit = 1},
    // An accepted shutdown waits for the system's end-session messages.
    {.name = "shutdown", .run = [] { ShutdownComputer(L"Shutdown (Idlewick)"); },
     .requests = {"StartWorkerThread", "AdjustShutdownPrivilege", "RequestShutdown 72"},
     .pending = operation::Shutdown, .started = operation::Shutdown},
    {.name = "restart", .run = [] { RestartComputer(L"Restart (Idlewick)"); },
     .requests = {"StartWorkerThread", "AdjustShutdownPrivilege", "RequestShutdown 68"},
     .pending = operation::Restart, .started = operation::Restart},
    {.name = "shutdown refused", .run = [] { ShutdownComputer(L"Shutdown (Idlewick)"); },
     .failing = {"RequestShutdown"},
     .requests = {"StartWorkerThread", "AdjustShutdownPrivilege", "RequestShutdown 72",
                  "StartWorkerThread", "RequestExitWindows 0"},
     .lines = {"Shutdown failed, start logoff"},
     .events = {"700 Error Shutdown failed, start logoff"},
     .pending = operation::Logoff, .started = operation::Logoff, .quit = 1},
    // Without the privilege the restart is not even asked for.
    {.name = "restart without the privilege", .run = [] { RestartComputer(L"Restart (Idlewick)"); },
     .failing = {"AdjustShutdownPrivilege"},
     .requests = {"StartWorkerThread", "AdjustShutdownPrivilege", "StartWorkerThread",
                  "RequestExitWindows 0"},
     .lines = {"Restart failed, start logoff"},
     .events = {"701 Error Restart failed, start logoff"},
     .pending = operation::Logoff, .started = operation::Logoff, .quit = 1},
    {.name = "restart and logoff refused", .run = [] { RestartComputer(L"Restart (Idlewick)"); },
     .failing = {"RequestShutdown", "RequestExitWindows"},
     .requests = {"StartWorkerThread", "AdjustShutdownPrivilege", "RequestShutdown 68",
                  "StartWorkerThread", "RequestExitWindows 0"},
     .lines = {"Restart failed, start logoff"},
     .events = {"701 Error Restart failed, start logoff"},
     .pending = operation::Logoff, .started = operation::None, .quit = 1},
    {.name = "standby", .run = [] { EXPECT_TRUE(SuspendToStandby()); },
     .requests = {"AdjustShutdownPrivilege", "RequestStandby"}},
    {.name = "standby without the privilege", .run = [] { EXPECT_FALSE(SuspendToStandby()); },
     .failing = {"AdjustShutdownPrivilege"}, .requests = {"AdjustShutdownPrivilege"}},
    {.name = "standby without the power library", .run = [] { EXPECT_FALSE(SuspendToStandby()); },
     .failing = {"RequestStandby"}, .requests = {"AdjustShutdownPrivilege", "RequestStandby"}},
    {.name = "disconnect", .run = [] { EXPECT_TRUE(DisconnectSession()); },
     .requests = {"DisconnectThisSession"}},
    {.name = "disconnect refused", .run = [] { EXPECT_FALSE(DisconnectSession()); },
     .failing = {"DisconnectThisSession"}, .requests = {"DisconnectThisSession"}},
    {.name = "lock", .run = [] { LockSession(); }, .requests = {"LockThisWorkstation"}},
    {.name = "forced logoff", .run = [] { EXPECT_TRUE(ExitWindowsLogoff(true)); },
     .requests = {"RequestExitWindows 4"}, .started = operation::Logoff},
    {.name = "forced power-off", .run = [] { EXPECT_TRUE(InitiateSystemShutdown(false, true)); },
     .requests = {"AdjustShutdownPrivilege", "RequestShutdown 74"},
     .started = operation::Shutdown},
};
// clang-format on

using SessionOperations = SimTest;

TEST_F(SessionOperations, RequestsFallbacksAndTheCodesTheyLeave) {
    for (const OperationCase& c : kOperationCases) {
        // All cases run inside one TEST_F, so SetUp is called for each case to start it again from
        // the fixture's state.
        SetUp();
        // The refusals are set before the operation runs, because the operation meets them during
        // its own calls.
        for (const std::string& call : c.failing) sim::FailCall(call);
        c.run();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(LoggedTexts(), c.lines);
        EXPECT_EQ(ReportedEventTexts(), c.events);
        EXPECT_EQ(PendingOperation, c.pending);
        EXPECT_EQ(StartedOperation, c.started);
        EXPECT_EQ(QuitRequested, c.quit);
        // No case may leave a logoff task counted as busy, including the fallbacks that start a
        // second worker.
        EXPECT_EQ(LogoffTasksBusy, 0);
    }
}

TEST_F(SessionOperations, ForcedFormAtExitFollowsTheAcceptedEnd) {
    struct Case {
        int64_t action;  // the idle level that ended the session, or 0: the system ended it
        std::string forced;
        int pending;
    };
    // With ForceQuit the last request is the forced form of the accepted end: logoff 0 becomes 4,
    // restart 68 becomes 70 and shutdown 72 becomes 74. When the system ends the session, the
    // forced form is a logoff.
    const std::vector<Case> cases = {
        {idle_action::Logoff, "RequestExitWindows 4", operation::ForcedLogoff},
        {idle_action::Restart, "RequestShutdown 70", operation::ForcedRestart},
        {idle_action::Shutdown, "RequestShutdown 74", operation::ForcedShutdown},
        {0, "RequestExitWindows 4", operation::ForcedLogoff},
    };
    for (const Case& c : cases) {
        SetUp();
        Settings.ForceQuit = 1;
        // Action 0 leaves idle actions off, so only the message at 65,000 ms ends the session.
        if (c.action != 0) {
            Settings.EnableIdleActions = 1;
            // The level's 60,000 ms lies before the message at 65,000 ms, so the idle action comes
            // first.
            Settings.Levels[0] = {60'000, c.action};
        }
        // The system's end-session query; after a restart or shutdown it is what ends the loop.
        sim::At(65'000, [] { sim::SendToEventWindow(0x11, 0, 0); });
        RunAgent();
        SCOPED_TRACE(c.action);
        const auto made = Requests();
        // Asserted first because back() on an empty vector is undefined.
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.back(), c.forced);
        EXPECT_EQ(PendingOperation, c.pending);
    }
}

TEST_F(SessionOperations, DisconnectAndStandbyDisconnectsFirstThenAsksForSleep) {
    Settings.EnableIdleActions = 1;
    Settings.Levels[0] = {60'000, idle_action::DisconnectAndStandby};
    // Quitting at 62,000 ms ends the loop after the level at 60,000 ms has acted.
    sim::At(62'000, [] { QuitRequested = 1; });
    RunAgent();
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{"StartWorkerThread",  // the watchdog task at start-up
                                        "StartWorkerThread",  // the Event Log report of the start
                                        "StartWorkerThread",  // and of the idle action
                                        "DisconnectThisSession", "AdjustShutdownPrivilege",
                                        "RequestStandby"}));
    // Standby is what stays pending, because it was requested after the disconnect.
    EXPECT_EQ(PendingOperation, operation::Standby);
}

}  // namespace
}  // namespace idlewick

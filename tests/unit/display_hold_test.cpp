// A program that keeps the display on holds the idle clock where the administrator asked for
// it: while no other logon session shares the computer, and for at most DisplayHoldLimit
// minutes without input.
#include "activity/display_hold.h"
#include "core/agent_lifecycle.h"
#include "core/session_events.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

// ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED, as a video player asks.
constexpr uint32_t kVideoPlays = 0x80000003;
constexpr uint32_t kNothingAsked = sim::kExecutionStateUserPresent;

constexpr const char* kHeld = "Idle actions held: a program keeps the display on";
constexpr const char* kAnotherSession =
    "Idle actions not held for a program that keeps the display on: another logon session "
    "shares this computer";

class DisplayHoldTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        Settings.HoldForDisplayRequests = 1;
        Settings.EnableIdleActions = 1;
        Settings.Levels[0] = {60000, idle_action::Message};  // a warning after one idle minute
        sim::SetExecutionState(kVideoPlays);
    }

    // Runs the agent until the virtual time and returns its "hh:mm:ss ..." lines of held and
    // fired idle actions; the agent starts at 08:30:00.
    static std::vector<std::string> HoldLinesUntil(int64_t endMs) {
        sim::At(endMs, [] { QuitRequested = 1; });
        RunAgent();
        std::vector<std::string> lines;
        for (const std::string& line : LoggedLines()) {
            if (line.find(" Idle action") == 8 || line.find(" Idle Action") == 8) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    static std::string At(const char* time, const std::string& text) {
        return std::string(time) + " " + text;
    }

    static void KeyRelease() { sim::KeyEvent(0x101, 0x41); }
};

// The hold begins at the first tick and ends on the first tick after its cause went; the idle
// time then counts from that tick, so the one-minute warning comes a minute later, not at once.
TEST_F(DisplayHoldTest, HoldEndsAndIdleTimeCountsFromItsEnd) {
    const struct {
        const char* name;
        void (*end)();
        const char* reason;
    } kCases[] = {
        {"the request ends", [] { sim::SetExecutionState(kNothingAsked); },
         "no program keeps the display on"},
        {"the session is locked",
         [] { sim::SendToEventWindow(message::SessionChange, session_change::Lock, 0); },
         "the session is locked or disconnected"},
        {"the session is disconnected",
         [] {
             sim::SendToEventWindow(message::SessionChange, session_change::RemoteDisconnect, 0);
         },
         "the session is locked or disconnected"},
        {"a reload switches the hold off", [] { Settings.HoldForDisplayRequests = 0; },
         "HoldForDisplayRequests is off"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        sim::At(300'500, c.end);
        EXPECT_EQ(HoldLinesUntil(7 * 60000),
                  (std::vector<std::string>{
                      At("08:30:01", kHeld),
                      At("08:35:01", std::string("Idle actions no longer held: ") + c.reason),
                      At("08:36:02", "Idle Action 1: Message")}));
    }
}

TEST_F(DisplayHoldTest, WithoutTheSettingNothingIsHeldOrAsked) {
    Settings.HoldForDisplayRequests = 0;
    EXPECT_EQ(HoldLinesUntil(62'000),
              std::vector<std::string>{At("08:31:01", "Idle Action 1: Message")});
    EXPECT_TRUE(sim::CallsNamed("SystemExecutionState").empty());
    EXPECT_TRUE(sim::CallsNamed("TerminalSessions").empty());
}

TEST_F(DisplayHoldTest, OneQuestionATickAndTheSessionsEveryTenSeconds) {
    HoldLinesUntil(60'500);
    EXPECT_EQ(sim::CallsNamed("SystemExecutionState").size(), 60u);
    EXPECT_EQ(sim::CallsNamed("TerminalSessions").size(), 60000u / kSessionRecheckMs);
}

// The limit counts from the hold's start or the last input, whichever is later; at the limit
// the hold ends once, and the levels follow from there. Input while the request stands starts
// a new hold with a limit of its own.
TEST_F(DisplayHoldTest, LimitEndsAnUntouchedHoldOnceUntilInputComes) {
    Settings.DisplayHoldLimit = 2 * 60000;
    const std::string limit =
        "Idle actions no longer held: DisplayHoldLimit reached (2 min without input)";
    sim::At(30'500, KeyRelease);   // the user is there: the limit counts from here
    sim::At(360'500, KeyRelease);  // back after the warning
    EXPECT_EQ(HoldLinesUntil(500'000),
              (std::vector<std::string>{At("08:30:01", kHeld), At("08:32:31", limit),
                                        At("08:33:32", "Idle Action 1: Message"),
                                        At("08:36:01", kHeld), At("08:38:02", limit)}));
}

TEST_F(DisplayHoldTest, RequestThatComesBackStartsANewLimit) {
    Settings.EnableIdleActions = 0;
    Settings.DisplayHoldLimit = 2 * 60000;
    sim::At(200'500, [] { sim::SetExecutionState(kNothingAsked); });
    sim::At(230'500, [] { sim::SetExecutionState(kVideoPlays); });
    EXPECT_EQ(HoldLinesUntil(300'000),
              (std::vector<std::string>{
                  At("08:30:01", kHeld),
                  At("08:32:02",
                     "Idle actions no longer held: DisplayHoldLimit reached (2 min without "
                     "input)"),
                  At("08:33:51", kHeld)}));
}

// Whose request it is cannot be told while another user is logged on, in front or
// disconnected, or when the system does not say: then nothing is held, and Session.log says
// why once. The levels fire as without the setting.
TEST_F(DisplayHoldTest, HeldOnlyWhenTheComputerHasNoOtherUser) {
    using Sessions = std::vector<platform::TerminalSession>;
    constexpr uint32_t own = sim::kOwnSessionId;
    const Sessions desktop = {{0, sim::kSessionDisconnected}, {own, sim::kSessionActive}};
    const std::string cannotList =
        "Idle actions not held for a program that keeps the display on: the logon sessions of "
        "this computer cannot be listed";
    const struct {
        const char* name;
        Sessions sessions;
        const char* failing;  // a seam call that fails, or null
        std::string refusal;  // empty: held
    } kCases[] = {
        {"the services' session and the own one", desktop, nullptr, ""},
        {"a listener and a logon screen beside them",
         {{0, sim::kSessionDisconnected},
          {own, sim::kSessionActive},
          {65536, sim::kSessionListen},
          {3, sim::kSessionConnected}},
         nullptr,
         ""},
        {"no session listed, as under Wine", {}, nullptr, ""},
        {"another user in front",
         {{0, sim::kSessionDisconnected}, {own, sim::kSessionActive}, {3, sim::kSessionActive}},
         nullptr,
         kAnotherSession},
        {"another user disconnected",
         {{0, sim::kSessionDisconnected},
          {own, sim::kSessionActive},
          {5, sim::kSessionDisconnected}},
         nullptr,
         kAnotherSession},
        {"the sessions cannot be listed", desktop, "TerminalSessions", cannotList},
        {"the own session's number is unknown", desktop, "OwnSessionId", cannotList},
        {"the execution state cannot be read", desktop, "SystemExecutionState",
         "Idle actions not held for a program that keeps the display on: the system does not "
         "tell whether a program keeps the display on"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        sim::SetTerminalSessions(c.sessions);
        if (c.failing != nullptr) sim::FailCall(c.failing);
        const std::vector<std::string> expected =
            c.refusal.empty() ? std::vector<std::string>{At("08:30:01", kHeld)}
                              : std::vector<std::string>{At("08:30:01", c.refusal),
                                                         At("08:31:01", "Idle Action 1: Message")};
        EXPECT_EQ(HoldLinesUntil(3 * 60000), expected);
    }
}

// A second user who logs on ends the hold within ten seconds and a tick; once the computer is
// the user's alone again, the request holds again.
TEST_F(DisplayHoldTest, SecondUserEndsTheHoldPromptly) {
    // Just after the sessions were asked (at 1 s, 11 s, ..., 301 s): the longest wait.
    sim::At(301'500, [] {
        sim::SetTerminalSessions({{0, sim::kSessionDisconnected},
                                  {sim::kOwnSessionId, sim::kSessionActive},
                                  {3, sim::kSessionActive}});
    });
    sim::At(400'500, [] {
        sim::SetTerminalSessions(
            {{0, sim::kSessionDisconnected}, {sim::kOwnSessionId, sim::kSessionActive}});
    });
    EXPECT_EQ(HoldLinesUntil(450'000),
              (std::vector<std::string>{At("08:30:01", kHeld), At("08:35:11", kAnotherSession),
                                        At("08:36:12", "Idle Action 1: Message"),
                                        At("08:36:41", kHeld)}));
}

}  // namespace
}  // namespace idlewick

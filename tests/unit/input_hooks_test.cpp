/*
 * Tests how the keyboard and mouse hook procedures decide which events count as user input, and
 * the watchdog in the running agent that notices input the hooks missed. The first tests call the
 * hook procedures directly and check the globals that a counted event changes: InputSeen,
 * IdleClock, CurrentLevel, PendingOperation and LastMousePosition. The later ones schedule
 * simulated events and session messages with sim::At, run the agent until QuitRequested is set,
 * and read its logged lines and reported events.
 */
#include "core/agent_lifecycle.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

using InputHooks = SimTest;

// One event and whether it counts, under the conditions it meets.
struct InputCase {
    const char* name;
    bool mouse;
    uint32_t message;
    uint32_t key = 0x41;  // 'A'
    int32_t x = 0;
    int32_t y = 0;
    uint32_t flags = 0;
    uintptr_t extra = 0;
    // The hook's code argument; the cases with -1 expect the event not to count.
    int code = 0;
    // These three set IncludeInjectedInput, SessionLocked and SessionDisconnected before the call.
    bool includeInjected = false;
    bool locked = false;
    bool disconnected = false;
    // The expected outcome, checked through every global that a counted event changes.
    bool counts = false;
};

// Keyboard message values used by the cases and the scheduled events; mouse messages appear as
// bare numbers, and each case's name tells their kind.
constexpr uint32_t kKeyDown = 0x100, kKeyUp = 0x101, kSysKeyDown = 0x104, kSysKeyUp = 0x105;

// Kept one case to a paragraph, which reads better than one field to a line.
// clang-format off
const std::vector<InputCase> kInputCases = {
    {.name = "key release", .mouse = false, .message = kKeyUp, .counts = true},
    {.name = "system key release", .mouse = false, .message = kSysKeyUp, .counts = true},
    {.name = "Windows key release", .mouse = false, .message = kKeyUp, .key = 0x5B,
     .counts = true},
    {.name = "key press", .mouse = false, .message = kKeyDown},
    {.name = "system key press", .mouse = false, .message = kSysKeyDown},
    {.name = "left Shift release", .mouse = false, .message = kKeyUp, .key = 0xA0},
    {.name = "right Shift release", .mouse = false, .message = kKeyUp, .key = 0xA1},
    {.name = "left Control release", .mouse = false, .message = kKeyUp, .key = 0xA2},
    {.name = "right Control release", .mouse = false, .message = kKeyUp, .key = 0xA3},
    {.name = "left Alt release", .mouse = false, .message = kSysKeyUp, .key = 0xA4},
    {.name = "right Alt release", .mouse = false, .message = kKeyUp, .key = 0xA5},
    {.name = "injected key release", .mouse = false, .message = kKeyUp, .flags = 0x10},
    {.name = "injected key release, injected input included", .mouse = false,
     .message = kKeyUp, .flags = 0x10, .includeInjected = true, .counts = true},
    {.name = "key release with a negative hook code", .mouse = false, .message = kKeyUp,
     .code = -1},
    {.name = "key release while locked", .mouse = false, .message = kKeyUp, .locked = true},
    {.name = "key release while disconnected", .mouse = false, .message = kKeyUp,
     .disconnected = true},

    {.name = "move to a new position", .mouse = true, .message = 0x200, .x = 10, .y = 20,
     .counts = true},
    {.name = "move along x only", .mouse = true, .message = 0x200, .x = 1, .y = 0,
     .counts = true},
    {.name = "move along y only", .mouse = true, .message = 0x200, .x = 0, .y = -1,
     .counts = true},
    {.name = "move report without a move", .mouse = true, .message = 0x200},
    {.name = "left button release", .mouse = true, .message = 0x202, .counts = true},
    {.name = "right button release", .mouse = true, .message = 0x205, .counts = true},
    {.name = "middle button release", .mouse = true, .message = 0x208, .counts = true},
    {.name = "wheel", .mouse = true, .message = 0x20A, .counts = true},
    {.name = "left button press", .mouse = true, .message = 0x201},
    {.name = "right button press", .mouse = true, .message = 0x204},
    {.name = "middle button press", .mouse = true, .message = 0x207},
    {.name = "X button release", .mouse = true, .message = 0x20C},
    {.name = "horizontal wheel", .mouse = true, .message = 0x20E},
    {.name = "touch", .mouse = true, .message = 0x240},
    {.name = "pointer down", .mouse = true, .message = 0x246},
    {.name = "pointer up", .mouse = true, .message = 0x247},
    {.name = "injected release", .mouse = true, .message = 0x202, .flags = 0x01},
    {.name = "injected release, injected input included", .mouse = true, .message = 0x202,
     .flags = 0x01, .includeInjected = true, .counts = true},
    {.name = "touch release, signature with low bits", .mouse = true, .message = 0x202,
     .flags = 0x01, .extra = 0xFF515780, .counts = true},
    {.name = "touch move, bare signature", .mouse = true, .message = 0x200, .x = 5, .y = 5,
     .flags = 0x01, .extra = 0xFF515700, .counts = true},
    {.name = "injected release, almost the signature", .mouse = true, .message = 0x202,
     .flags = 0x01, .extra = 0xFF515600},
    {.name = "release with a negative hook code", .mouse = true, .message = 0x202, .code = -1},
    {.name = "move while locked", .mouse = true, .message = 0x200, .x = 10, .y = 20,
     .locked = true},
    {.name = "release while disconnected", .mouse = true, .message = 0x202,
     .disconnected = true},
};
// clang-format on

TEST_F(InputHooks, CountingRules) {
    // Key releases count except Shift, Control and Alt, and no press counts. A mouse move counts
    // only to a new position, and releases of the left, right and middle buttons and the vertical
    // wheel count, while the X button, horizontal wheel, touch and pointer messages do not.
    // Injected events, flag 0x10 for keys and 0x01 for the mouse, count only with
    // IncludeInjectedInput set, or for the mouse when extra carries the signature, whose low byte
    // may vary. A negative hook code, a locked session or a disconnected session keeps any event
    // from counting.
    for (const InputCase& c : kInputCases) {
        // SetUp runs again for each case so that no state carries between cases; the expected
        // position of 0, 0 for uncounted events shows that each case starts there.
        SetUp();
        sim::SetCommandLine({});
        Settings.IncludeInjectedInput = c.includeInjected ? 1 : 0;
        SessionLocked = c.locked;
        SessionDisconnected = c.disconnected;
        // A level and a pending lock for a counted event to clear; after 5 000 ms a counted event
        // sets IdleClock to 5 000, while an uncounted one leaves it at 0.
        CurrentLevel = 3;
        PendingOperation = operation::Lock;
        sim::AdvanceMs(5000);
        if (c.mouse) {
            MouseHookProcedure(c.code, c.message, {c.x, c.y, 0, c.flags, 0, c.extra});
        } else {
            KeyboardHookProcedure(c.code, c.message, {c.key, 0, c.flags, 0, 0});
        }
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InputSeen, c.counts);
        EXPECT_EQ(IdleClock, c.counts ? 5000 : 0);
        EXPECT_EQ(CurrentLevel, c.counts ? 0 : 3);
        EXPECT_EQ(PendingOperation, c.counts ? operation::None : operation::Lock);
        const bool moved = c.counts && c.message == 0x200;
        EXPECT_EQ(LastMousePosition.x, moved ? c.x : 0);
        EXPECT_EQ(LastMousePosition.y, moved ? c.y : 0);
        // Every event reaches the watchdog's mark, counted or not.
        EXPECT_TRUE(HookEventSeen);
    }
}

TEST_F(InputHooks, ShiftAndAReleasedCountOnceForTheA) {
    // Shift down, A down twice, A up and Shift up, one second apart, so the A's release at 4 000
    // ms is the only counted event.
    const std::vector<std::pair<uint32_t, uint32_t>> typing = {
        {kKeyDown, 0xA0}, {kKeyDown, 0x41}, {kKeyDown, 0x41}, {kKeyUp, 0x41}, {kKeyUp, 0xA0}};
    for (const auto& [message, key] : typing) {
        sim::AdvanceMs(1000);
        KeyboardHookProcedure(0, message, {key, 0, 0, 0, 0});
    }
    EXPECT_EQ(IdleClock, 4000);  // the A's release, not the Shift's
}

TEST_F(InputHooks, AfterLockAndUnlockTheFirstMoveToANewPlaceCounts) {
    MouseHookProcedure(0, 0x200, {100, 100, 0, 0, 0, 0});
    // 0x2B1 with 7 puts the session on the lock screen, and with 8 it ends the lock.
    HandleEventWindowMessage({0x2B1, 7, 0});
    sim::AdvanceMs(1000);
    MouseHookProcedure(0, 0x200, {300, 300, 0, 0, 0, 0});  // on the lock screen: not counted
    EXPECT_EQ(LastMousePosition.x, 100);
    HandleEventWindowMessage({0x2B1, 8, 0});
    sim::AdvanceMs(1000);
    const int64_t unlockedAt = IdleClock;
    MouseHookProcedure(0, 0x200, {100, 100, 0, 0, 0, 0});  // where it last counted
    EXPECT_EQ(IdleClock, unlockedAt);
    sim::AdvanceMs(1000);
    MouseHookProcedure(0, 0x200, {300, 300, 0, 0, 0, 0});
    // A move to a new place after the unlock counts at 3 000 ms, so the position remembered from
    // before the lock decides what is new.
    EXPECT_EQ(IdleClock, 3000);
}

// --- the hook watchdog, in a running agent -------------------------------------------------

constexpr const char* kReinstalled =
    "Input hooks reinstalled: the system saw input that they did not receive";

int CountOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

// Typing from `from` to `to`: a key press and release every 100 ms.
void TypeBetween(int64_t from, int64_t to) {
    // The end is exclusive: TypeBetween(10'500, 20'000) presses last at 19 900 ms and releases at
    // 19 950 ms.
    for (int64_t at = from; at < to; at += 100) {
        sim::At(at, [] { sim::KeyEvent(0x100, 0x41); });
        sim::At(at + 50, [] { sim::KeyEvent(0x101, 0x41); });
    }
}

TEST_F(InputHooks, WatchdogReinstallsHooksTheSystemRemoved) {
    // The hooks disappear without any notice, so only the typing that follows can reveal that they
    // are gone.
    sim::At(10'000, [] { sim::DropHooksSilently(); });
    TypeBetween(10'500, 20'000);
    sim::At(30'000, [] {
        EXPECT_TRUE(sim::KeyboardHookInstalled());
        EXPECT_TRUE(sim::MouseHookInstalled());
        QuitRequested = 1;
    });
    RunAgent();
    const auto lines = LoggedLines();
    const auto reinstalled =
        std::find(lines.begin(), lines.end(), std::string("08:30:12 ") + kReinstalled);
    EXPECT_NE(reinstalled, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_EQ(CountOf(LoggedTexts(), kReinstalled), 1);
    // The reinstall is also reported once as an event, its text prefixed with 500 Warning.
    EXPECT_EQ(CountOf(ReportedEventTexts(), std::string("500 Warning ") + kReinstalled), 1);
    // Input counts again from then on: the last key release at 19 950 ms reset the clock.
    EXPECT_EQ(IdleClock, 19'950);
}

TEST_F(InputHooks, WatchdogReinstallsAtMostOnceAMinute) {
    // Hooks are dropped at 10 s, 20 s and 75 s, and each drop is followed by 4.5 s of typing.
    for (const int64_t dropAt : {10'000, 20'000, 75'000}) {
        sim::At(dropAt, [] { sim::DropHooksSilently(); });
        TypeBetween(dropAt + 500, dropAt + 5'000);
    }
    sim::At(90'000, [] { QuitRequested = 1; });
    RunAgent();
    std::vector<std::string> times;
    for (const std::string& line : LoggedLines()) {
        // substr(9) skips the time stamp and its space, and substr(0, 8) keeps the stamp.
        if (line.substr(9) == kReinstalled) times.push_back(line.substr(0, 8));
    }
    // The second loss is not mended within a minute of the first reinstall; by then its input
    // is history, and the next input after the minute brings the mend.
    EXPECT_EQ(times, (std::vector<std::string>{"08:30:12", "08:31:17"}));
}

TEST_F(InputHooks, WatchdogStaysQuietWithWorkingHooks) {
    // Every kind of input, counted or not, injected or not, for two minutes.
    for (int64_t at = 1'000; at < 120'000; at += 70) {
        sim::At(at, [at] {
            // Six kinds in turn: a Shift press, an injected key release, an injected mouse move, a
            // left press, the horizontal wheel and a plain key release. The hooks receive every
            // one, so even the uncounted ones must not look like lost input.
            switch ((at / 70) % 6) {
                case 0: sim::KeyEvent(0x100, 0xA0); break;
                case 1: sim::KeyEvent(0x101, 0x41, 0x10); break;
                case 2: sim::MouseEvent(0x200, 5, 5, 0x01); break;
                case 3: sim::MouseEvent(0x201, 5, 5); break;
                case 4: sim::MouseEvent(0x20E, 5, 5); break;
                default: sim::KeyEvent(0x101, 0x41); break;
            }
        });
    }
    sim::At(125'000, [] { QuitRequested = 1; });
    RunAgent();
    EXPECT_EQ(CountOf(LoggedTexts(), kReinstalled), 0);
}

TEST_F(InputHooks, WatchdogIgnoresInputWhileLockedAndOldInput) {
    // Input on the lock screen never reaches the hooks, and must not look like dead hooks;
    // neither must the typing of the password that ends the lock.
    sim::At(5'000, [] { sim::SendToEventWindow(0x2B1, 7, 0); });
    // The hooks are dropped during the lock, and the typing from 6 s to 20 s all happens on the
    // lock screen.
    sim::At(5'100, [] { sim::DropHooksSilently(); });
    TypeBetween(6'000, 20'000);
    sim::At(20'000, [] { sim::SendToEventWindow(0x2B1, 8, 0); });
    sim::At(40'000, [] {
        EXPECT_FALSE(sim::KeyboardHookInstalled());  // nothing was typed since: nothing to tell
        QuitRequested = 1;
    });
    RunAgent();
    // No reinstall is logged, neither during the lock nor after it.
    EXPECT_EQ(CountOf(LoggedTexts(), kReinstalled), 0);
}

// --- input the hooks never hear -------------------------------------------------------------

constexpr const char* kAboveLine =
    "Input counted that the hooks cannot see: a program of higher integrity is in front";
constexpr const char* kOtherDesktopLine =
    "Input counted that the hooks cannot see: another desktop takes the input";

TEST_F(InputHooks, InputOutOfTheHooksReachCountsOnlyThere) {
    struct Case {
        const char* name;
        platform::InputTarget target;
        uint32_t keyFlags;  // 0x10: injected
        bool counts;
        std::vector<std::string> lines;
    };
    using enum platform::InputTarget;
    // With the first two targets the hooks miss the typing while the system still sees it, so the
    // watchdog counts it and logs one line naming the target. Typing within reach reaches the
    // hooks, which drop it for being injected.
    const std::vector<Case> cases = {
        {"typing into an elevated console", HigherIntegrityWindow, 0, true, {kAboveLine}},
        {"typing on the secure desktop", OtherDesktop, 0, true, {kOtherDesktopLine}},
        // Heard by the hooks and dropped there: the watchdog opens no way around the setting.
        {"injected typing within reach", WithinReach, 0x10, false, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh simulation; the scheduled lambdas hold c by reference, and
        // cases outlives RunAgent.
        SetUp();
        SCOPED_TRACE(c.name);
        sim::At(5'000, [&c] { sim::SetInputTarget(c.target); });
        for (int64_t at = 10'000; at < 40'000; at += 100) {
            sim::At(at, [&c] { sim::KeyEvent(0x100, 0x41, c.keyFlags); });
            sim::At(at + 50, [&c] { sim::KeyEvent(0x101, 0x41, c.keyFlags); });
        }
        sim::At(60'000, [] {
            EXPECT_TRUE(sim::KeyboardHookInstalled());
            QuitRequested = 1;
        });
        RunAgent();
        // Counted on the tick after the system saw it: the last key at 39 950 ms.
        if (c.counts) {
            EXPECT_GE(IdleClock, 39'950);
            EXPECT_LE(IdleClock, 42'000);
        } else {
            // Uncounted typing leaves the clock where it was before the typing began at 10 000 ms.
            EXPECT_LT(IdleClock, 10'000);
        }
        std::vector<std::string> lines;
        // The filter also catches the reinstall line, which starts with Input too, so the
        // comparison also shows that no reinstall was logged.
        for (const std::string& text : LoggedTexts()) {
            if (text.starts_with("Input")) lines.push_back(text);
        }
        EXPECT_EQ(lines, c.lines);  // once for the whole run of typing, and no reinstall
    }
}

TEST_F(InputHooks, EachRunOfUnheardInputIsLoggedOnce) {
    // Elevated, then back in an ordinary window whose input the hooks hear, then elevated again.
    sim::At(5'000, [] { sim::SetInputTarget(platform::InputTarget::HigherIntegrityWindow); });
    TypeBetween(10'000, 20'000);
    // Back within reach, the typing from 25 s to 30 s reaches the hooks and ends the first run of
    // unheard input.
    sim::At(22'000, [] { sim::SetInputTarget(platform::InputTarget::WithinReach); });
    TypeBetween(25'000, 30'000);
    sim::At(32'000, [] { sim::SetInputTarget(platform::InputTarget::HigherIntegrityWindow); });
    TypeBetween(35'000, 45'000);
    sim::At(50'000, [] { QuitRequested = 1; });
    RunAgent();
    std::vector<std::string> times;
    for (const std::string& line : LoggedLines()) {
        if (line.substr(9) == kAboveLine) times.push_back(line.substr(0, 8));
    }
    // One line for the run starting at 10 s and one for the run starting at 35 s, 25 seconds apart
    // just like their typing.
    EXPECT_EQ(times, (std::vector<std::string>{"08:30:11", "08:30:36"}));
    EXPECT_EQ(CountOf(LoggedTexts(), kReinstalled), 0);
}

}  // namespace
}  // namespace idlewick

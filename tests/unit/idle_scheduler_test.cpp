#include "activity/full_screen.h"
#include "core/agent_lifecycle.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

using namespace idle_action;

class IdleScheduler : public SimTest {
protected:
    // Configures a level as the settings would: minutes and an action code.
    static void Level(int slot, int64_t minutes, int64_t action) {
        Settings.EnableIdleActions = 1;
        Settings.Levels[static_cast<size_t>(slot)] = {minutes * 60000, action};
    }

    // Runs the agent until the virtual time and returns its "hh:mm:ss Idle Action ..." lines;
    // the agent starts at 08:30:00.
    static std::vector<std::string> IdleActionsUntil(int64_t endMs) {
        sim::At(endMs, [] { QuitRequested = 1; });
        RunAgent();
        std::vector<std::string> fired;
        for (const std::string& line : LoggedLines()) {
            if (line.find(" Idle Action ") == 8) fired.push_back(line);
        }
        return fired;
    }

    static void KeyRelease() { sim::KeyEvent(0x101, 0x41); }
};

TEST_F(IdleScheduler, MessageThenLogoffFireOnTheFirstTickPastTheirThresholds) {
    Level(0, 10, Message);
    Level(1, 15, Logoff);
    EXPECT_EQ(IdleActionsUntil(20 * 60000),
              (std::vector<std::string>{"08:40:01 Idle Action 1: Message",
                                        "08:45:01 Idle Action 2: Logoff"}));
    EXPECT_EQ(CurrentLevel, 2);  // resting on the first empty slot
}

TEST_F(IdleScheduler, ThresholdIsStrict) {
    Level(0, 1, Lock);
    sim::At(60'500, [] {  // the tick at 60 s saw exactly the threshold and did nothing
        EXPECT_EQ(IdleMilliseconds, 60'000);
        EXPECT_EQ(CurrentLevel, 0);
    });
    EXPECT_EQ(IdleActionsUntil(62'000), std::vector<std::string>{"08:31:01 Idle Action 1: Lock"});
    EXPECT_EQ(PendingOperation, operation::Lock);
}

TEST_F(IdleScheduler, CountedInputStartsTheSequenceAgain) {
    Level(0, 1, Message);
    Level(1, 2, Standby);
    sim::At(90'000, KeyRelease);  // after the message, before the standby
    EXPECT_EQ(IdleActionsUntil(240'000),
              (std::vector<std::string>{"08:31:01 Idle Action 1: Message",
                                        "08:32:31 Idle Action 1: Message",
                                        "08:33:31 Idle Action 2: Standby"}));
    EXPECT_EQ(PendingOperation, operation::Standby);
}

TEST_F(IdleScheduler, EveryActionLogsItsLineAndSetsItsOperation) {
    struct Case {
        int64_t action;
        std::string line;  // empty: consumed silently
        // What the scheduler itself sets; nothing where the operation it calls owns the code.
        std::optional<int> pending;
    };
    const std::vector<Case> cases = {
        {Message, "Idle Action 1: Message", operation::None},
        {Disconnect, "Idle Action 1: Disconnect", operation::Disconnect},
        {DisconnectAndStandby, "Idle Action 1: Disconnect & Standby", operation::Standby},
        {Lock, "Idle Action 1: Lock", operation::Lock},
        {Logoff, "Idle Action 1: Logoff", std::nullopt},
        {Restart, "Idle Action 1: Restart", std::nullopt},
        {Shutdown, "Idle Action 1: Shutdown", std::nullopt},
        {Standby, "Idle Action 1: Standby", operation::Standby},
        {EndPrograms, "Idle Action 1: End Programs", operation::None},
        {10, "", operation::None},
        {-3, "", operation::None},
    };
    for (const Case& c : cases) {
        SetUp();
        Level(0, 1, c.action);
        sim::SetCommandLine({});
        const auto fired = IdleActionsUntil(65'000);
        SCOPED_TRACE(c.action);
        EXPECT_EQ(fired, c.line.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{"08:31:01 " + c.line});
        if (c.pending) EXPECT_EQ(PendingOperation, *c.pending);
        EXPECT_EQ(CurrentLevel, 1);  // fired, even when silently
        // The action ran with the end of the session held back.
        const auto blocks = sim::CallsNamed("SetShutdownBlockReason");
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].detail, L"Completing Idlewick Tasks...");
        EXPECT_EQ(blocks[0].atMs, 61'000);
    }
    EXPECT_EQ(IdleActionLine(2, Logoff), L"Idle Action 3: Logoff");
}

TEST_F(IdleScheduler, UnknownActionIsConsumedAndTheNextLevelStillFires) {
    Level(0, 1, 10);
    Level(1, 2, Lock);
    EXPECT_EQ(IdleActionsUntil(150'000), std::vector<std::string>{"08:32:01 Idle Action 2: Lock"});
}

TEST_F(IdleScheduler, EmptyOrHalfSetSlotStopsLaterLevels) {
    for (const IdleLevel half : {IdleLevel{120'000, 0}, IdleLevel{0, Lock}}) {
        SetUp();
        Level(0, 1, Message);
        Settings.Levels[1] = half;
        Level(2, 3, Logoff);
        EXPECT_EQ(IdleActionsUntil(300'000),
                  std::vector<std::string>{"08:31:01 Idle Action 1: Message"});
        EXPECT_EQ(CurrentLevel, 1);
    }
}

TEST_F(IdleScheduler, SmallerLaterThresholdFiresOnTheVeryNextTick) {
    Level(0, 3, Message);
    Level(1, 2, Lock);
    EXPECT_EQ(IdleActionsUntil(200'000),
              (std::vector<std::string>{"08:33:01 Idle Action 1: Message",
                                        "08:33:02 Idle Action 2: Lock"}));
    // Each action is an event with the idle time in whole minutes.
    const std::vector<std::string> events = ReportedEventTexts();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()),  // after the start's
              (std::vector<std::string>{"200 Information Idle Action 1: Message; idle minutes: 3",
                                        "200 Information Idle Action 2: Lock; idle minutes: 3"}));
}

TEST_F(IdleScheduler, WarningCountsDownToTheNextLevelOrOneMinute) {
    LevelTable levels{};
    levels[0] = {600'000, Message};
    levels[1] = {900'000, Logoff};
    levels[2] = {300'000, Message};
    levels[3] = {300'000, Lock};
    EXPECT_EQ(WarningCountdownMs(levels, 0), 300'000);
    EXPECT_EQ(WarningCountdownMs(levels, 1), 60'000);  // the next one is earlier
    EXPECT_EQ(WarningCountdownMs(levels, 2), 0);       // the next one is at the same time
    EXPECT_EQ(WarningCountdownMs(levels, 3), 60'000);  // nothing follows
    levels[9] = {120'000, Message};
    EXPECT_EQ(WarningCountdownMs(levels, 9), 60'000);  // the last slot reads no further
}

TEST_F(IdleScheduler, UserAwayForHoursWhenThePeriodBeginsGetsOneLevelPerTick) {
    Level(0, 1, Message);
    Level(1, 2, Lock);
    Level(2, 3, Disconnect);
    Level(3, 4, EndPrograms);
    Settings.StartTime = 9 * 3600;
    Settings.EndTime = 17 * 3600;
    // 08:30 start; at 09:00 exactly the period has not begun, at 09:01 it has.
    EXPECT_EQ(IdleActionsUntil(32 * 60000),
              (std::vector<std::string>{
                  "09:01:00 Idle Action 1: Message", "09:01:01 Idle Action 2: Lock",
                  "09:01:02 Idle Action 3: Disconnect", "09:01:03 Idle Action 4: End Programs"}));
    EXPECT_EQ(CurrentLevel, 4);
}

TEST_F(IdleScheduler, PeriodEdgesAreStrictAndCrossMidnight) {
    // The period as an administrator writes it, loaded as the agent loads it: an end before
    // the start lies on the next day.
    struct Case {
        const char* start;
        const char* end;
        int hour, minute, second;
        bool inPeriod;
    };
    const std::vector<Case> cases = {
        {"08:00", "17:00", 8, 0, 0, false},
        {"08:00", "17:00", 8, 0, 59, false},
        {"08:00", "17:00", 8, 1, 0, true},
        {"08:00", "17:00", 16, 59, 59, true},
        {"08:00", "17:00", 17, 0, 0, false},
        {"08:00", "17:00", 3, 0, 0, false},
        {"22:00", "06:00", 23, 0, 0, true},
        {"22:00", "06:00", 3, 0, 0, true},
        {"22:00", "06:00", 5, 59, 0, true},
        {"22:00", "06:00", 6, 0, 0, false},
        {"22:00", "06:00", 12, 0, 0, false},
        {"22:00", "06:00", 22, 0, 0, false},
        // An end of midnight closes the period at the end of the day.
        {"08:00", "00:00", 12, 0, 0, true},
        {"08:00", "00:00", 23, 59, 0, true},
        {"08:00", "00:00", 0, 0, 30, false},
        {"08:00", "00:00", 7, 0, 0, false},
        // Both at midnight, or a time that is no time of day: no limit at all.
        {"00:00", "00:00", 12, 0, 0, true},
        {"00:00", "00:00", 0, 0, 0, true},
        {"7 am", "", 3, 0, 0, true},
    };
    for (const Case& c : cases) {
        SetUp();
        sim::WriteFile(L"C:\\Program Files\\Idlewick\\Idlewick2.ini",
                       std::string("[IdleActions]\r\nEnableIdleActionPeriod=1\r\nStartTime=") +
                           c.start + "\r\nEndTime=" + c.end + "\r\n");
        LoadSettings();
        sim::SetLocalTime({2026, 12, 12, c.hour, c.minute, c.second});
        EXPECT_EQ(InActionPeriod(), c.inPeriod)
            << c.start << "-" << c.end << " at " << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST_F(IdleScheduler, KioskModeWaitsForTheFirstInput) {
    Settings.KioskMode = 1;
    Level(0, 1, Lock);
    sim::At(20 * 60000, [] {
        EXPECT_EQ(IdleMilliseconds, 0);  // not even computed
        KeyRelease();
    });
    EXPECT_EQ(IdleActionsUntil(22 * 60000),
              std::vector<std::string>{"08:51:01 Idle Action 1: Lock"});
}

TEST_F(IdleScheduler, DisabledIdleActionsFireNothing) {
    Level(0, 1, Lock);
    Settings.EnableIdleActions = 0;
    EXPECT_EQ(IdleActionsUntil(10 * 60000), std::vector<std::string>{});
    EXPECT_EQ(IdleMilliseconds, 599'000);  // still computed, for the rest breaks
}

TEST_F(IdleScheduler, LockedSessionKeepsItsLevelsFiring) {
    Level(0, 10, Lock);
    Level(1, 30, Logoff);
    sim::At(11 * 60000, [] { sim::SendToEventWindow(0x2B1, 7, 0); });
    sim::At(12 * 60000, [] { KeyRelease(); });  // on the lock screen: not counted
    EXPECT_EQ(IdleActionsUntil(31 * 60000),
              (std::vector<std::string>{"08:40:01 Idle Action 1: Lock",
                                        "09:00:01 Idle Action 2: Logoff"}));
}

TEST_F(IdleScheduler, FullScreenProgramHoldsTheLevelsUnlessTheSessionIsLocked) {
    Settings.IgnoreFullScreen = 1;
    Level(0, 1, Message);
    sim::AddWindow(0x500, L"VideoPlayer", {0, 0, 1920, 1080});
    sim::SetForegroundWindow(0x500);
    sim::At(5 * 60000, [] { EXPECT_LE(IdleMilliseconds, 1000); });
    sim::At(10 * 60000, [] { sim::SendToEventWindow(0x2B1, 7, 0); });
    EXPECT_EQ(IdleActionsUntil(12 * 60000),
              std::vector<std::string>{"08:41:00 Idle Action 1: Message"});
}

TEST_F(IdleScheduler, RunningScreenSaverIsNoFullScreenProgram) {
    // The screen saver's window covers the monitor in front, as a film would; while it runs
    // the levels go on, and once the user is back in a full-screen program they hold again.
    Settings.IgnoreFullScreen = 1;
    Level(0, 2, Lock);
    sim::AddWindow(0x510, L"WindowsScreenSaverClass", {0, 0, 1920, 1080});
    sim::SetForegroundWindow(0x510);
    sim::SetScreenSaverRunning(true);
    EXPECT_EQ(IdleActionsUntil(3 * 60000),
              std::vector<std::string>{"08:32:01 Idle Action 1: Lock"});
    sim::SetScreenSaverRunning(false);
    EXPECT_TRUE(IsFullScreen(0));
}

TEST_F(IdleScheduler, FullScreenIsIgnoredWithoutTheSetting) {
    Level(0, 1, Message);
    sim::AddWindow(0x500, L"VideoPlayer", {0, 0, 1920, 1080});
    sim::SetForegroundWindow(0x500);
    EXPECT_EQ(IdleActionsUntil(62'000),
              std::vector<std::string>{"08:31:01 Idle Action 1: Message"});
    EXPECT_TRUE(sim::CallsNamed("WindowClass").empty());
}

// --- full-screen detection -----------------------------------------------------------------

using FullScreen = SimTest;

TEST_F(FullScreen, ClientAreaMustCoverItsMonitorExactly) {
    const platform::ScreenRect primary = {0, 0, 1920, 1080};
    const platform::ScreenRect secondary = {1920, -200, 3200, 824};
    sim::SetMonitors({primary, secondary});
    struct Case {
        const char* name;
        const wchar_t* className;
        platform::ScreenRect client;
        bool full;
    };
    const std::vector<Case> cases = {
        {"borderless on the primary monitor", L"Game", primary, true},
        {"borderless on the secondary monitor", L"Slides", secondary, true},
        {"one pixel short on the left", L"Game", {1, 0, 1920, 1080}, false},
        {"one pixel short at the top", L"Game", {0, 1, 1920, 1080}, false},
        {"one pixel short on the right", L"Game", {0, 0, 1919, 1080}, false},
        {"one pixel short at the bottom", L"Game", {0, 0, 1920, 1079}, false},
        {"larger than the monitor", L"Game", {-8, -8, 1928, 1088}, false},
        {"maximised with a title bar", L"Editor", {0, 23, 1920, 1040}, false},
        {"off every monitor", L"Game", {5000, 5000, 6920, 6080}, false},
        {"the desktop's worker window", L"WorkerW", primary, false},
        {"the worker window, class with blanks", L" WorkerW ", primary, false},
        {"another class merely starting alike", L"WorkerWx", primary, true},
    };
    platform::WindowHandle handle = 0x700;
    for (const Case& c : cases) {
        ++handle;
        sim::AddWindow(handle, c.className, c.client);
        sim::SetForegroundWindow(handle);
        EXPECT_EQ(IsFullScreen(0), c.full) << c.name;
        EXPECT_EQ(IsFullScreen(handle), c.full) << c.name;
    }
}

TEST_F(FullScreen, TheDesktopNeverCounts) {
    // The shell's window and, as under Wine with nothing in front, the desktop window itself,
    // both exactly the size of the monitor.
    sim::AddWindow(0x10010, L"#32769", {0, 0, 1920, 1080});
    for (const platform::WindowHandle front :
         {platform::WindowHandle{0}, platform::WindowHandle{0x10020},
          platform::WindowHandle{0x10010}}) {
        sim::SetForegroundWindow(front);
        EXPECT_FALSE(IsFullScreen(0)) << front;
    }
    sim::SetShellWindow(0);  // no shell at all
    sim::SetForegroundWindow(0x10010);
    EXPECT_FALSE(IsFullScreen(0));
}

TEST_F(FullScreen, ClassNameIsAskedOncePerWindow) {
    sim::AddWindow(0x801, L"  Video  ", {0, 0, 1920, 1080});
    sim::AddWindow(0x802, L"Other", {0, 0, 1920, 1080});
    EXPECT_EQ(WindowClassName(0x801), L"Video");
    EXPECT_EQ(WindowClassName(0x801), L"Video");
    EXPECT_EQ(sim::CallsNamed("WindowClass").size(), 1u);
    EXPECT_EQ(WindowClassName(0x802), L"Other");
    EXPECT_EQ(WindowClassName(0x801), L"Video");
    EXPECT_EQ(sim::CallsNamed("WindowClass").size(), 3u);
}

}  // namespace
}  // namespace idlewick

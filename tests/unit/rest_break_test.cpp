/*
 * Tests the rest-break suggestion on a virtual clock. It covers CheckRestBreak's comparisons of
 * idle and worked time, the suggestion cycle inside the running agent, the message text with its
 * placeholders, and the countdown window's layout, pictures and closing. The RestBreak fixture
 * turns rest breaks on and adds helpers that schedule key releases, run the agent until a quit
 * time, and read back suggestion lines, call times and the simulated window of class
 * kRestBreakClass. Globals such as Settings, WorkingPeriodStart, IdleClock and RestBreakWindow are
 * set directly before a call and read after it. With the agent started at 08:30:00, 3'601'000 ms
 * logs as 09:30:01.
 */
#include "messages/rest_break.h"

#include <map>

#include "core/agent_lifecycle.h"
#include "platform/event_window.h"
#include "sim_fixture.h"
#include "ui/countdown_window.h"
#include "ui/picture.h"
#include "ui/window_placement.h"

namespace idlewick {
namespace {

using platform::Rect;
using platform::ScreenRect;

constexpr int64_t kMinute = 60'000;

class RestBreak : public SimTest {
protected:
    // Rest breaks start enabled in every test of this fixture; the disabled test switches them off
    // afterwards.
    void SetUp() override {
        SimTest::SetUp();
        Settings.EnableRestBreaks = 1;
    }
    static void Periods(int64_t workingMinutes, int64_t breakMinutes) {
        Settings.WorkingPeriod = workingMinutes * kMinute;
        Settings.BreakPeriod = breakMinutes * kMinute;
    }
    // The user works: a key released every `everyMs`, half a second off the ticks, from
    // `fromMs` up to `untilMs`.
    static void WorkBetween(int64_t fromMs, int64_t untilMs, int64_t everyMs = 30'000) {
        // Starting 500 ms in keeps keys off the whole-second ticks the expected times rely on.
        // 0x101 and 0x41 are WM_KEYUP for the A key.
        for (int64_t t = fromMs + 500; t < untilMs; t += everyMs) {
            sim::At(t, [] { sim::KeyEvent(0x101, 0x41); });
        }
    }
    // Runs the agent (started at 08:30:00) until the virtual time and returns its
    // "hh:mm:ss Break Suggestion" lines.
    static std::vector<std::string> SuggestionsUntil(int64_t endMs) {
        // Setting QuitRequested at the end time is what lets RunAgent return.
        sim::At(endMs, [] { QuitRequested = 1; });
        RunAgent();
        std::vector<std::string> made;
        for (const std::string& line : LoggedLines()) {
            // Each line starts with an eight-character hh:mm:ss stamp, so the rest must be exactly
            // " Break Suggestion".
            if (line.substr(8) == " Break Suggestion") made.push_back(line);
        }
        return made;
    }
    // The virtual times of the calls of one name.
    static std::vector<int64_t> TimesOf(std::string_view call) {
        std::vector<int64_t> times;
        for (const sim::Call& c : sim::CallsNamed(call)) times.push_back(c.atMs);
        return times;
    }
    static void RunFor(int64_t ms) {
        const int64_t end = sim::NowMs() + ms;
        // The loop keeps waiting for the remaining time until the virtual clock reaches the end,
        // in case one wait comes back early.
        while (sim::NowMs() < end) {
            platform::WaitAndDispatch(static_cast<uint32_t>(end - sim::NowMs()));
        }
    }
    static sim::SimMessageWindow Window() {
        const auto window = sim::MessageWindowOfClass(kRestBreakClass);
        // A missing window fails the test but still yields a default window, so the caller gets a
        // value.
        EXPECT_TRUE(window.has_value());
        return window.value_or(sim::SimMessageWindow{});
    }
    static bool Shown() { return Window().shown; }
    // Progress runs from 0 to 1000, the bar's range set at creation.
    static int Bar() { return Window().controls.at(kCountdownBar).progress; }
    // This reads the control's current text, which can differ from the text it was created with.
    static std::wstring Text() { return Window().controls.at(kCountdownText).design.text; }
};

// --- the check on its own: both comparisons strict ------------------------------------------

TEST_F(RestBreak, CheckComparesStrictly) {
    Periods(60, 5);
    struct Case {
        const char* name;
        int64_t idleMs;
        int64_t workedMs;  // now minus the working period's start
        bool suggested;
        bool restarted;  // the working period starts anew
    };
    // A suggestion comes only when idle time is at most the break and more than the working period
    // has passed. The working period restarts on a suggestion or when idle time exceeds the break.
    // Exactly 5 minutes idle with exactly 60 worked does neither; one more millisecond of work
    // suggests.
    const Case cases[] = {
        {"idle just past the break", 5 * kMinute + 1, 30 * kMinute, false, true},
        {"idle past the break after a long working period", 5 * kMinute + 1, 90 * kMinute, false,
         true},
        {"idle exactly the break, working period exactly over", 5 * kMinute, 60 * kMinute, false,
         false},
        {"idle exactly the break, working period just over", 5 * kMinute, 60 * kMinute + 1, true,
         true},
        {"no idle time, working period just over", 0, 60 * kMinute + 1, true, true},
        {"no idle time, working period not over", 0, 59 * kMinute, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing first resets shownAt to 0, so a nonzero value shows that this case's check
        // opened the window.
        CloseRestBreak();
        sim::AdvanceMs(c.workedMs);
        WorkingPeriodStart = MillisecondClock() - c.workedMs;
        const int64_t startBefore = WorkingPeriodStart;
        const size_t linesBefore = LoggedTexts().size();
        CheckRestBreak(c.idleMs);
        EXPECT_EQ(RestBreakWindow.shownAt != 0, c.suggested);
        EXPECT_EQ(LoggedTexts().size() - linesBefore, c.suggested ? 1u : 0u);
        EXPECT_EQ(WorkingPeriodStart, c.restarted ? MillisecondClock() : startBefore);
    }
    EXPECT_EQ(LoggedTexts().back(), "Break Suggestion");
}

// --- the cycle in the running agent ----------------------------------------------------------

TEST_F(RestBreak, ContinuousWorkSuggestsAfterTheWorkingPeriodAndAgainAfterTheClose) {
    Periods(60, 5);
    WorkBetween(0, 130 * kMinute);
    // The first tick past 60 minutes; the bar passes 1000 just over 5 minutes after the show
    // (at 300.4 s, the first 100 ms step above 1.001); 60 minutes after that close, on the
    // next tick.
    EXPECT_EQ(SuggestionsUntil(130 * kMinute),
              (std::vector<std::string>{"09:30:01 Break Suggestion", "10:35:02 Break Suggestion"}));
    // The close at 3'901'400 plus 60 minutes is 7'501'400, and the next whole-second tick is
    // 7'502'000, which logs as 10:35:02.
    EXPECT_EQ(TimesOf("ShowMessageWindow"), (std::vector<int64_t>{3'601'000, 7'502'000}));
    EXPECT_EQ(TimesOf("HideMessageWindow"), (std::vector<int64_t>{3'901'400}));
    // The second window is still open at the end, its bar not yet full.
    EXPECT_TRUE(Shown());
}

struct PauseCase {
    const char* name;
    int64_t backAtMs;  // work stops at 40 minutes, the last key at 39:30.5
    std::vector<std::string> suggestions;
    // PrintTo makes gtest name a failing case by its name instead of its bytes.
    friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

class RestBreakPause : public RestBreak, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(RestBreakPause, OnlyAPauseLongerThanTheBreakRestartsTheWorkingPeriod) {
    Periods(60, 5);
    WorkBetween(0, 40 * kMinute);
    WorkBetween(GetParam().backAtMs, 110 * kMinute);
    // In the six-minute case the restart at 46:00 puts the next suggestion on the first tick past
    // 106:00. In the other, the working period runs from 0, so 60:01 suggests, and the next one, a
    // working period after that window closes, falls past 110 minutes.
    EXPECT_EQ(SuggestionsUntil(110 * kMinute), GetParam().suggestions);
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, RestBreakPause,
    ::testing::Values(
        // The pause's last tick, at 46:00, started the working period afresh.
        PauseCase{"SixMinuteCoffeeBreak", 46 * kMinute, {"10:16:01 Break Suggestion"}},
        // The next key at 44:30.5: the ticks saw at most 4:59.5 of idle time.
        PauseCase{"FiveMinutesBetweenKeys", 44 * kMinute + 30'000, {"09:30:01 Break Suggestion"}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

TEST_F(RestBreak, CloseButtonHidesItAndTheNextComesAWorkingPeriodLater) {
    Periods(60, 5);
    WorkBetween(0, 125 * kMinute);
    // The close comes 10.5 s after the show at 3'601'000. Sixty minutes later is 7'211'500, and
    // the next tick, 7'212'000, logs as 10:30:12.
    sim::At(3'611'500, [] { sim::RequestMessageWindowClose(kRestBreakClass); });
    EXPECT_EQ(SuggestionsUntil(125 * kMinute),
              (std::vector<std::string>{"09:30:01 Break Suggestion", "10:30:12 Break Suggestion"}));
    // Only the close request hid a window; the second window is still shown at the end.
    EXPECT_EQ(TimesOf("HideMessageWindow"), (std::vector<int64_t>{3'611'500}));
}

TEST_F(RestBreak, EscDoesWhatTheCloseBoxDoes) {
    Periods(60, 5);
    // Without the agent running, virtual time moves only by AdvanceMs. The close therefore happens
    // at 10'000 ms, where the working period restarts, and the 100 ms timer stops.
    ShowRestBreak();
    sim::AdvanceMs(10'000);
    sim::PressMessageWindowKey(kRestBreakClass, sim::DialogKey::Escape);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Window().timerPeriodMs, 0u);
    EXPECT_EQ(WorkingPeriodStart, 10'000);
}

TEST_F(RestBreak, RepeatedSuggestionWhileShownLogsAgainAndLeavesTheWindowAlone) {
    Periods(1, 5);
    Settings.RestBreakMessage = L"first";
    WorkBetween(0, 8 * kMinute);
    int picture = 0;
    // The picture chosen at the first show is kept, to prove that later suggestions do not choose
    // again.
    sim::At(61'500, [&] { picture = RestBreakWindow.picture; });
    // The new message only appears when the window is next shown, not in the one already open.
    sim::At(100'000, [] { Settings.RestBreakMessage = L"second"; });
    // Keys every 30 s do not close it either: only its bar does, at 6:01.4.
    sim::At(359'950, [&] {
        EXPECT_TRUE(Shown());
        EXPECT_EQ(RestBreakWindow.shownAt, 61'000);
        EXPECT_EQ(RestBreakWindow.picture, picture);
        EXPECT_EQ(Text(), L"first");
        EXPECT_EQ(Bar(), 996);  // 298.9 s of 300, counted from the first show
    });
    // Each suggestion restarts the working period, so they come a minute and a tick apart
    // while the window stays; its close restarts it once more.
    EXPECT_EQ(SuggestionsUntil(8 * kMinute),
              (std::vector<std::string>{"08:31:01 Break Suggestion", "08:32:02 Break Suggestion",
                                        "08:33:03 Break Suggestion", "08:34:04 Break Suggestion",
                                        "08:35:05 Break Suggestion", "08:37:02 Break Suggestion"}));
    // The second show comes at 422'000, the tick after 361'400 plus a minute, and takes the
    // changed message.
    EXPECT_EQ(TimesOf("ShowMessageWindow"), (std::vector<int64_t>{61'000, 422'000}));
    EXPECT_EQ(Text(), L"second");
}

TEST_F(RestBreak, BreakPeriodOfZeroRestartsTheWorkingPeriodOnEveryTickWithIdleTime) {
    Periods(1, 0);
    // A key every second, half a second before each tick: never a suggestion.
    WorkBetween(0, 5 * kMinute, 1000);
    // With a break of 0, the 500 ms of idle seen at each tick already exceeds the break. Each tick
    // therefore restarts the working period before a minute can pass.
    EXPECT_TRUE(SuggestionsUntil(5 * kMinute).empty());
    // TickCount times 1000 is the last tick's time in milliseconds, since the ticks here fall a
    // second apart.
    EXPECT_EQ(WorkingPeriodStart, TickCount * 1000);  // the last tick's time
}

TEST_F(RestBreak, BreakPeriodOfZeroKeepsTheBarEmptyUntilTheCloseButton) {
    Periods(1, 0);
    ShowRestBreak();
    // Over 30 minutes of dispatching, with a break of 0, the bar never moves off 0 and the window
    // never closes itself.
    RunFor(30 * kMinute);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Bar(), 0);
    sim::RequestMessageWindowClose(kRestBreakClass);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Window().timerPeriodMs, 0u);
    // The close restarts the working period at the close time, 30 minutes in.
    EXPECT_EQ(WorkingPeriodStart, 30 * kMinute);
}

// The scheduler's gates end its pass before the check: no suggestion, the working period
// untouched, whether the idle time would have suggested or restarted.
TEST_F(RestBreak, FullScreenAndKioskGatesKeepTheCheckOut) {
    Periods(60, 5);
    // A window covering the whole primary monitor, put in front, is what the full-screen gate sees
    // when it is enabled.
    sim::AddWindow(0x500, L"VideoPlayer", {0, 0, 1920, 1080});
    sim::SetForegroundWindow(0x500);
    struct Case {
        const char* name;
        bool fullScreenGate;
        bool kioskGate;
        bool gated;
    };
    const Case cases[] = {
        {"no gate", false, false, false},
        {"full-screen program in front", true, false, true},
        {"kiosk mode before the first input", false, true, true},
    };
    for (const Case& c : cases) {
        // Idle 0 would suggest, and 6 minutes, over the break, would restart the working period,
        // so each gate is tried against both outcomes.
        for (const int64_t idleMs : {int64_t{0}, 6 * kMinute}) {
            SCOPED_TRACE(std::string(c.name) + ", idle " + std::to_string(idleMs));
            CloseRestBreak();
            Settings.IgnoreFullScreen = c.fullScreenGate ? 1 : 0;
            Settings.KioskMode = c.kioskGate ? 1 : 0;
            // Having seen no input yet is what arms the kiosk gate.
            InputSeen = !c.kioskGate;
            sim::AdvanceMs(61 * kMinute);
            WorkingPeriodStart = MillisecondClock() - 61 * kMinute;
            // IdleClock holds the time idleness began, so this makes the idle time exactly idleMs.
            IdleClock = MillisecondClock() - idleMs;
            const int64_t start = WorkingPeriodStart;
            const size_t lines = LoggedTexts().size();
            EvaluateIdle();
            const bool suggests = !c.gated && idleMs == 0;
            const bool restarts = !c.gated;
            EXPECT_EQ(RestBreakWindow.shownAt != 0, suggests);
            EXPECT_EQ(LoggedTexts().size() - lines, suggests ? 1u : 0u);
            EXPECT_EQ(WorkingPeriodStart, restarts ? MillisecondClock() : start);
        }
    }
}

TEST_F(RestBreak, DisabledRestBreaksSuggestNothing) {
    Periods(1, 5);
    Settings.EnableRestBreaks = 0;
    WorkBetween(0, 5 * kMinute);
    EXPECT_TRUE(SuggestionsUntil(5 * kMinute).empty());
    // The window is not even created, not just hidden.
    EXPECT_FALSE(sim::MessageWindowOfClass(kRestBreakClass).has_value());
}

// --- the text ---------------------------------------------------------------------------------

TEST(RestBreakText, PlaceholdersInAnyCaseEveryTimeInWholeMinutes) {
    struct Case {
        const wchar_t* message;
        int64_t workingMs;
        int64_t breakMs;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"After {workingperiod} minutes, rest {restbreaklength}.", 50 * kMinute, 5 * kMinute,
         L"After 50 minutes, rest 5."},
        {L"{WorkingPeriod} min worked; {RESTBREAKLENGTH} off; {workingPERIOD} again", 60 * kMinute,
         10 * kMinute, L"60 min worked; 10 off; 60 again"},
        {L"{restBreakLength}{restbreaklength}", 0, 90'000, L"11"},
        // Minutes are truncated.
        {L"{workingperiod}", 119'999, 0, L"1"},
        // Only whole placeholders; no value is searched again.
        {L"{workingperiod {restbreak}length} {Working Period}", kMinute, kMinute,
         L"{workingperiod {restbreak}length} {Working Period}"},
        {L"Take a break & stretch.", kMinute, kMinute, L"Take a break & stretch."},
        {L"", kMinute, kMinute, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RestBreakText(c.message, c.workingMs, c.breakMs), c.expected) << c.message;
    }
}

TEST_F(RestBreak, WindowShowsTheSubstitutedMessageAndAnEmptyBar) {
    Periods(45, 7);
    Settings.RestBreakMessage =
        L"You have worked {WORKINGPERIOD} minutes: {RestBreakLength} "
        L"minutes away from the screen will do you good.";
    // The window is shown 1000 ms in. The 100 ms timer then fills the bar against the 7-minute
    // break, so 210'000 of 420'000 ms gives 500.
    sim::AdvanceMs(1000);
    ShowRestBreak();
    const sim::SimMessageWindow window = Window();
    EXPECT_TRUE(window.shown);
    EXPECT_TRUE(window.topmost);
    EXPECT_EQ(window.timerPeriodMs, 100u);
    EXPECT_EQ(Text(),
              L"You have worked 45 minutes: 7 minutes away from the screen will do you "
              L"good.");
    EXPECT_EQ(window.design.controls.at(kCountdownText).text, L"BreakMessage");  // as created
    EXPECT_EQ(Bar(), 0);
    RunFor(210'000);  // half of the break
    EXPECT_EQ(Bar(), 500);
}

// --- the window ---------------------------------------------------------------------------

TEST_F(RestBreak, LayoutAtEveryDisplayScaleWithACloseBoxCentredOnThePrimaryMonitor) {
    // Layout is checked at 96 and 144 pixels per inch, with 144 scaling every size by 1.5. The
    // window is centred on the first, primary monitor, counting the simulated frame and caption,
    // and is not moved when shown again with the user's window on the second monitor.
    struct Case {
        int dpi;
        int clientWidth;
        int clientHeight;
        CountdownLayout layout;
    };
    const Case cases[] = {
        {96, 402, 180, {{0, 3, 402, 174}, {15, 15, 48, 48}, {72, 6, 315, 126}, {15, 135, 372, 24}}},
        // Halves round to even: 4.5 to 4, 22.5 to 22, 472.5 to 472.
        {144,
         603,
         270,
         {{0, 4, 603, 261}, {22, 22, 72, 72}, {108, 9, 472, 189}, {22, 202, 558, 36}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Resetting the simulation and RestBreakWindow makes each scale create its window afresh.
        sim::Reset();
        RestBreakWindow = {};
        sim::SetMonitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
        sim::SetPixelsPerInch(c.dpi, c.dpi);
        PrepareDisplay();
        ShowRestBreak();
        const sim::SimMessageWindow window = Window();
        EXPECT_EQ(window.design.title, L"Time for a Break?");
        EXPECT_TRUE(window.design.closeBox);
        EXPECT_FALSE(window.design.resizable);
        EXPECT_EQ(window.design.clientWidth, c.clientWidth);
        EXPECT_EQ(window.design.clientHeight, c.clientHeight);
        const CountdownLayout created = {window.controls.at(kCountdownPanel).design.rect,
                                         window.controls.at(kCountdownPicture).design.rect,
                                         window.controls.at(kCountdownText).design.rect,
                                         window.controls.at(kCountdownBar).design.rect};
        EXPECT_EQ(created, c.layout);
        EXPECT_EQ(window.controls.at(kCountdownBar).design.range, 1000);
        const sim::SimControl& picture = window.controls.at(kCountdownPicture);
        EXPECT_EQ(picture.pictureWidth, c.layout.picture.width);
        EXPECT_EQ(picture.pictureHeight, c.layout.picture.height);
        EXPECT_EQ(picture.picture.size(), size_t(c.layout.picture.width) * c.layout.picture.height);

        const int width = c.clientWidth + 2 * sim::kSimFrame;
        const int height = c.clientHeight + sim::kSimCaption + sim::kSimFrame;
        // The window is centred using integer halves of the spare width and height of the 1920 by
        // 1080 primary monitor.
        const ScreenRect centred = {(1920 - width) / 2, (1080 - height) / 2,
                                    (1920 - width) / 2 + width, (1080 - height) / 2 + height};
        EXPECT_EQ(window.rect, centred);
        // Shown again with the user elsewhere: it stays where it was.
        CloseRestBreak();
        sim::AddWindow(0x500, L"Notepad", {2000, 100, 2600, 600});
        sim::SetForegroundWindow(0x500);
        ShowRestBreak();
        EXPECT_EQ(Window().rect, centred);
        EXPECT_TRUE(sim::CallsNamed("MoveMessageWindow").empty());
        CloseRestBreak();
        ReleaseFonts();
    }
}

TEST_F(RestBreak, ResizedWindowLaysItsControlsOutAgain) {
    ShowRestBreak();
    sim::ResizeMessageWindow(kRestBreakClass, 500, 250);
    const sim::SimMessageWindow window = Window();
    // Panel and bar follow the client size: the panel is 250 − 6 = 244 high, the bar is 30
    // narrower than the client at y 250 − 45 = 205, and the text is 98 wider, as the client grew
    // from 402 to 500.
    EXPECT_EQ(window.controls.at(kCountdownPanel).design.rect, (Rect{0, 3, 500, 244}));
    EXPECT_EQ(window.controls.at(kCountdownText).design.rect, (Rect{72, 6, 413, 196}));
    EXPECT_EQ(window.controls.at(kCountdownBar).design.rect, (Rect{15, 205, 470, 24}));
}

TEST_F(RestBreak, EachShowChoosesOneOfTheNinePicturesAtRandom) {
    // 900 shows: every picture about 100 times. The bounds are over six standard deviations
    // away, so a fair choice fails them less than once in a billion runs; a choice that never
    // takes some picture, or always the same, fails at once.
    std::map<int, int> counts;
    for (int show = 0; show < 900; ++show) {
        ShowRestBreak();
        ++counts[RestBreakWindow.picture];
        if (show < 9) {
            // What the window shows is the chosen picture, at its size.
            const Picture expected = LoadPicture(RestBreakWindow.picture, 48, 48);
            ASSERT_FALSE(expected.empty()) << RestBreakWindow.picture;
            EXPECT_EQ(Window().controls.at(kCountdownPicture).picture, expected.pixels);
        }
        CloseRestBreak();
    }
    // All nine pictures came up at least once.
    EXPECT_EQ(counts.size(), 9u);
    for (const int id : kRestBreakPictures) {
        EXPECT_GE(counts[id], 40) << id;
        EXPECT_LE(counts[id], 170) << id;
    }
    EXPECT_EQ(sim::CallsNamed("CreateMessageWindow").size(), 1u);  // created once, then kept
}

TEST_F(RestBreak, UnreadablePictureLeavesItsPlaceEmptyNotThePreviousOne) {
    ShowRestBreak();
    EXPECT_FALSE(Window().controls.at(kCountdownPicture).picture.empty());
    CloseRestBreak();
    // Every picture is made unreadable, so whichever is chosen fails to load.
    for (const int id : kRestBreakPictures) sim::SetEmbeddedData(id, "\x89PNG\r\n\x1a\n broken");
    Settings.RestBreakMessage = L"still here";
    ShowRestBreak();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), L"still here");
    // The failed picture leaves the control empty rather than keeping the one from the earlier
    // show.
    EXPECT_TRUE(Window().controls.at(kCountdownPicture).picture.empty());
}

TEST_F(RestBreak, WindowThatCannotBeCreatedIsTriedAgainAtTheNextSuggestion) {
    sim::FailCall("CreateMessageWindow");
    ShowRestBreak();
    // A failed creation leaves shownAt at 0, and the next ShowRestBreak creates the window once
    // the call works again.
    EXPECT_EQ(RestBreakWindow.shownAt, 0);
    sim::HealCall("CreateMessageWindow");
    ShowRestBreak();
    EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace idlewick

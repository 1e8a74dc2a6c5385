/*
 * Tests the idle warning window through the simulated platform, first the progress and centring
 * calculations on their own, then the window as the agent drives it. Each fixture test shows the
 * warning with a countdown and advances virtual time with RunFor so that the window's 100 ms timer
 * ticks. It then reads back the simulated window's flags and controls and the platform calls the
 * simulation recorded. Within a test, the global Settings, the IdleWarningWindow record and the
 * one created window carry from show to show, and later shows reuse that window. The layout test
 * resets the simulation and the record itself between display scales.
 */
#include "actions/idle_warning.h"

#include "actions/idle_scheduler.h"
#include "activity/input_hooks.h"
#include "core/agent_lifecycle.h"
#include "platform/event_window.h"
#include "resources/resource_ids.h"
#include "sim_fixture.h"
#include "ui/countdown_window.h"
#include "ui/window_placement.h"

namespace idlewick {
namespace {

using platform::Rect;
using platform::ScreenRect;

// Fixture whose helpers look the warning up by its window class on every call, so each read shows
// what the simulation holds at that moment rather than a saved copy.
class IdleWarning : public SimTest {
protected:
    // The agent has been running a while: the clock is not at its zero.
    void SetUp() override {
        SimTest::SetUp();
        // The tests read an IdleWarningWindow.shownAt of 0 as closed, so the clock is kept past
        // zero before any warning is shown.
        sim::AdvanceMs(10'000);
    }
    // The main loop's wait, for the given virtual time: the window's timer fires in it.
    static void RunFor(int64_t ms) {
        // The wait is repeated with the time still left until the virtual clock reaches the end,
        // in case one wait returns early; RunFor(150'000) from 10 000 ms runs to 160 000 ms.
        const int64_t end = sim::NowMs() + ms;
        while (sim::NowMs() < end) {
            platform::WaitAndDispatch(static_cast<uint32_t>(end - sim::NowMs()));
        }
    }
    // Fails the test when no window of the warning class exists, and then returns a default window
    // so the caller still gets a value.
    static sim::SimMessageWindow Window() {
        const auto window = sim::MessageWindowOfClass(kIdleWarningClass);
        EXPECT_TRUE(window.has_value());
        return window.value_or(sim::SimMessageWindow{});
    }
    // Current position of the countdown bar, whose range the layout test checks is 1000.
    static int Bar() { return Window().controls.at(kCountdownBar).progress; }
    static bool Shown() { return Window().shown; }
    // The window's outer top-left corner.
    static WindowPosition Corner() {
        const ScreenRect r = Window().rect;
        return {r.left, r.top};
    }
};

// The expected values follow elapsed * 1000 / countdown, truncated: 1 of 3 gives 333.3 and so 333,
// and 300 400 of 300 000 gives 1001.3 and so 1001, one past the bar's range. A zero countdown
// gives 0 instead of dividing, and the last case is held at the largest 32-bit int.
TEST(CountdownProgress, FillsLinearlyAndPassesTheRangeJustAfterTheEnd) {
    struct Case {
        int64_t elapsedMs;
        int64_t countdownMs;
        int64_t expected;
    };
    const Case cases[] = {
        {0, 300'000, 0},
        {150'000, 300'000, 500},
        {100, 300'000, 0},
        {1, 3, 333},
        {300'000, 300'000, 1000},
        {300'299, 300'000, 1000},
        // 300300 / 300000 is a hair under 1.001 in floating point.
        {300'300, 300'000, 1000},
        {300'400, 300'000, 1001},
        {5'000, 0, 0},
        {0, 0, 0},
        // A timer that stalled for days on a tiny countdown stays within the bar's integer.
        {3'000'000'000, 1, 2'147'483'647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountdownProgress(c.elapsedMs, c.countdownMs), c.expected)
            << c.elapsedMs << " of " << c.countdownMs;
    }
}

// Areas are left, top, right, bottom, and the corner is the area's left and top plus half the
// spare width and height: on the second monitor 1920 + (1280 - 408) / 2 = 2356 and (1024 - 209) /
// 2 = 407. In the narrow case the height gives (200 - 209) / 2 = -4 in the same way.
TEST(CentredIn, HalvesTruncateTowardZero) {
    struct Case {
        ScreenRect area;
        int width;
        int height;
        WindowPosition expected;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 408, 209, {756, 435}},
        {{1920, 0, 3200, 1024}, 408, 209, {2356, 407}},
        {{-1280, -100, 0, 923}, 408, 209, {-844, 307}},
        // A monitor narrower than the window: -7 / 2 is -3, not -4.
        {{0, 0, 401, 200}, 408, 209, {-3, -4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentredIn(c.area, c.width, c.height), c.expected)
            << c.area.left << "," << c.area.top;
    }
}

TEST_F(IdleWarning, BarFillsOverTheCountdownAndTheWindowClosesJustPastIt) {
    Settings.IdleMessage = L"You will be logged off.";
    ShowIdleWarning(300'000);
    const sim::SimMessageWindow window = Window();
    EXPECT_TRUE(window.shown);
    EXPECT_TRUE(window.topmost);
    EXPECT_EQ(window.design.title, L"Idlewick");
    EXPECT_FALSE(window.design.closeBox);
    EXPECT_EQ(window.controls.at(kCountdownText).design.text, L"You will be logged off.");
    EXPECT_EQ(window.timerPeriodMs, 100u);

    // 150 000 of the 300 000 ms have passed, which is 500 of the bar's 1000.
    RunFor(150'000);
    EXPECT_EQ(Bar(), 500);
    RunFor(150'300);  // the tick at 300.3 s computes just under 1001
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Bar(), 1000);
    RunFor(100);  // the next one closes it
    EXPECT_FALSE(Shown());
    // Closing stops the timer, so its period reads 0, and clears shownAt, while the bar keeps its
    // last value of 1001, past its range.
    EXPECT_EQ(Window().timerPeriodMs, 0u);
    EXPECT_EQ(Bar(), 1001);
    EXPECT_EQ(IdleWarningWindow.shownAt, 0);
}

TEST_F(IdleWarning, CountdownOfZeroKeepsTheBarEmptyUntilClosed) {
    ShowIdleWarning(0);
    // With a countdown of 0 the progress stays 0, so no tick passes the range and the window waits
    // for an explicit close.
    RunFor(60'000);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Bar(), 0);
    CloseIdleWarning();
    EXPECT_FALSE(Shown());
    CloseIdleWarning();  // nothing shown: nothing happens
    // Only the first close hides the window; the second finds nothing shown and makes no platform
    // call.
    EXPECT_EQ(sim::CallsNamed("HideMessageWindow").size(), 1u);
}

TEST_F(IdleWarning, SecondShowKeepsTheRunningCountdown) {
    ShowIdleWarning(10'000);
    RunFor(5'000);
    // The second show keeps the first countdown and its start: 5 100 ms after the first show, 5
    // 100 of the original 10 000 gives 510, where the new 100 000 would give 51.
    ShowIdleWarning(100'000);
    RunFor(100);
    EXPECT_EQ(Bar(), 510);
    EXPECT_EQ(sim::CallsNamed("ShowMessageWindow").size(), 1u);
}

TEST_F(IdleWarning, InputHidesItAndTheNextWarningStartsAfreshWithTheNewText) {
    // The hooks must be installed for sim::KeyEvent to reach the input handling that closes the
    // warning.
    InstallInputHooks();
    Settings.IdleMessage = L"first";
    ShowIdleWarning(60'000);
    RunFor(30'000);
    EXPECT_EQ(Bar(), 500);
    sim::KeyEvent(0x101, 0x41);  // a key released: counted input
    EXPECT_FALSE(Shown());

    Settings.IdleMessage = L"";
    // The warning shown after input starts again from zero and takes the current IdleMessage, even
    // an empty one; after 6 000 of 60 000 ms the bar is at 100.
    ShowIdleWarning(60'000);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Bar(), 0);
    EXPECT_EQ(Window().controls.at(kCountdownText).design.text, L"");
    RunFor(6'000);
    EXPECT_EQ(Bar(), 100);
    EXPECT_EQ(sim::CallsNamed("CreateMessageWindow").size(), 1u);  // created once, then kept
}

TEST_F(IdleWarning, NextLevelClosesIt) {
    // Warnings at 60 s and 120 s and a lock at 180 s; the check at 90 s falls between the two
    // warnings, and the quit at 200 s comes after the lock.
    Settings.EnableIdleActions = 1;
    Settings.Levels[0] = {60'000, idle_action::Message};
    Settings.Levels[1] = {120'000, idle_action::Message};
    Settings.Levels[2] = {180'000, idle_action::Lock};
    bool shownBetween = false;
    sim::At(90'000, [&] { shownBetween = IdleWarningWindow.shownAt != 0; });
    sim::At(200'000, [] { QuitRequested = 1; });
    RunAgent();
    EXPECT_TRUE(shownBetween);
    EXPECT_FALSE(Shown());
    // Shown by the two Message levels, hidden before the second and before the Lock.
    EXPECT_EQ(
        CallNamesAmong({"ShowMessageWindow", "HideMessageWindow", "LockThisWorkstation"}),
        (std::vector<std::string>{"ShowMessageWindow", "HideMessageWindow", "ShowMessageWindow",
                                  "HideMessageWindow", "LockThisWorkstation"}));
}

TEST_F(IdleWarning, CentredOnTheForegroundWindowsMonitorAndKeptThereAfterwards) {
    sim::SetMonitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    sim::AddWindow(0x500, L"Notepad", {2000, 100, 2600, 600});
    sim::AddWindow(0x600, L"Notepad", {100, 100, 600, 600});

    // Created centred on the primary monitor, then moved to the second one.
    sim::SetForegroundWindow(0x500);
    ShowIdleWarning(60'000);
    // The outer size is the 402 by 180 client area at 96 dpi, plus the simulated frame on both
    // sides and the caption and frame above and below.
    const int width = 402 + 2 * sim::kSimFrame;
    const int height = 180 + sim::kSimCaption + sim::kSimFrame;
    // Centred in the second monitor, 1280 by 1024 starting at x = 1920, which holds the foreground
    // window at x = 2000.
    EXPECT_EQ(Corner(), (WindowPosition{1920 + (1280 - width) / 2, (1024 - height) / 2}));
    CloseIdleWarning();

    // The same monitor again: not moved (the user may have put it elsewhere).
    ShowIdleWarning(60'000);
    CloseIdleWarning();
    // The one move is the first show's move to the second monitor.
    EXPECT_EQ(sim::CallsNamed("MoveMessageWindow").size(), 1u);

    // Back on the first monitor.
    sim::SetForegroundWindow(0x600);
    ShowIdleWarning(60'000);
    EXPECT_EQ(Corner(), (WindowPosition{(1920 - width) / 2, (1080 - height) / 2}));
}

TEST_F(IdleWarning, WindowStaysPutWhenTheMonitorCannotBeAskedAndTriesAgainNextTime) {
    sim::SetMonitors({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    sim::AddWindow(0x500, L"Notepad", {2000, 100, 2600, 600});
    sim::SetForegroundWindow(0x500);
    // With MonitorArea failing, the show cannot learn the foreground window's monitor, so it
    // leaves the window where it was created and still shows it.
    sim::FailCall("MonitorArea");
    ShowIdleWarning(60'000);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(sim::CallsNamed("MoveMessageWindow").empty());
    CloseIdleWarning();
    sim::HealCall("MonitorArea");
    // Once the call works again, the next show makes the move it skipped.
    ShowIdleWarning(60'000);
    EXPECT_EQ(sim::CallsNamed("MoveMessageWindow").size(), 1u);
}

TEST_F(IdleWarning, LayoutAtEveryDisplayScaleAndOnResize) {
    struct Case {
        int dpi;
        int clientWidth;
        int clientHeight;
        CountdownLayout layout;
    };
    // At 96 dpi the client is 402 by 180 and rects are x, y, width, height. The panel spans the
    // width with 3 pixels above and below, the picture is a 48-pixel square at 15, 15, and the
    // text and bar end 15 short of the right edge (72 + 315 = 387 = 402 - 15). At 144 dpi each
    // figure is multiplied by 1.5.
    const Case cases[] = {
        {96, 402, 180, {{0, 3, 402, 174}, {15, 15, 48, 48}, {72, 6, 315, 126}, {15, 135, 372, 24}}},
        // Halves round to even: 4.5 to 4, 22.5 to 22, 472.5 to 472.
        {144,
         603,
         270,
         {{0, 4, 603, 261}, {22, 22, 72, 72}, {108, 9, 472, 189}, {22, 202, 558, 36}}},
    };
    for (const Case& c : cases) {
        // Each scale starts from a fresh simulation and an empty warning record, so the window is
        // created anew at that scale instead of being reused.
        sim::Reset();
        IdleWarningWindow = {};
        sim::SetPixelsPerInch(c.dpi, c.dpi);
        // PrepareDisplay is called after the scale is set so that it reads the new one;
        // ReleaseFonts at the end of the loop comes before the next scale's PrepareDisplay.
        PrepareDisplay();
        ShowIdleWarning(60'000);
        const sim::SimMessageWindow window = Window();
        EXPECT_EQ(window.design.clientWidth, c.clientWidth) << c.dpi;
        EXPECT_EQ(window.design.clientHeight, c.clientHeight) << c.dpi;
        const CountdownLayout created = {window.controls.at(kCountdownPanel).design.rect,
                                         window.controls.at(kCountdownPicture).design.rect,
                                         window.controls.at(kCountdownText).design.rect,
                                         window.controls.at(kCountdownBar).design.rect};
        EXPECT_EQ(created, c.layout) << c.dpi;
        EXPECT_EQ(window.controls.at(kCountdownBar).design.range, 1000);
        EXPECT_EQ(window.controls.at(kCountdownPicture).design.parent, kCountdownPanel);
        // The icon, scaled to its place.
        const sim::SimControl& icon = window.controls.at(kCountdownPicture);
        EXPECT_EQ(icon.pictureWidth, c.layout.picture.width) << c.dpi;
        EXPECT_EQ(icon.pictureHeight, c.layout.picture.height) << c.dpi;
        // The picture holds one entry per pixel: 48 * 48 = 2 304 at 96 dpi and 72 * 72 = 5 184 at
        // 144 dpi.
        EXPECT_EQ(icon.picture.size(), size_t(c.layout.picture.width) * c.layout.picture.height);
        CloseIdleWarning();
        ReleaseFonts();
    }
}

TEST_F(IdleWarning, UnreadableIconLeavesItsPlaceEmptyAndTheWarningWorks) {
    // Embedded icon data that does not decode as an image, so the picture stays empty while the
    // text and the countdown still work; after 5 000 of 10 000 ms the bar is at 500.
    sim::SetEmbeddedData(IDLEWICK_WARNING_ICON, "\x89PNG\r\n\x1a\n broken");
    Settings.IdleMessage = L"still here";
    ShowIdleWarning(10'000);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Window().controls.at(kCountdownPicture).picture.empty());
    RunFor(5'000);
    EXPECT_EQ(Bar(), 500);
}

TEST_F(IdleWarning, ResizedWindowLaysItsControlsOutAgain) {
    ShowIdleWarning(60'000);
    sim::ResizeMessageWindow(kIdleWarningClass, 500, 250);
    const sim::SimMessageWindow window = Window();
    // After a resize to 500 by 250 the controls keep their margins from the new size. The panel is
    // 250 - 6 = 244 high, the text is 500 - 72 - 15 = 413 wide and 250 - 54 = 196 high, and the
    // bar sits at 250 - 45 = 205 and is 500 - 30 = 470 wide.
    EXPECT_EQ(window.controls.at(kCountdownPanel).design.rect, (Rect{0, 3, 500, 244}));
    EXPECT_EQ(window.controls.at(kCountdownText).design.rect, (Rect{72, 6, 413, 196}));
    EXPECT_EQ(window.controls.at(kCountdownBar).design.rect, (Rect{15, 205, 470, 24}));
}

}  // namespace
}  // namespace idlewick

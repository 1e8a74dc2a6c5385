/*
 * Checks how the agent sizes its text and windows for the screen: half-even rounding, the font
 * factor chosen from the vertical scale and the Windows version, and the scales and fonts
 * PrepareDisplay derives from the pixels per inch. It also checks when PrepareDisplay declares DPI
 * awareness, and the log window's layout, its single creation and its status line. The pure
 * functions are called directly; the rest runs on SimTest's simulated platform and is checked
 * through the calls it records by name.
 */
#include "core/log_window.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

// The sign does not change the rule: 2.5 gives 2 and -2.5 gives -2, while values just off the
// half, as 1.4999 and 1.5001, go to the nearer integer.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::vector<std::pair<double, int64_t>> cases = {
        {0.5, 0},    {1.5, 2},  {2.5, 2},   {3.5, 4},   {502.5, 502}, {1.4999, 1},
        {1.5001, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {-2.6, -3},   {7.0, 7},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
    }
}

// Up to 6.1, and on the 6.2 workstation, the factor stays 1 even at scale 2.0. From the 6.2 server
// products and 6.3 on, it is scaleY rounded half-even: 1.25 gives 1, 1.5 gives 2, 2.5 gives 2 and
// 3.0 gives 3.
TEST(FontFactor, ScalesOnlyOnWindowsNewerThanWindows8) {
    constexpr uint32_t kWorkstation = platform::kProductWorkstation;
    constexpr uint32_t kDomainController = platform::kProductDomainController;
    constexpr uint32_t kServer = platform::kProductServer;
    struct Case {
        const char* system;
        float scaleY;
        platform::WindowsVersion version;
        int64_t expected;
    };
    const std::vector<Case> cases = {
        {"Vista", 2.0f, {6, 0, kWorkstation}, 1},
        {"Server 2008", 2.0f, {6, 0, kServer}, 1},
        {"7", 2.0f, {6, 1, kWorkstation}, 1},
        {"Server 2008 R2", 2.0f, {6, 1, kServer}, 1},
        {"Server 2008 R2 domain controller", 2.0f, {6, 1, kDomainController}, 1},
        {"8", 1.5f, {6, 2, kWorkstation}, 1},
        {"Server 2012", 1.5f, {6, 2, kServer}, 2},
        {"Server 2012 domain controller", 1.5f, {6, 2, kDomainController}, 2},
        {"8.1", 1.5f, {6, 3, kWorkstation}, 2},
        {"Server 2012 R2", 1.5f, {6, 3, kServer}, 2},
        {"10 at 100 %", 1.0f, {10, 0, kWorkstation}, 1},
        {"10 at 125 %", 1.25f, {10, 0, kWorkstation}, 1},
        {"10 at 150 %", 1.5f, {10, 0, kWorkstation}, 2},
        {"10 at 175 %", 1.75f, {10, 0, kWorkstation}, 2},
        {"10 at 250 %", 2.5f, {10, 0, kWorkstation}, 2},
        {"10 at 300 %", 3.0f, {10, 0, kWorkstation}, 3},
        {"Server 2016 at 150 %", 1.5f, {10, 0, kServer}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontFactorFor(c.scaleY, c.version), c.expected) << c.system;
    }
}

using Display = SimTest;

TEST_F(Display, PreparesFactorsAndFontsFromTheScreen) {
    sim::SetPixelsPerInch(120, 144);
    sim::SetWindowsVersion(6, 2, platform::kProductServer);  // Server 2012
    PrepareDisplay();

    EXPECT_FLOAT_EQ(DisplayScaleX, 1.25f);
    EXPECT_FLOAT_EQ(DisplayScaleY, 1.5f);
    EXPECT_EQ(FontFactor, 2);
    std::vector<std::wstring> heights;
    for (const sim::Call& call : sim::CallsNamed("CreateTahomaFont"))
        heights.push_back(call.detail);
    // Message font 12 x 2 points, control font 9 x 2 points, status font 12 points unscaled.
    EXPECT_EQ(heights, (std::vector<std::wstring>{L"32", L"24", L"16"}));
    // The font that was last set as the default for controls is the handle of ControlFont.
    EXPECT_EQ(sim::CallsNamed("SetDefaultControlFont").back().detail,
              std::to_wstring(ControlFont.get()));

    // Every font PrepareDisplay created must be released here.
    ReleaseFonts();
    EXPECT_EQ(sim::LiveFontCount(), 0);
}

TEST_F(Display, DeclaresDpiAwarenessOnlyWhenNotAlreadyAware) {
    for (const std::optional<bool> aware :
         {std::optional<bool>(false), std::optional<bool>(), std::optional<bool>(true)}) {
        // Resets the recorded calls, so each count covers only this iteration's PrepareDisplay.
        sim::Reset();
        // An unknown awareness (the empty optional) is treated as not aware, so the declaration is
        // made.
        sim::SetProcessDpiAware(aware);
        PrepareDisplay();
        EXPECT_EQ(sim::CallsNamed("DeclareProcessDpiAware").size(),
                  aware.value_or(false) ? 0u : 1u);
    }
}

TEST_F(Display, LogWindowLayoutScalesEachGivenSizeAndFollowsResizes) {
    sim::SetPixelsPerInch(120, 120);  // 125 %: many halves to round
    PrepareDisplay();
    OpenLogWindow();

    // The margins below are fixed after a resize, but the first layout scales each size and rounds
    // it separately: its width of 465 is not 502 minus 38.
    EXPECT_EQ(sim::LogWindowClientSize(), std::make_pair(502, 420));
    const platform::LogWindowLayout initial = sim::LogWindowControls();
    EXPECT_EQ(initial.panel, (platform::Rect{0, 4, 502, 364}));
    EXPECT_EQ(initial.textBox, (platform::Rect{19, 8, 465, 345}));
    EXPECT_EQ(initial.statusLabel, (platform::Rect{20, 379, 465, 31}));

    // From here on the controls follow the client size: the panel is 56 shorter, the text box and
    // label are 38 narrower, and the label sits 41 above the bottom.
    sim::ResizeLogWindow(800, 600);
    const platform::LogWindowLayout resized = sim::LogWindowControls();
    EXPECT_EQ(resized.panel, (platform::Rect{0, 4, 800, 600 - 56}));
    EXPECT_EQ(resized.textBox, (platform::Rect{19, 8, 800 - 38, 544 - 19}));
    EXPECT_EQ(resized.statusLabel, (platform::Rect{20, 600 - 41, 800 - 38, 31}));
}

// A second open only shows the existing window again; the window's title is "Log".
TEST_F(Display, LogWindowIsCreatedOnceAndShownAgain) {
    OpenLogWindow();
    OpenLogWindow();
    EXPECT_EQ(sim::CallsNamed("CreateLogWindow").size(), 1u);
    EXPECT_EQ(sim::CallsNamed("ShowLogWindow").size(), 2u);
    EXPECT_EQ(sim::CallsNamed("CreateLogWindow").front().detail, L"Log");
}

TEST_F(Display, StatusGoesToTheLogWindowOnlyWhenItExists) {
    // Status sent before the window exists is not kept, so the window shows only later text.
    ShowStatus(L"Idle: 3");
    EXPECT_EQ(sim::LogWindowStatus(), L"");
    OpenLogWindow();
    ShowStatus(L"Idle: 4");
    EXPECT_EQ(sim::LogWindowStatus(), L"Idle: 4");
}

}  // namespace
}  // namespace idlewick

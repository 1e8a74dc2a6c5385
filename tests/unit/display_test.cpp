#include "core/log_window.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::vector<std::pair<double, int64_t>> cases = {
        {0.5, 0},    {1.5, 2},  {2.5, 2},   {3.5, 4},   {502.5, 502}, {1.4999, 1},
        {1.5001, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {-2.6, -3},   {7.0, 7},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
    }
}

TEST(FontFactor, ScalesOnlyOnWindowsNewerThanWindows8) {
    struct Case {
        float scaleY;
        platform::WindowsVersion version;
        int64_t expected;
    };
    const std::vector<Case> cases = {
        {1.0f, {10, 0}, 1}, {1.25f, {10, 0}, 1}, {1.5f, {10, 0}, 2}, {1.75f, {10, 0}, 2},
        {2.5f, {10, 0}, 2}, {3.0f, {10, 0}, 3},  {1.5f, {6, 3}, 2},  // Windows 8.1 and Server 2012
                                                                     // R2
        {1.5f, {6, 2}, 1},                                           // Windows 8 and Server 2012
        {2.0f, {6, 1}, 1},                                           // Windows 7
        {2.0f, {6, 0}, 1},                                           // Vista
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontFactorFor(c.scaleY, c.version), c.expected)
            << c.scaleY << " on " << c.version.major << "." << c.version.minor;
    }
}

using Display = SimTest;

TEST_F(Display, PreparesFactorsAndFontsFromTheScreen) {
    sim::SetPixelsPerInch(120, 144);
    sim::SetWindowsVersion(10, 0);
    PrepareDisplay();

    EXPECT_FLOAT_EQ(DisplayScaleX, 1.25f);
    EXPECT_FLOAT_EQ(DisplayScaleY, 1.5f);
    EXPECT_EQ(FontFactor, 2);
    std::vector<std::wstring> heights;
    for (const sim::Call& call : sim::CallsNamed("CreateTahomaFont"))
        heights.push_back(call.detail);
    // Message font 12 x 2 points, control font 9 x 2 points, status font 12 points unscaled.
    EXPECT_EQ(heights, (std::vector<std::wstring>{L"32", L"24", L"16"}));
    EXPECT_EQ(sim::CallsNamed("SetDefaultControlFont").back().detail,
              std::to_wstring(ControlFont.get()));

    ReleaseFonts();
    EXPECT_EQ(sim::LiveFontCount(), 0);
}

TEST_F(Display, DeclaresDpiAwarenessOnlyWhenNotAlreadyAware) {
    for (const std::optional<bool> aware :
         {std::optional<bool>(false), std::optional<bool>(), std::optional<bool>(true)}) {
        sim::Reset();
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

    EXPECT_EQ(sim::LogWindowClientSize(), std::make_pair(502, 420));
    const platform::LogWindowLayout initial = sim::LogWindowControls();
    EXPECT_EQ(initial.panel, (platform::Rect{0, 4, 502, 364}));
    EXPECT_EQ(initial.textBox, (platform::Rect{19, 8, 465, 345}));
    EXPECT_EQ(initial.statusLabel, (platform::Rect{20, 379, 465, 31}));

    sim::ResizeLogWindow(800, 600);
    const platform::LogWindowLayout resized = sim::LogWindowControls();
    EXPECT_EQ(resized.panel, (platform::Rect{0, 4, 800, 600 - 56}));
    EXPECT_EQ(resized.textBox, (platform::Rect{19, 8, 800 - 38, 544 - 19}));
    EXPECT_EQ(resized.statusLabel, (platform::Rect{20, 600 - 41, 800 - 38, 31}));
}

TEST_F(Display, LogWindowIsCreatedOnceAndShownAgain) {
    OpenLogWindow();
    OpenLogWindow();
    EXPECT_EQ(sim::CallsNamed("CreateLogWindow").size(), 1u);
    EXPECT_EQ(sim::CallsNamed("ShowLogWindow").size(), 2u);
    EXPECT_EQ(sim::CallsNamed("CreateLogWindow").front().detail, L"Log");
}

TEST_F(Display, StatusGoesToTheLogWindowOnlyWhenItExists) {
    ShowStatus(L"Idle: 3");
    EXPECT_EQ(sim::LogWindowStatus(), L"");
    OpenLogWindow();
    ShowStatus(L"Idle: 4");
    EXPECT_EQ(sim::LogWindowStatus(), L"Idle: 4");
}

}  // namespace
}  // namespace idlewick

/*
 * Checks the agent's once-a-second evaluation tick. Pure tests cover which slower duties fall on a
 * tick number, the order they run in when they meet, and how idle milliseconds round to whole
 * seconds. Full simulated runs from 08:30:00 check the long-idle lines, when reloaded settings
 * take effect, and the idle seconds shown on the log window's status line.
 */
#include "core/agent_lifecycle.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

using Duty = TickDuty;

// The cases fit a notification check every 300 ticks, a session check every 660 and a reload every
// 960. When they meet, reload comes first, then sessions, then notification; 52800 is the first
// tick shared by all three.
TEST(EvaluationTick, SlowerDutiesAndTheirOrderWhenTheyMeet) {
    const std::vector<std::pair<int64_t, std::vector<Duty>>> cases = {
        {1, {}},
        {59, {}},
        {60, {}},
        {120, {}},
        {180, {}},
        {299, {}},
        {300, {Duty::CheckNotification}},
        {660, {Duty::CheckSessions}},
        {960, {Duty::ReloadSettings}},
        {3300, {Duty::CheckSessions, Duty::CheckNotification}},
        {4800, {Duty::ReloadSettings, Duty::CheckNotification}},
        {10560, {Duty::ReloadSettings, Duty::CheckSessions}},
        {52800, {Duty::ReloadSettings, Duty::CheckSessions, Duty::CheckNotification}},
    };
    for (const auto& [tick, duties] : cases) {
        EXPECT_EQ(TickDuties(tick), duties) << tick;
    }
}

// Halves go away from zero, so 500 gives 1 and -500 gives -1, while 1499 stays at 1.
TEST(EvaluationTick, IdleSecondsRoundHalvesAwayFromZero) {
    const std::vector<std::pair<int64_t, int64_t>> cases = {
        {0, 0}, {499, 0}, {500, 1}, {1499, 1}, {1500, 2}, {300000, 300}, {-500, -1}, {-1499, -1},
    };
    for (const auto& [ms, seconds] : cases) EXPECT_EQ(RoundedSeconds(ms), seconds) << ms;
}

using EvaluationTickRun = SimTest;

int CountTexts(const std::vector<std::string>& texts, std::string_view prefix) {
    return static_cast<int>(std::count_if(
        texts.begin(), texts.end(), [prefix](const auto& t) { return t.rfind(prefix, 0) == 0; }));
}

// Quitting at 961.5 s lets tick 960 (08:46:00) run its reload, which logs the user line again; the
// idle lines come at 600 and 900 seconds.
TEST_F(EvaluationTickRun, LongIdleLineAndSettingsReloadRunOnTheirTicks) {
    sim::At(961'500, [] { QuitRequested = 1; });
    RunAgent();
    std::vector<std::string> lines;
    for (const std::string& line : LoggedLines()) {
        if (line.find(" Idle for ") == 8 || line.find(" User\t") == 8) lines.push_back(line);
    }
    // Exactly five idle minutes at tick 300 are not yet worth a line.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "08:30:00 User\tjdoe (DESK-042)", "08:40:00 Idle for 600 seconds",
                         "08:45:00 Idle for 900 seconds", "08:46:00 User\tjdoe (DESK-042)"}));
    EXPECT_EQ(TickCount, 961);
}

// The registry changes at 900 s are read on the reload at tick 960. The one-minute Lock level then
// fires once, at 08:46:01, on the following tick rather than on the reload tick itself.
TEST_F(EvaluationTickRun, ReloadedSettingsApplyFromTheNextTick) {
    sim::At(900'000, [] {
        sim::SetRegistryDword(L"HKCU\\Software\\Idlewick2\\IdleActions", L"EnableIdleActions", 1);
        sim::SetRegistryDword(L"HKCU\\Software\\Idlewick2\\IdleActions", L"IdleTime1", 1);
        sim::SetRegistryDword(L"HKCU\\Software\\Idlewick2\\IdleActions", L"IdleAction1", 4);
    });
    sim::At(962'500, [] { QuitRequested = 1; });
    RunAgent();
    const auto texts = LoggedTexts();
    const auto lines = LoggedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "08:46:01 Idle Action 1: Lock");
    EXPECT_EQ(CountTexts(texts, "Idle Action"), 1);
}

TEST_F(EvaluationTickRun, StatusLineShowsTheIdleSecondsOfTheTick) {
    sim::SetCommandLine({L"/log"});
    // At 3.7 s the status still shows tick 3's value; the key release then restarts the idle time.
    sim::At(3'700, [] {
        EXPECT_EQ(sim::LogWindowStatus(), L"Idle: 3");
        sim::KeyEvent(0x101, 0x41);
    });
    sim::At(5'500, [] { EXPECT_EQ(sim::LogWindowStatus(), L"Idle: 1"); });  // 1.3 s: rounds to 1
    sim::At(6'000, [] { QuitRequested = 1; });
    RunAgent();
}

}  // namespace
}  // namespace idlewick

// The idle levels: once a tick, whether the user has been idle long enough for the next
// configured idle action, under the kiosk, full-screen, display-hold and period gates.
#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"

namespace idlewick {

// What each level does.
namespace idle_action {
constexpr int64_t Message = 1;
constexpr int64_t Disconnect = 2;
constexpr int64_t DisconnectAndStandby = 3;
constexpr int64_t Lock = 4;
constexpr int64_t Logoff = 5;
constexpr int64_t Restart = 6;
constexpr int64_t Shutdown = 7;
constexpr int64_t Standby = 8;
constexpr int64_t EndPrograms = 9;
}  // namespace idle_action

// The slot that fires next, 0 to 9. Main thread only.
extern int64_t CurrentLevel;
// The idle time the last evaluation computed, in milliseconds.
extern int64_t IdleMilliseconds;

void EvaluateIdle();

// Whether idle actions may fire at the current local time of day.
bool InActionPeriod();

// The log line of a level ("Idle Action 3: Logoff"); empty for an unknown action, which fires
// silently.
std::wstring IdleActionLine(int64_t slot, int64_t action);

// How long a warning of the level in the slot counts down: to the next level's threshold, or
// one minute when that is not later.
int64_t WarningCountdownMs(const LevelTable& levels, int64_t slot);

}  // namespace idlewick

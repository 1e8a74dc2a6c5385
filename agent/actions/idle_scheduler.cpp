#include "idle_scheduler.h"

#include "actions/idle_warning.h"
#include "actions/program_ending.h"
#include "actions/session_operations.h"
#include "activity/display_hold.h"
#include "activity/full_screen.h"
#include "activity/idle_clock.h"
#include "activity/input_hooks.h"
#include "core/agent_state.h"
#include "core/event_log.h"
#include "core/millisecond_clock.h"
#include "core/session_events.h"
#include "core/session_log.h"
#include "messages/rest_break.h"
#include "platform/clock.h"

namespace idlewick {

int64_t CurrentLevel = 0;
int64_t IdleMilliseconds = 0;

namespace {

constexpr int64_t kLastSlot = static_cast<int64_t>(kLevelSlots) - 1;
constexpr int64_t kDefaultCountdownMs = 60000;
constexpr int64_t kDaySeconds = 86400;

const wchar_t* ActionSuffix(int64_t action) {
    switch (action) {
        case idle_action::Message: return L": Message";
        case idle_action::Disconnect: return L": Disconnect";
        case idle_action::DisconnectAndStandby: return L": Disconnect & Standby";
        case idle_action::Lock: return L": Lock";
        case idle_action::Logoff: return L": Logoff";
        case idle_action::Restart: return L": Restart";
        case idle_action::Shutdown: return L": Shutdown";
        case idle_action::Standby: return L": Standby";
        case idle_action::EndPrograms: return L": End Programs";
        default: return nullptr;
    }
}

void PerformAction(int64_t action, int64_t countdownMs) {
    switch (action) {
        case idle_action::Message: ShowIdleWarning(countdownMs); break;
        case idle_action::Disconnect:
            PendingOperation = operation::Disconnect;
            DisconnectSession();
            break;
        case idle_action::DisconnectAndStandby:
            PendingOperation = operation::Disconnect;
            DisconnectSession();
            PendingOperation = operation::Standby;
            SuspendToStandby();
            break;
        case idle_action::Lock:
            PendingOperation = operation::Lock;
            LockSession();
            break;
        case idle_action::Logoff: LogoffSession(L"Logoff (Idlewick)"); break;
        case idle_action::Restart: RestartComputer(L"Restart (Idlewick)"); break;
        case idle_action::Shutdown: ShutdownComputer(L"Shutdown (Idlewick)"); break;
        case idle_action::Standby:
            PendingOperation = operation::Standby;
            SuspendToStandby();
            break;
        case idle_action::EndPrograms: KillProgramList(Settings.IdleEndPrograms); break;
        default: break;  // an unknown code is consumed without a trace
    }
}

void FireLevel(const IdleLevel& level) {
    CloseIdleWarning();
    // Should the system try to end the session while the action runs, the user sees why.
    BlockShutdown(kBlockReason);
    const int64_t countdownMs = WarningCountdownMs(Settings.Levels, CurrentLevel);
    const std::wstring line = IdleActionLine(CurrentLevel, level.action);
    if (!line.empty()) {
        LogLine(line);
        ReportAgentEvent(agent_event::IdleAction,
                         line + L"; idle minutes: " + std::to_wstring(IdleMilliseconds / 60000));
    }
    PerformAction(level.action, countdownMs);
    if (CurrentLevel < kLastSlot) ++CurrentLevel;
    UnblockShutdown();
}

}  // namespace

std::wstring IdleActionLine(int64_t slot, int64_t action) {
    const wchar_t* suffix = ActionSuffix(action);
    if (suffix == nullptr) return {};
    return L"Idle Action " + std::to_wstring(slot + 1) + suffix;
}

int64_t WarningCountdownMs(const LevelTable& levels, int64_t slot) {
    // Past the last slot there is nothing to count down to, as with an empty slot.
    const int64_t next = slot < kLastSlot ? levels[static_cast<size_t>(slot + 1)].timeMs : 0;
    const int64_t countdown = next - levels[static_cast<size_t>(slot)].timeMs;
    return countdown < 0 ? kDefaultCountdownMs : countdown;
}

bool InActionPeriod() {
    const int64_t start = Settings.StartTime;
    const int64_t end = Settings.EndTime;
    if (start <= 0 && end <= 0) return true;
    const platform::LocalTime now = platform::LocalTimeNow();
    int64_t t = int64_t{now.hour} * 3600 + int64_t{now.minute} * 60;
    // A period across midnight has its end on the next day.
    if (t < start) t += kDaySeconds;
    return start < t && t < end;
}

void EvaluateIdle() {
    // In kiosk mode nothing happens before the first input after the start.
    if (Settings.KioskMode != 0 && !InputSeen) return;
    // A full-screen program in front counts as activity, unless its session is not in use.
    if (Settings.IgnoreFullScreen != 0 && !SessionDisconnected && !SessionLocked &&
        IsFullScreen(0)) {
        ResetIdleClock();
        return;
    }
    // So does a program that keeps the display on, where the administrator asked for it.
    if (DisplayHoldsIdleClock()) return;
    IdleMilliseconds = MillisecondClock() - IdleClock;
    if (Settings.EnableRestBreaks != 0) CheckRestBreak(IdleMilliseconds);
    if (Settings.EnableIdleActions == 0 || !InActionPeriod()) return;

    const IdleLevel level = Settings.Levels[static_cast<size_t>(CurrentLevel)];
    // An empty or half-configured slot ends the sequence.
    if (level.action == 0 || level.timeMs == 0) return;
    if (IdleMilliseconds > level.timeMs) FireLevel(level);
}

}  // namespace idlewick

/*
 * Runs once per timer callback: it counts the tick, evaluates idleness, checks the input hooks and
 * shows the idle time in the log window. On every sixtieth tick it also runs the slower duties
 * that TickDuties picks from the tick number. TickDuties and RoundedSeconds depend only on their
 * argument, so the schedule and the rounding can be checked without the timer.
 */
#include "evaluation_tick.h"

#include "actions/idle_scheduler.h"
#include "activity/hook_watchdog.h"
#include "config/settings.h"
#include "core/agent_state.h"
#include "core/log_window.h"
#include "core/session_log.h"
#include "messages/notification.h"
#include "sessions/session_limit.h"

namespace idlewick {

int64_t TickCount = 0;

namespace {

// Each slower period is a multiple of this gate, so a tick that fails it has no duty. For example,
// tick 3300 is a multiple of both 660 and 300, so it checks sessions and then the notification
// file.
constexpr int64_t kDutyGate = 60;
constexpr int64_t kReloadTicks = 960;
constexpr int64_t kSessionTicks = 660;
constexpr int64_t kNotificationTicks = 300;
constexpr int64_t kLongIdleMs = 300000;

}  // namespace

std::vector<TickDuty> TickDuties(int64_t tick) {
    std::vector<TickDuty> duties;
    if (tick % kDutyGate != 0) return duties;
    if (tick % kReloadTicks == 0) duties.push_back(TickDuty::ReloadSettings);
    if (tick % kSessionTicks == 0) duties.push_back(TickDuty::CheckSessions);
    if (tick % kNotificationTicks == 0) duties.push_back(TickDuty::CheckNotification);
    return duties;
}

// Adds half a second to the magnitude before the integer division: 1499 ms gives 1, 1500 gives 2
// and -1500 gives -2.
int64_t RoundedSeconds(int64_t milliseconds) {
    return milliseconds >= 0 ? (milliseconds + 500) / 1000 : -((-milliseconds + 500) / 1000);
}

void EvaluationTick() {
    ++TickCount;
    EvaluateIdle();
    CheckInputHooks();
    if (LogWindowEnabled) {
        ShowStatus(L"Idle: " + std::to_wstring(RoundedSeconds(IdleMilliseconds)));
    }
    if (TickCount % kDutyGate != 0) return;  // the common case: no vector, no allocation
    for (const TickDuty duty : TickDuties(TickCount)) {
        switch (duty) {
            case TickDuty::ReloadSettings: ReloadSettings(); break;
            case TickDuty::CheckSessions: CheckSessions(); break;
            case TickDuty::CheckNotification:
                CheckNotificationFile();
                // Only idle time over five minutes is logged, at most once per notification check.
                if (IdleMilliseconds > kLongIdleMs) {
                    LogLine(L"Idle for " + std::to_wstring(RoundedSeconds(IdleMilliseconds)) +
                            L" seconds");
                }
                break;
        }
    }
}

}  // namespace idlewick

#include "hook_watchdog.h"

#include "activity/idle_clock.h"
#include "activity/input_hooks.h"
#include "core/millisecond_clock.h"
#include "core/session_events.h"
#include "core/session_log.h"
#include "platform/input_hooks.h"

namespace idlewick {

bool HookEventSeen = false;
HookWatchdogState HookWatchdog;

namespace {

// Input the system saw longer ago than this is history, not a sign of dead hooks.
constexpr int64_t kRecentInputMs = 5000;
// The system's last-input time and the tick-granular hook time come from different clocks:
// only input well after the hooks' last event is a sign.
constexpr int64_t kSlackMs = 1000;
constexpr int64_t kReinstallIntervalMs = 60000;

void Heard(int64_t now) {
    HookWatchdog.hooksHeardMs = now;
    HookWatchdog.previousSystemInputMs.reset();
    HookWatchdog.unheardLogged = false;
}

// Counts input that went where the hooks cannot follow, once per input; false when the input
// went where they should have heard it.
bool CountUnheardInput(int64_t inputMs) {
    HookWatchdogState& w = HookWatchdog;
    if (w.countedUnheardMs && inputMs <= *w.countedUnheardMs) return true;  // accounted for
    const platform::InputTarget target = platform::CurrentInputTarget();
    if (target == platform::InputTarget::WithinReach) return false;
    w.countedUnheardMs = inputMs;
    if (!w.unheardLogged) {
        w.unheardLogged = true;
        LogLine(target == platform::InputTarget::HigherIntegrityWindow
                    ? L"Input counted that the hooks cannot see: a program of higher integrity is "
                      L"in front"
                    : L"Input counted that the hooks cannot see: another desktop takes the input");
    }
    ResetIdleClock();
    return true;
}

}  // namespace

void NoteHooksInstalled() { Heard(MillisecondClock()); }

void NoteSessionChange() { Heard(MillisecondClock()); }

void CheckInputHooks() {
    const int64_t now = MillisecondClock();
    if (HookEventSeen || SessionLocked || SessionDisconnected) {
        HookEventSeen = false;
        Heard(now);
        return;
    }
    HookWatchdogState& w = HookWatchdog;
    const std::optional<int64_t> judged = w.previousSystemInputMs;
    const std::optional<uint32_t> age = platform::MillisecondsSinceLastInput();
    w.previousSystemInputMs.reset();
    if (age) w.previousSystemInputMs = now - static_cast<int64_t>(*age);

    if (!judged || *judged <= w.hooksHeardMs + kSlackMs || now - *judged > kRecentInputMs) return;
    if (CountUnheardInput(*judged)) return;
    if (w.lastReinstallMs && now - *w.lastReinstallMs < kReinstallIntervalMs) return;
    w.lastReinstallMs = now;
    RemoveInputHooks();
    InstallInputHooks();
    LogLine(L"Input hooks reinstalled: the system saw input that they did not receive",
            agent_event::HooksReinstalled);
}

}  // namespace idlewick

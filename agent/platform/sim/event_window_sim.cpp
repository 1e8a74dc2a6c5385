/*
 * Plays the agent's event window and its timers on the virtual clock: most calls only record
 * themselves and set fields in the simulated state, and WaitAndDispatch is where time moves. Each
 * wait runs at most one due event, so the agent's loop calls it again for the next.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/event_window.h"
#include "sim_state.h"

namespace idlewick::platform {

bool CreateEventWindow(std::wstring_view title) {
    sim::Record("CreateEventWindow", std::wstring(title));
    if (sim::Failing("CreateEventWindow")) return false;
    sim::State& s = sim::TheState();
    s.eventWindow = true;
    return true;
}

void DestroyEventWindow() {
    sim::Record("DestroyEventWindow");
    sim::TheState().eventWindow = false;
}

void SetEventHandler(EventHandler handler) {
    sim::Record("SetEventHandler", handler != nullptr ? L"installed" : L"removed");
    sim::TheState().eventHandler = handler;
}

bool StartEventTimer(uint32_t periodMs, TimerHandler onExpiry) {
    sim::Record("StartEventTimer", std::to_wstring(periodMs));
    sim::State& s = sim::TheState();
    s.timerHandler = onExpiry;
    s.timerPeriodMs = periodMs;
    // The first expiry is one period from now; e.g. at 1,000 ms with a 250 ms period, it is due at
    // 1,250.
    s.timerNextMs = s.nowMs + periodMs;
    return true;
}

void StopEventTimer() {
    sim::Record("StopEventTimer");
    sim::TheState().timerHandler = nullptr;
}

bool RegisterSessionNotifications() {
    sim::Record("RegisterSessionNotifications");
    return !sim::Failing("RegisterSessionNotifications");
}

void UnregisterSessionNotifications() { sim::Record("UnregisterSessionNotifications"); }

void SetShutdownBlockReason(std::wstring_view reason) {
    sim::Record("SetShutdownBlockReason", std::wstring(reason));
}

void ClearShutdownBlockReason() { sim::Record("ClearShutdownBlockReason"); }

void WakeMainLoop() {
    sim::Record("WakeMainLoop");
    sim::TheState().wakePending = true;
}

// Advances the virtual clock to the next due event within the wait, and dispatches it: a
// scheduled action first, then the event window's timer, then the message windows' timers. A
// wake that came before the wait ends it at once, with the clock where it is.
void WaitAndDispatch(uint32_t maxWaitMs) {
    sim::State& s = sim::TheState();
    // Taken and cleared in one step, so a wake ends one wait only.
    if (s.wakePending.exchange(false)) return;
    const int64_t limit = s.nowMs + maxWaitMs;
    // A wait that would reach past the test's run limit aborts the run.
    if (limit > s.runLimitMs) {
        std::fprintf(stderr, "idlewick sim: the agent ran past %lld ms of virtual time\n",
                     static_cast<long long>(s.runLimitMs));
        std::abort();
    }
    auto next =
        std::min_element(s.scheduled.begin(), s.scheduled.end(), [](const auto& a, const auto& b) {
            return a.atMs != b.atMs ? a.atMs < b.atMs : a.order < b.order;
        });
    // One past the limit, so an event due exactly at the limit still fires.
    int64_t dueAt = limit + 1;
    std::function<void()> fire;
    // Later checks win only with a strictly earlier time, so at equal times a scheduled action
    // beats the timers.
    if (next != s.scheduled.end() && next->atMs < dueAt) {
        dueAt = next->atMs;
        fire = [&s, next] {
            // The entry is gone before the action runs, so the action can add to the schedule.
            auto action = std::move(next->action);
            s.scheduled.erase(next);
            action();
        };
    }
    if (s.timerHandler != nullptr && s.timerNextMs < dueAt) {
        dueAt = s.timerNextMs;
        fire = [&s] {
            // Advanced before the handler runs, so a handler that restarts the timer keeps the
            // time it set.
            s.timerNextMs += s.timerPeriodMs;
            s.timerHandler();
        };
    }
    for (auto& [handle, window] : s.messageWindows) {
        if (window.timerPeriodMs != 0 && window.timerNextMs < dueAt &&
            window.design.events.timer != nullptr) {
            dueAt = window.timerNextMs;
            fire = [w = &window] {
                w->timerNextMs += w->timerPeriodMs;
                w->design.events.timer();
            };
        }
    }
    if (!fire) {
        s.nowMs = limit;
        return;
    }
    // The clock never goes back: an overdue event fires at the current time.
    s.nowMs = std::max(s.nowMs.load(), dueAt);
    fire();
}

}  // namespace idlewick::platform

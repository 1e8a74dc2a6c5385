#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

void WakeMainLoop() { sim::Record("WakeMainLoop"); }

// Advances the virtual clock to the next due event within the wait, and dispatches it.
void WaitAndDispatch(uint32_t maxWaitMs) {
    sim::State& s = sim::TheState();
    const int64_t limit = s.nowMs + maxWaitMs;
    if (limit > s.runLimitMs) {
        std::fprintf(stderr, "idlewick sim: the agent ran past %lld ms of virtual time\n",
                     static_cast<long long>(s.runLimitMs));
        std::abort();
    }
    auto next =
        std::min_element(s.scheduled.begin(), s.scheduled.end(), [](const auto& a, const auto& b) {
            return a.atMs != b.atMs ? a.atMs < b.atMs : a.order < b.order;
        });
    const bool actionDue = next != s.scheduled.end() && next->atMs <= limit;
    const bool timerDue = s.timerHandler != nullptr && s.timerNextMs <= limit;
    if (actionDue && (!timerDue || next->atMs <= s.timerNextMs)) {
        s.nowMs = std::max(s.nowMs.load(), next->atMs);
        auto action = std::move(next->action);
        s.scheduled.erase(next);
        action();
    } else if (timerDue) {
        s.nowMs = std::max(s.nowMs.load(), s.timerNextMs);
        s.timerNextMs += s.timerPeriodMs;
        s.timerHandler();
    } else {
        s.nowMs = limit;
    }
}

}  // namespace idlewick::platform

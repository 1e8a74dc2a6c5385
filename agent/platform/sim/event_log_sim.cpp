/*
 * Keeps the events the agent reports in the simulated state, under its lock, so a test can read
 * them back.
 */
#include "platform/event_log.h"
#include "sim_state.h"

namespace idlewick::sim {

std::vector<ReportedEvent> ReportedEvents() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Returned as a copy, so the caller reads it without holding the lock.
    return s.reportedEvents;
}

}  // namespace idlewick::sim

namespace idlewick::platform {

bool ReportToEventLog(std::wstring_view source, EventType type, uint32_t eventId,
                      std::wstring_view text) {
    sim::Record("ReportToEventLog", std::to_wstring(eventId));
    // A failing call is still recorded but keeps nothing.
    if (sim::Failing("ReportToEventLog")) return false;
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.reportedEvents.push_back({std::wstring(source), type, eventId, std::wstring(text)});
    return true;
}

}  // namespace idlewick::platform

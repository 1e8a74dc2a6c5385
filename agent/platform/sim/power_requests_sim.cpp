#include "platform/power_requests.h"
#include "sim_state.h"

namespace idlewick {

namespace platform {

std::optional<uint32_t> SystemExecutionState() {
    sim::Record("SystemExecutionState");
    if (sim::Failing("SystemExecutionState")) return std::nullopt;
    return sim::TheState().executionState.load();
}

std::optional<std::vector<TerminalSession>> TerminalSessions() {
    sim::Record("TerminalSessions");
    if (sim::Failing("TerminalSessions")) return std::nullopt;
    sim::State& s = sim::TheState();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.terminalSessions;
}

}  // namespace platform

namespace sim {

void SetExecutionState(uint32_t flags) { TheState().executionState = flags; }

void SetTerminalSessions(std::vector<platform::TerminalSession> sessions) {
    State& s = TheState();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.terminalSessions = std::move(sessions);
}

}  // namespace sim

}  // namespace idlewick

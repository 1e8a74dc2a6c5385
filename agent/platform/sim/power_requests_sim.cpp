/*
 * Returns the execution state and terminal session list that tests store through the sim setters
 * below; a test can force either query to fail.
 */
#include "platform/power_requests.h"
#include "sim_state.h"

namespace idlewick {

namespace platform {

std::optional<uint32_t> SystemExecutionState() {
    sim::Record("SystemExecutionState");
    if (sim::Failing("SystemExecutionState")) return std::nullopt;
    return sim::TheState().executionState;
}

std::optional<std::vector<TerminalSession>> TerminalSessions() {
    sim::Record("TerminalSessions");
    if (sim::Failing("TerminalSessions")) return std::nullopt;
    // The stored list is returned as a copy.
    return sim::TheState().terminalSessions;
}

}  // namespace platform

namespace sim {

void SetExecutionState(uint32_t flags) { TheState().executionState = flags; }

void SetTerminalSessions(std::vector<platform::TerminalSession> sessions) {
    TheState().terminalSessions = std::move(sessions);
}

}  // namespace sim

}  // namespace idlewick

// What programs ask of the system's power management, and the logon sessions that share the
// computer with the agent's own: whose request it may be.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace idlewick::platform {

// The execution state that the programs of all sessions ask for together (ES_ flags), from
// CallNtPowerInformation(SystemExecutionState) in the system folder's powrprof.dll. Nothing
// when the library or the export is missing or the call fails. Asked once a tick: the library
// stays loaded for the agent's life instead of being loaded and released every second.
std::optional<uint32_t> SystemExecutionState();

// One logon session of the computer: its number and its WTS_CONNECTSTATE_CLASS.
struct TerminalSession {
    uint32_t id = 0;
    uint32_t state = 0;
};
// The computer's logon sessions (WTSEnumerateSessionsW on the current server, from the system
// folder's wtsapi32.dll); nothing when the library or the export is missing or the call fails.
std::optional<std::vector<TerminalSession>> TerminalSessions();

}  // namespace idlewick::platform

// Acting on the Windows session and the machine: disconnect, lock, standby, logoff, restart and
// shutdown, their fallbacks, and the forced forms used at exit.
#pragma once

#include <cstdint>
#include <string_view>

namespace idlewick {

// The flags of InitiateShutdownW that the agent uses.
namespace shutdown_flag {
constexpr uint32_t ForceSelf = 0x02;       // SHUTDOWN_FORCE_SELF
constexpr uint32_t Restart = 0x04;         // SHUTDOWN_RESTART
constexpr uint32_t PowerOff = 0x08;        // SHUTDOWN_POWEROFF
constexpr uint32_t InstallUpdates = 0x40;  // SHUTDOWN_INSTALL_UPDATES
}  // namespace shutdown_flag

// ExitWindowsEx flags.
constexpr uint32_t kExitLogoff = 0x0;  // EWX_LOGOFF
constexpr uint32_t kExitForce = 0x4;   // EWX_FORCE

bool EnableShutdownPrivilege();
// Waits until the session is disconnected; true on success.
bool DisconnectSession();
// Sleep, not hibernation, not forced; true when the request was made.
bool SuspendToStandby();
void LockSession();
// Records the event text in the user event log, starts the logoff tasks and asks the system
// to end the session; a refused shutdown or restart falls back to a logoff.
void LogoffSession(std::wstring_view eventText);
void RestartComputer(std::wstring_view eventText);
void ShutdownComputer(std::wstring_view eventText);

// The primitives: true when the system accepted the request, which also sets StartedOperation.
bool ExitWindowsLogoff(bool forced);
bool InitiateSystemShutdown(bool restart, bool forced);
uint32_t ShutdownFlags(bool restart, bool forced);

}  // namespace idlewick

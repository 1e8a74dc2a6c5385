// Acting on the Windows session and the machine: disconnect, lock, standby, logoff, restart and
// shutdown, and the forced forms used at exit.
#pragma once

#include <string_view>

namespace idlewick {

bool DisconnectSession();
bool SuspendToStandby();
void LockSession();
// Each records the event text in the user event log, starts the logoff tasks and asks the
// system to end the session.
void LogoffSession(std::wstring_view eventText);
void RestartComputer(std::wstring_view eventText);
void ShutdownComputer(std::wstring_view eventText);

bool ExitWindowsLogoff(bool forced);
bool InitiateSystemShutdown(bool restart, bool forced);

}  // namespace idlewick

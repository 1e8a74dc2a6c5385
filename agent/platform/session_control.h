// Requests to the system about the session and the machine: disconnect, lock, standby, logoff,
// restart and shutdown. Functions that older Windows lacks are looked up by name, in the
// system folder's DLL, at each use, and the DLL is released afterwards.
#pragma once

#include <cstdint>

namespace idlewick::platform {

// OpenProcessToken, LookupPrivilegeValueW("SeShutdownPrivilege") and AdjustTokenPrivileges:
// true when the adjustment call succeeded. A privilege the user lacks is not told apart.
bool AdjustShutdownPrivilege();
// WTSDisconnectSession of this session, waiting until it is done; false when WtsApi32.dll or
// the export is missing, or the call fails.
bool DisconnectThisSession();
// SetSuspendState(sleep, not forced, wake events on) when Powrprof.dll has the export
// IsPwrHibernateAllowed (looked up, never called); true when the call was made, whatever it
// returned. False when the library or that export is missing.
bool RequestStandby();
void LockThisWorkstation();
// ExitWindowsEx with the flags and reason 0: true when the system accepted the request.
bool RequestExitWindows(uint32_t flags);
// InitiateShutdownW on the local machine, no message, no grace period, the flags and the reason
// "planned": true when it answered ERROR_SUCCESS; false when Advapi32.dll or the export is
// missing.
bool RequestShutdown(uint32_t flags);

}  // namespace idlewick::platform

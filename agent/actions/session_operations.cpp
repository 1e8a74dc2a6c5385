#include "session_operations.h"

namespace idlewick {

// The operations themselves come with the session and power operations; until then the
// callers' own steps (log lines, PendingOperation) are all that happens.
bool DisconnectSession() { return false; }

bool SuspendToStandby() { return false; }

void LockSession() {}

void LogoffSession(std::wstring_view) {}

void RestartComputer(std::wstring_view) {}

void ShutdownComputer(std::wstring_view) {}

bool ExitWindowsLogoff(bool) { return false; }

bool InitiateSystemShutdown(bool, bool) { return false; }

}  // namespace idlewick

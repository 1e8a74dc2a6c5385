#include "session_operations.h"

#include "actions/logoff_tasks.h"
#include "core/agent_state.h"
#include "core/session_log.h"
#include "platform/session_control.h"
#include "sessions/user_event_log.h"

namespace idlewick {

namespace {

// A restart or shutdown the system refused becomes a plain logoff: the session ends anyway,
// without a second event or a second worker.
void EndMachineOrLogoff(std::wstring_view eventText, bool restart) {
    RecordUserEvent(eventText);
    StartLogoffTasks(0);
    PendingOperation = restart ? operation::Restart : operation::Shutdown;
    if (InitiateSystemShutdown(restart, false)) return;  // the end-session messages follow
    if (restart) {
        LogLine(L"Restart failed, start logoff", agent_event::RestartFailed);
    } else {
        LogLine(L"Shutdown failed, start logoff", agent_event::ShutdownFailed);
    }
    PendingOperation = operation::Logoff;
    QuitRequested = 1;
    ExitWindowsLogoff(false);
}

}  // namespace

bool EnableShutdownPrivilege() { return platform::AdjustShutdownPrivilege(); }

bool DisconnectSession() { return platform::DisconnectThisSession(); }

bool SuspendToStandby() { return EnableShutdownPrivilege() && platform::RequestStandby(); }

void LockSession() { platform::LockThisWorkstation(); }

void LogoffSession(std::wstring_view eventText) {
    PendingOperation = operation::Logoff;
    RecordUserEvent(eventText);
    StartLogoffTasks(0);
    QuitRequested = 1;
    ExitWindowsLogoff(false);  // a refusal goes unnoticed: the agent ends its loop anyway
}

void RestartComputer(std::wstring_view eventText) { EndMachineOrLogoff(eventText, true); }

void ShutdownComputer(std::wstring_view eventText) { EndMachineOrLogoff(eventText, false); }

bool ExitWindowsLogoff(bool forced) {
    // A logoff needs no privilege.
    if (!platform::RequestExitWindows(kExitLogoff | (forced ? kExitForce : 0))) return false;
    StartedOperation = operation::Logoff;
    return true;
}

uint32_t ShutdownFlags(bool restart, bool forced) {
    return shutdown_flag::InstallUpdates |
           (restart ? shutdown_flag::Restart : shutdown_flag::PowerOff) |
           (forced ? shutdown_flag::ForceSelf : 0);
}

bool InitiateSystemShutdown(bool restart, bool forced) {
    if (!EnableShutdownPrivilege()) return false;
    if (!platform::RequestShutdown(ShutdownFlags(restart, forced))) return false;
    StartedOperation = restart ? operation::Restart : operation::Shutdown;
    return true;
}

}  // namespace idlewick

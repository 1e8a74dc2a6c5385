/*
 * Wraps Win32 actions that end or pause a user's work: enabling the shutdown privilege,
 * disconnecting the session, standby, locking, and logoff or shutdown requests. Functions that may
 * be absent are looked up in their system library at each call, and a missing one makes the call
 * return false. Shutdown and restart requests need SeShutdownPrivilege enabled in the process
 * token, which AdjustShutdownPrivilege does.
 */
#include <windows.h>

#include <wtsapi32.h>

#include "dynamic_function_win32.h"
#include "handles_win32.h"
#include "platform/session_control.h"

namespace idlewick::platform {

bool AdjustShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return false;
    }
    const win32::UniqueKernelHandle tokenOwner(token);
    TOKEN_PRIVILEGES privileges = {};
    if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
        return false;
    }
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    return AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) != 0;
}

bool DisconnectThisSession() {
    const win32::DynamicFunction<decltype(WTSDisconnectSession)> disconnect(L"wtsapi32.dll",
                                                                            "WTSDisconnectSession");
    // TRUE makes the call wait until the disconnect completes.
    return disconnect && disconnect(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, TRUE) != 0;
}

bool RequestStandby() {
    // Only the presence of IsPwrHibernateAllowed is asked: it marks a usable power library.
    const win32::DynamicFunction<BOOLEAN WINAPI()> hibernateAllowed(L"powrprof.dll",
                                                                    "IsPwrHibernateAllowed");
    const win32::DynamicFunction<BOOLEAN WINAPI(BOOLEAN, BOOLEAN, BOOLEAN)> suspend(
        L"powrprof.dll", "SetSuspendState");
    if (!hibernateAllowed || !suspend) return false;
    // The result is ignored, so true means only that the request was made. The first FALSE asks
    // for sleep rather than hibernation.
    suspend(FALSE, FALSE, FALSE);
    return true;
}

void LockThisWorkstation() { ::LockWorkStation(); }

bool RequestExitWindows(uint32_t flags) { return ::ExitWindowsEx(flags, 0) != 0; }

bool RequestShutdown(uint32_t flags) {
    const win32::DynamicFunction<DWORD WINAPI(LPWSTR, LPWSTR, DWORD, DWORD, DWORD)> initiate(
        L"advapi32.dll", "InitiateShutdownW");
    // flags pass through as the shutdown flags, and the reason is marked as planned.
    return initiate &&
           initiate(nullptr, nullptr, 0, flags, SHTDN_REASON_FLAG_PLANNED) == ERROR_SUCCESS;
}

}  // namespace idlewick::platform

/* Stand-in for the system folder's wtsapi32.dll (copied there as wtsapi32.dll and chosen over
 * Wine's builtin with the DLL override "wtsapi32=n"): Wine's WTSEnumerateSessionsW lists no
 * session at all. This one lists a terminal server's: the services' session 0, disconnected,
 * and three active sessions numbered 1 to 3, so whichever is the agent's own, others share the
 * computer. The session notifications are accepted and do nothing. */
#include <windows.h>

#include <wtsapi32.h>

#define LISTED_SESSIONS 4

__declspec(dllexport) BOOL WINAPI
    WTSEnumerateSessionsW(HANDLE server, DWORD reserved, DWORD version, PWTS_SESSION_INFOW *info,
                          DWORD *count) {
    static WCHAR station[] = L"RDP-Tcp";
    (void)server;
    if (info == NULL || count == NULL || reserved != 0 || version != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WTS_SESSION_INFOW *list = LocalAlloc(LPTR, LISTED_SESSIONS * sizeof(*list));
    if (list == NULL) return FALSE;
    for (DWORD i = 0; i < LISTED_SESSIONS; ++i) {
        list[i].SessionId = i;
        list[i].pWinStationName = station;
        list[i].State = i == 0 ? WTSDisconnected : WTSActive;
    }
    *info = list;
    *count = LISTED_SESSIONS;
    return TRUE;
}

__declspec(dllexport) void WINAPI WTSFreeMemory(PVOID memory) { LocalFree(memory); }

__declspec(dllexport) BOOL WINAPI WTSRegisterSessionNotification(HWND window, DWORD flags) {
    (void)window;
    (void)flags;
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI WTSUnRegisterSessionNotification(HWND window) {
    (void)window;
    return TRUE;
}

/* Stand-in for the system folder's wtsapi32.dll (copied there as wtsapi32.dll and chosen over
 * Wine's builtin with the DLL override "wtsapi32=n"): Wine's WTSDisconnectSession does nothing
 * that a test could see. Every export records its call with its arguments (call_record.h) and
 * reports success. With the display hold off, as in the tests that use it, the agent uses only
 * these three functions, and nothing of Wine's own loads the DLL. */
#include "call_record.h"

__declspec(dllexport) BOOL WINAPI WTSDisconnectSession(HANDLE server, DWORD sessionId, BOOL wait) {
    CallLine line = {0};
    Append(&line, "WTSDisconnectSession(");
    AppendHex(&line, (ULONG_PTR)server);
    Append(&line, ", ");
    AppendHex(&line, sessionId);
    Append(&line, ", ");
    AppendDecimal(&line, (ULONG_PTR)wait);
    Append(&line, ")");
    RecordCall(&line);
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI WTSRegisterSessionNotification(HWND window, DWORD flags) {
    CallLine line = {0};
    Append(&line, "WTSRegisterSessionNotification(");
    AppendHex(&line, (ULONG_PTR)window);
    Append(&line, ", ");
    AppendHex(&line, flags);
    Append(&line, ")");
    RecordCall(&line);
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI WTSUnRegisterSessionNotification(HWND window) {
    CallLine line = {0};
    Append(&line, "WTSUnRegisterSessionNotification(");
    AppendHex(&line, (ULONG_PTR)window);
    Append(&line, ")");
    RecordCall(&line);
    return TRUE;
}

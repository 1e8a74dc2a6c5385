/* Stand-in for the system folder's powrprof.dll (copied there as powrprof.dll and chosen over
 * Wine's builtin with the DLL override "powrprof=n"): Wine's CallNtPowerInformation reports
 * ES_USER_PRESENT alone, whatever programs ask. This one reports a program that keeps the
 * display on (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED, as a video player asks)
 * while a file display.required exists beside it, and ES_USER_PRESENT otherwise. */
#include "call_record.h"

#define SYSTEM_EXECUTION_STATE_LEVEL 16
#define STATUS_SUCCESS_CODE 0
#define STATUS_NOT_IMPLEMENTED_CODE ((LONG)0xC0000002)
#define STATUS_BUFFER_TOO_SMALL_CODE ((LONG)0xC0000023)

__declspec(dllexport) LONG WINAPI CallNtPowerInformation(int level, void *input, ULONG inputLength,
                                                         void *output, ULONG outputLength) {
    (void)input;
    (void)inputLength;
    if (level != SYSTEM_EXECUTION_STATE_LEVEL) return STATUS_NOT_IMPLEMENTED_CODE;
    if (output == NULL || outputLength < sizeof(ULONG)) return STATUS_BUFFER_TOO_SMALL_CODE;
    wchar_t path[MAX_PATH + 16];
    const BOOL display = PathBesideDll(L"display.required", path) &&
                         GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    *(ULONG *)output =
        display ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED : ES_USER_PRESENT;
    return STATUS_SUCCESS_CODE;
}

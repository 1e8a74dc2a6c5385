/* Stand-in for a program the agent starts (copied as schtasks.exe into the prefix's system
 * folder, and beside the agent as a trap for starts through the search order): appends
 * the parameter part of its own command line, unchanged, as one UTF-8 line to a file named
 * like itself with the extension ".calls" (schtasks.calls), and exits 0. */
#include <windows.h>

/* The parameters start after the program token and the one blank that follows it, as the
 * starting program wrote them: no argument parsing, so quoting stays visible to the test. */
static const wchar_t *ParametersOf(const wchar_t *commandLine) {
    const wchar_t *p = commandLine;
    if (*p == L'"') {
        ++p;
        while (*p != L'\0' && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
    }
    if (*p == L' ' || *p == L'\t') ++p;
    return p;
}

static BOOL RecordPath(wchar_t *path, DWORD capacity) {
    const DWORD length = GetModuleFileNameW(NULL, path, capacity);
    if (length == 0 || length >= capacity) return FALSE;
    wchar_t *dot = NULL;
    for (wchar_t *p = path; *p != L'\0'; ++p) {
        if (*p == L'.') dot = p;
        if (*p == L'\\' || *p == L'/') dot = NULL;
    }
    if (dot == NULL) dot = path + length;
    static const wchar_t extension[] = L".calls";
    if ((size_t)(dot - path) + sizeof(extension) / sizeof(wchar_t) > capacity) return FALSE;
    lstrcpyW(dot, extension);
    return TRUE;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show) {
    (void)instance;
    (void)previous;
    (void)arguments;
    (void)show;
    const wchar_t *parameters = ParametersOf(GetCommandLineW());

    const int wideLength = lstrlenW(parameters);
    const int size = WideCharToMultiByte(CP_UTF8, 0, parameters, wideLength, NULL, 0, NULL, NULL);
    char *line = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)size + 1);
    if (line == NULL) return 2;
    WideCharToMultiByte(CP_UTF8, 0, parameters, wideLength, line, size, NULL, NULL);
    line[size] = '\n';

    wchar_t path[MAX_PATH + 16];
    if (!RecordPath(path, MAX_PATH + 16)) return 2;

    /* Several copies start at once (the agent does not wait for them): the file is opened
     * without sharing, so each line is written whole; a copy that finds it busy retries. */
    const DWORD deadline = GetTickCount() + 20000;
    HANDLE file;
    for (;;) {
        file =
            CreateFileW(path, FILE_APPEND_DATA, 0, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
            (LONG)(GetTickCount() - deadline) > 0) {
            return 3;
        }
        Sleep(5);
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, line, (DWORD)size + 1, &written, NULL) && written == (DWORD)size + 1;
    CloseHandle(file);
    return ok ? 0 : 4;
}

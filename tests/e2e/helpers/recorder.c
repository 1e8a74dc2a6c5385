/* Stand-in for a program the agent starts (copied as schtasks.exe into the prefix's system
 * folder, and beside the agent as a trap for starts through the search order): appends
 * the parameter part of its own command line, unchanged, as one UTF-8 line to a file named
 * like itself with the extension ".calls" (schtasks.calls), and exits 0.
 *
 * Copies started close together reach their files in any order, so each also appends the line
 * behind its process's creation time (20 digits of 100 ns units, then a TAB) to a file with
 * the extension ".starts": sorted, those lines are in the order the agent started them. */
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

static BOOL RecordPath(wchar_t *path, DWORD capacity, const wchar_t *extension) {
    const DWORD length = GetModuleFileNameW(NULL, path, capacity);
    if (length == 0 || length >= capacity) return FALSE;
    wchar_t *dot = NULL;
    for (wchar_t *p = path; *p != L'\0'; ++p) {
        if (*p == L'.') dot = p;
        if (*p == L'\\' || *p == L'/') dot = NULL;
    }
    if (dot == NULL) dot = path + length;
    if ((size_t)(dot - path) + (size_t)lstrlenW(extension) + 1 > capacity) return FALSE;
    lstrcpyW(dot, extension);
    return TRUE;
}

/* Several copies start at once (the agent does not wait for them): the file is opened
 * without sharing, so each line is written whole; a copy that finds it busy retries. */
static int AppendLine(const wchar_t *extension, const char *line, DWORD size) {
    wchar_t path[MAX_PATH + 16];
    if (!RecordPath(path, MAX_PATH + 16, extension)) return 2;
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
    const BOOL ok = WriteFile(file, line, size, &written, NULL) && written == size;
    CloseHandle(file);
    return ok ? 0 : 4;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show) {
    (void)instance;
    (void)previous;
    (void)arguments;
    (void)show;
    const wchar_t *parameters = ParametersOf(GetCommandLineW());

    /* Room for the creation time and its TAB in front of the line. */
    enum { kStamp = 21 };
    const int wideLength = lstrlenW(parameters);
    const int size = WideCharToMultiByte(CP_UTF8, 0, parameters, wideLength, NULL, 0, NULL, NULL);
    char *stamped = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)size + kStamp + 1);
    if (stamped == NULL) return 2;
    char *line = stamped + kStamp;
    WideCharToMultiByte(CP_UTF8, 0, parameters, wideLength, line, size, NULL, NULL);
    line[size] = '\n';

    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 2;
    ULONGLONG ticks = ((ULONGLONG)created.dwHighDateTime << 32) | created.dwLowDateTime;
    for (int i = kStamp - 2; i >= 0; --i) {
        stamped[i] = (char)('0' + ticks % 10);
        ticks /= 10;
    }
    stamped[kStamp - 1] = '\t';

    const int status = AppendLine(L".calls", line, (DWORD)size + 1);
    if (status != 0) return status;
    return AppendLine(L".starts", stamped, (DWORD)size + kStamp + 1);
}

/* Windows that watch how they are asked to close, for the end-to-end tests. It shows four
 * top-level windows: "Unsaved work" (visible, stays open like an editor asking whether to save
 * its changes), "Start" (visible, a title the agent never closes), one visible untitled window
 * and "Hidden work" (never shown). Each appends a line to closewatch.log beside the program for
 * every WM_SYSCOMMAND SC_CLOSE and WM_CLOSE it receives: "TITLE TAB sent|posted TAB
 * SC_CLOSE|WM_CLOSE". It runs until it is killed. */
#include <windows.h>

static wchar_t logPath[MAX_PATH + 16];

static void Note(HWND window, const char *kind) {
    char title[128];
    if (GetWindowTextA(window, title, sizeof title) == 0) title[0] = '\0';
    char line[256];
    wsprintfA(line, "%s\t%s\t%s\n", title[0] != '\0' ? title : "(untitled)",
              InSendMessage() ? "sent" : "posted", kind);
    const HANDLE file = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(file, line, (DWORD)lstrlenA(line), &written, NULL);
    CloseHandle(file);
}

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        Note(window, "SC_CLOSE");
        return 0; /* stays open, as with a question to the user */
    }
    if (message == WM_CLOSE) {
        Note(window, "WM_CLOSE");
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

static void Make(const wchar_t *title, BOOL visible, int y) {
    const HWND window = CreateWindowExW(0, L"IdlewickCloseWatch", title, WS_OVERLAPPEDWINDOW, 20, y,
                                        300, 100, NULL, NULL, GetModuleHandleW(NULL), NULL);
    if (window != NULL && visible) ShowWindow(window, SW_SHOWNOACTIVATE);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show) {
    (void)previous;
    (void)arguments;
    (void)show;
    const DWORD length = GetModuleFileNameW(NULL, logPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 2;
    wchar_t *name = logPath;
    for (wchar_t *p = logPath; *p != L'\0'; ++p) {
        if (*p == L'\\') name = p + 1;
    }
    lstrcpyW(name, L"closewatch.log");

    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"IdlewickCloseWatch";
    if (!RegisterClassW(&windowClass)) return 2;
    Make(L"Unsaved work", TRUE, 20);
    Make(L"Start", TRUE, 140);
    Make(L"", TRUE, 260);
    Make(L"Hidden work", FALSE, 380);

    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

/* A browser that takes its time to end, for the end-to-end tests of the profile cleanup. Copied
 * into the prefix as chrome.exe, it shows one window, "Slow browser". The first close request
 * (SC_CLOSE or WM_CLOSE) starts its shutdown: DELAY milliseconds later it writes one last
 * entry into its cache, the file given, and ends, as a browser flushes its cache on the way
 * out. A cleanup that does not wait for it would leave that entry behind.
 *   chrome.exe DELAY FILE */
#include <windows.h>

#include <shellapi.h>

static const wchar_t *lastEntry;

/* Its folder too, as a browser would make it again: a cleanup that came too early must not make
 * the write fail and so hide that it did. */
static void WriteLastEntry(void) {
    wchar_t folder[MAX_PATH];
    lstrcpynW(folder, lastEntry, MAX_PATH);
    wchar_t *slash = NULL;
    for (wchar_t *p = folder; *p != L'\0'; ++p) {
        if (*p == L'\\') slash = p;
    }
    if (slash != NULL) {
        *slash = L'\0';
        CreateDirectoryW(folder, NULL);
    }
    const HANDLE file = CreateFileW(lastEntry, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(file, "cache", 5, &written, NULL);
    CloseHandle(file);
}

static UINT delayMs;
static BOOL closing;

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const BOOL closeRequest =
        message == WM_CLOSE || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE);
    if (closeRequest) {
        if (!closing) SetTimer(window, 1, delayMs, NULL);
        closing = TRUE;
        return 0;
    }
    if (message == WM_TIMER) {
        WriteLastEntry();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show) {
    (void)previous;
    (void)arguments;
    (void)show;
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == NULL || count != 3) return 2;
    delayMs = (UINT)_wtoi(argv[1]);
    lastEntry = argv[2];

    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"IdlewickSlowBrowser";
    if (!RegisterClassW(&windowClass)) return 2;
    const HWND window = CreateWindowExW(0, L"IdlewickSlowBrowser", L"Slow browser",
                                        WS_OVERLAPPEDWINDOW, 40, 40, 300, 100, NULL, NULL,
                                        instance, NULL);
    if (window == NULL) return 2;
    ShowWindow(window, SW_SHOWNOACTIVATE);

    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

/* Stands in for a full-screen program (a presentation, a film, a game), for the end-to-end tests:
 * a borderless window titled "Idlewick full screen test" whose client area covers the primary
 * monitor exactly, brought to the foreground. It runs until the window is closed (WM_CLOSE,
 * exit status 0) or the process is killed.
 *
 *   fullscreen.exe           the client area is the monitor's whole rectangle
 *   fullscreen.exe almost    the same one pixel narrower (its right edge one pixel short),
 *                            which must not count as full screen
 *
 * Exit status: 0 when the window was closed, 1 when it could not be made, 2 for a usage error. */
#include <windows.h>

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show) {
    (void)previous;
    (void)show;
    const BOOL almost = lstrcmpW(arguments, L"almost") == 0;
    if (!almost && arguments[0] != L'\0') return 2;

    const POINT origin = {0, 0};
    MONITORINFO monitor;
    ZeroMemory(&monitor, sizeof monitor);
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor)) return 1;
    RECT r = monitor.rcMonitor;
    if (almost) r.right -= 1;

    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = L"IdlewickFullScreenTest";
    if (!RegisterClassW(&windowClass)) return 1;

    /* A popup has no frame, but the client rectangle is what must match, whatever the style. */
    const DWORD style = WS_POPUP;
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"Idlewick full screen test", style, r.left,
                        r.top, r.right - r.left, r.bottom - r.top, NULL, NULL, instance, NULL);
    if (window == NULL) return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);

    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return (int)message.wParam;
}

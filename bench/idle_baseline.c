/* The least a hidden program with a one-second timer can cost while nothing happens: a window
 * that is never shown, a 1000 ms timer and a blocking message loop. The idle-CPU comparison
 * measures the agent against it. It runs until its session ends. */
#include <windows.h>

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER: return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show) {
    (void)previous;
    (void)commandLine;
    (void)show;
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"IdlewickIdleBaseline";
    if (RegisterClassW(&windowClass) == 0) return 1;
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"Idle baseline", WS_OVERLAPPEDWINDOW,
                        CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, NULL, NULL, instance, NULL);
    if (window == NULL) return 1;
    if (SetTimer(window, 1, 1000, NULL) == 0) return 1;
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    KillTimer(window, 1);
    return 0;
}

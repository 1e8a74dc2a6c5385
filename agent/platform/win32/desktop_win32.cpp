/*
 * Answers the agent's questions about the real desktop through Win32: which window is in front, a
 * window's class, title, process, visibility and rectangles, and the monitors and work area; it
 * also sends or posts messages to windows. Window and monitor handles cross the platform boundary
 * as integers and are cast back to HWND and HMONITOR at each call. Nothing here keeps state
 * between calls. A failed query gives an empty optional, an empty string, 0 or false instead of an
 * error.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "platform/desktop.h"

namespace idlewick::platform {

namespace {

HWND AsWindow(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle AsHandle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

}  // namespace

WindowHandle ForegroundWindow() { return AsHandle(GetForegroundWindow()); }

bool ScreenSaverRunning() {
    BOOL running = FALSE;
    // True only when the query succeeds and also reports a running screen saver.
    return SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0) && running;
}

WindowHandle ShellWindow() { return AsHandle(GetShellWindow()); }

WindowHandle DesktopWindow() { return AsHandle(GetDesktopWindow()); }

std::wstring WindowClass(WindowHandle window) {
    wchar_t name[128];
    // GetClassNameW cuts the name to the 128-unit buffer, terminator included, and returns the
    // count copied; 0 means failure and gives an empty string.
    const int length = GetClassNameW(AsWindow(window), name, 128);
    return length > 0 ? std::wstring(name, static_cast<size_t>(length)) : std::wstring();
}

std::optional<ScreenRect> ClientAreaOnScreen(WindowHandle window) {
    RECT client;
    // Client coordinates start at 0,0, so both corners are mapped to the screen one by one: a
    // client area of 800 by 600 at screen 100,50 becomes 100,50,900,650.
    if (!GetClientRect(AsWindow(window), &client)) return std::nullopt;
    POINT topLeft = {0, 0};
    POINT bottomRight = {client.right, client.bottom};
    if (!ClientToScreen(AsWindow(window), &topLeft) ||
        !ClientToScreen(AsWindow(window), &bottomRight)) {
        return std::nullopt;
    }
    return ScreenRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

std::optional<ScreenRect> WindowRect(WindowHandle window) {
    RECT r;
    if (!GetWindowRect(AsWindow(window), &r)) return std::nullopt;
    return ScreenRect{r.left, r.top, r.right, r.bottom};
}

MonitorHandle NearestMonitor(const ScreenRect& rect) {
    const RECT area = {rect.left, rect.top, rect.right, rect.bottom};
    return reinterpret_cast<MonitorHandle>(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST));
}

std::optional<ScreenRect> MonitorArea(MonitorHandle monitor) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);  // 40: the plain record
    if (!GetMonitorInfoW(reinterpret_cast<HMONITOR>(monitor), &info)) return std::nullopt;
    return ScreenRect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                      info.rcMonitor.bottom};
}

std::optional<ScreenRect> MonitorOfRect(const ScreenRect& rect) {
    const RECT area = {rect.left, rect.top, rect.right, rect.bottom};
    // MONITOR_DEFAULTTONULL gives null for a rectangle on no monitor, where NearestMonitor would
    // pick the closest one.
    const HMONITOR monitor = MonitorFromRect(&area, MONITOR_DEFAULTTONULL);
    if (monitor == nullptr) return std::nullopt;
    return MonitorArea(reinterpret_cast<MonitorHandle>(monitor));
}

namespace {

// EnumWindows calls this for each top-level window, with the vector passed through the LPARAM;
// returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<WindowHandle>*>(windows)->push_back(AsHandle(window));
    return TRUE;
}

}  // namespace

std::vector<WindowHandle> TopLevelWindows() {
    std::vector<WindowHandle> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::wstring WindowTitle(WindowHandle window) {
    wchar_t title[255];
    // At most 254 characters plus the terminator fit, so a longer title comes back cut.
    const int length = GetWindowTextW(AsWindow(window), title, 255);
    return length > 0 ? std::wstring(title, static_cast<size_t>(length)) : std::wstring();
}

bool IsWindowShown(WindowHandle window) { return IsWindowVisible(AsWindow(window)) != 0; }

uint32_t WindowProcessId(WindowHandle window) {
    DWORD process = 0;
    // GetWindowThreadProcessId returns 0 for an invalid window, and then the out value is not
    // used.
    return GetWindowThreadProcessId(AsWindow(window), &process) != 0 ? process : 0;
}

bool IsOwnWindow(WindowHandle window) {
    DWORD process = 0;
    // The result is not checked: for an invalid window the id stays 0, which never equals this
    // process's id, so the answer is false.
    GetWindowThreadProcessId(AsWindow(window), &process);
    return process == GetCurrentProcessId();
}

void SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                       uint32_t flags, uint32_t timeoutMs) {
    DWORD_PTR ignored = 0;
    // The reply is not used; the flags and the timeout limit how long the agent can be held up by
    // a window that does not answer.
    SendMessageTimeoutW(AsWindow(window), message, wParam, lParam, flags, timeoutMs, &ignored);
}

void PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Returns without waiting for the window to handle the message, and a failed post goes
    // unreported.
    PostMessageW(AsWindow(window), message, wParam, lParam);
}

std::optional<ScreenRect> PrimaryWorkArea() {
    RECT area;
    // Only the primary monitor's area, without the space the taskbar and docked bars take.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return std::nullopt;
    return ScreenRect{area.left, area.top, area.right, area.bottom};
}

}  // namespace idlewick::platform

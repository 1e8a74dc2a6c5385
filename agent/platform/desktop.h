// The desktop's windows and monitors as the full-screen test needs them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace idlewick::platform {

using WindowHandle = uintptr_t;  // 0 is no window

// A rectangle in screen coordinates, edges as Windows gives them (right and bottom exclusive).
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

WindowHandle ForegroundWindow();
// Whether a screen saver runs now; false when the system cannot tell.
bool ScreenSaverRunning();
// The shell's desktop window; 0 when no shell runs.
WindowHandle ShellWindow();
// The desktop window itself (GetDesktopWindow).
WindowHandle DesktopWindow();
// The window's class name as the system gives it, at most 127 characters; empty on failure.
std::wstring WindowClass(WindowHandle window);
// The window's client area in screen coordinates: its corners (0, 0) and (width, height)
// converted one by one. Nothing when the window cannot be asked.
std::optional<ScreenRect> ClientAreaOnScreen(WindowHandle window);
// The window's outer rectangle (GetWindowRect); nothing when the window cannot be asked.
std::optional<ScreenRect> WindowRect(WindowHandle window);

using MonitorHandle = uintptr_t;
// The monitor that has the largest part of the rectangle, or the one nearest to it.
MonitorHandle NearestMonitor(const ScreenRect& rect);
// The monitor's whole rectangle, not its work area; nothing when it cannot be asked.
std::optional<ScreenRect> MonitorArea(MonitorHandle monitor);
// The whole rectangle of the monitor that has the largest part of the rectangle; nothing when
// the rectangle lies on no monitor or the monitor cannot be asked.
std::optional<ScreenRect> MonitorOfRect(const ScreenRect& rect);

// The top-level windows of the desktop, in the system's order (EnumWindows).
std::vector<WindowHandle> TopLevelWindows();
// The window's title, read into a buffer of 255 characters (at most 254 of them); empty when
// it has none or cannot be asked.
std::wstring WindowTitle(WindowHandle window);
bool IsWindowShown(WindowHandle window);
// The identifier of the process that owns the window; 0 when it cannot be asked.
uint32_t WindowProcessId(WindowHandle window);
// Whether the window belongs to the agent's own process.
bool IsOwnWindow(WindowHandle window);
// SendMessageTimeoutW; the answer is not reported.
void SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                       uint32_t flags, uint32_t timeoutMs);
void PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The work area of the primary monitor: the screen without the taskbar and docked bars;
// nothing when it cannot be asked.
std::optional<ScreenRect> PrimaryWorkArea();

}  // namespace idlewick::platform

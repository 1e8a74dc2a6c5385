#include "platform/desktop.h"
#include "sim_state.h"

namespace idlewick::platform {

WindowHandle ForegroundWindow() { return sim::TheState().foregroundWindow; }

WindowHandle ShellWindow() { return sim::TheState().shellWindow; }

WindowHandle DesktopWindow() { return sim::TheState().desktopWindow; }

std::wstring WindowClass(WindowHandle window) {
    sim::Record("WindowClass", std::to_wstring(window));
    const auto& windows = sim::TheState().windows;
    const auto found = windows.find(window);
    return found == windows.end() ? std::wstring() : found->second.className.substr(0, 127);
}

std::optional<ScreenRect> ClientAreaOnScreen(WindowHandle window) {
    const auto& windows = sim::TheState().windows;
    const auto found = windows.find(window);
    if (found == windows.end()) return std::nullopt;
    return found->second.clientOnScreen;
}

// As MonitorFromRect with MONITOR_DEFAULTTONULL: the monitor with the largest intersection.
std::optional<ScreenRect> MonitorOfRect(const ScreenRect& rect) {
    std::optional<ScreenRect> best;
    int64_t bestArea = 0;
    for (const ScreenRect& monitor : sim::TheState().monitors) {
        const int64_t width =
            std::min(rect.right, monitor.right) - std::max(rect.left, monitor.left);
        const int64_t height =
            std::min(rect.bottom, monitor.bottom) - std::max(rect.top, monitor.top);
        if (width > 0 && height > 0 && width * height > bestArea) {
            bestArea = width * height;
            best = monitor;
        }
    }
    return best;
}

}  // namespace idlewick::platform

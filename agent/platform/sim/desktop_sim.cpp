#include <algorithm>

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

std::vector<WindowHandle> TopLevelWindows() {
    std::vector<WindowHandle> windows;
    for (const auto& [handle, window] : sim::TheState().windows) windows.push_back(handle);
    return windows;
}

namespace {

const sim::SimWindow* Find(WindowHandle window) {
    const auto& windows = sim::TheState().windows;
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

std::wstring MessageText(WindowHandle window, uint32_t message, uintptr_t wParam) {
    return std::to_wstring(window) + L" " + std::to_wstring(message) + L" " +
           std::to_wstring(wParam);
}

}  // namespace

std::wstring WindowTitle(WindowHandle window) {
    const sim::SimWindow* found = Find(window);
    return found == nullptr ? std::wstring() : found->title.substr(0, 254);
}

bool IsWindowShown(WindowHandle window) {
    const sim::SimWindow* found = Find(window);
    return found != nullptr && found->visible;
}

bool IsOwnWindow(WindowHandle window) {
    const sim::SimWindow* found = Find(window);
    return found != nullptr && found->own;
}

void SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t,
                       uint32_t flags, uint32_t timeoutMs) {
    sim::Record("SendWindowMessage", MessageText(window, message, wParam) + L" " +
                                         std::to_wstring(flags) + L" " +
                                         std::to_wstring(timeoutMs));
    auto& windows = sim::TheState().windows;
    const auto found = windows.find(window);
    // SC_CLOSE: a window that gives in hides; one that asks the user stays.
    if (found != windows.end() && message == 0x112 && wParam == 0xF060 &&
        found->second.closesOnRequest) {
        found->second.visible = false;
    }
}

void PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) {
    sim::Record("PostWindowMessage", MessageText(window, message, wParam));
}

}  // namespace idlewick::platform

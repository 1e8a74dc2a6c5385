/*
 * Answers the agent's questions about windows and monitors from the simulated state instead of the
 * real desktop. Windows, message windows and monitors are looked up in the state's tables, and
 * many calls are recorded so a test can check what the agent asked. A test can make MonitorArea
 * and PrimaryWorkArea fail through sim::Failing. Sending SC_CLOSE is the only message that changes
 * the state: it hides a window that gives in.
 */
#include <algorithm>

#include "platform/desktop.h"
#include "sim_state.h"

namespace idlewick::platform {

WindowHandle ForegroundWindow() { return sim::TheState().foregroundWindow; }

bool ScreenSaverRunning() { return sim::TheState().screenSaverRunning; }

WindowHandle ShellWindow() { return sim::TheState().shellWindow; }

WindowHandle DesktopWindow() { return sim::TheState().desktopWindow; }

std::wstring WindowClass(WindowHandle window) {
    sim::Record("WindowClass", std::to_wstring(window));
    const auto& windows = sim::TheState().windows;
    const auto found = windows.find(window);
    // Cut to 127 characters; an unknown window has an empty class name.
    return found == windows.end() ? std::wstring() : found->second.className.substr(0, 127);
}

std::optional<ScreenRect> ClientAreaOnScreen(WindowHandle window) {
    const auto& windows = sim::TheState().windows;
    const auto found = windows.find(window);
    if (found == windows.end()) return std::nullopt;
    return found->second.clientOnScreen;
}

std::optional<ScreenRect> WindowRect(WindowHandle window) {
    const sim::State& s = sim::TheState();
    // Message windows are looked up first, so a handle found in both tables gets its
    // message-window rectangle.
    if (const auto found = s.messageWindows.find(window); found != s.messageWindows.end()) {
        return found->second.rect;
    }
    return ClientAreaOnScreen(window);  // simulated programs' windows have no frame
}

namespace {

int64_t IntersectionArea(const ScreenRect& a, const ScreenRect& b) {
    const int64_t width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Rectangles that only touch or lie apart give 0, never a negative area; e.g. {0,0,10,10} and
    // {5,5,20,20} overlap 5 by 5, giving 25.
    return width > 0 && height > 0 ? width * height : 0;
}

// How far apart two rectangles are, along the larger of the two axes' gaps.
int64_t Distance(const ScreenRect& a, const ScreenRect& b) {
    // Zero along an axis where the rectangles overlap; e.g. a.right 10 and b.left 30 give dx 20.
    const int64_t dx = std::max<int64_t>({0, b.left - a.right, a.left - b.right});
    const int64_t dy = std::max<int64_t>({0, b.top - a.bottom, a.top - b.bottom});
    return std::max(dx, dy);
}

}  // namespace

// Monitor handles are the monitor's position in the list plus one.
MonitorHandle NearestMonitor(const ScreenRect& rect) {
    const auto& monitors = sim::TheState().monitors;
    MonitorHandle best = 0;
    int64_t bestArea = 0;
    int64_t bestDistance = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const int64_t area = IntersectionArea(rect, monitors[i]);
        const int64_t distance = Distance(rect, monitors[i]);
        // The first monitor is taken outright; a later one wins by larger overlap, or, while none
        // overlaps at all, by smaller distance; ties keep the earlier monitor. An empty list gives
        // 0.
        if (best == 0 || area > bestArea ||
            (bestArea == 0 && area == 0 && distance < bestDistance)) {
            best = i + 1;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<ScreenRect> MonitorArea(MonitorHandle monitor) {
    sim::Record("MonitorArea", std::to_wstring(monitor));
    const auto& monitors = sim::TheState().monitors;
    // Handle 0 and any handle beyond the list are invalid, since handles are positions plus one.
    if (sim::Failing("MonitorArea") || monitor == 0 || monitor > monitors.size()) {
        return std::nullopt;
    }
    return monitors[monitor - 1];
}

// As MonitorFromRect with MONITOR_DEFAULTTONULL: the monitor with the largest intersection.
std::optional<ScreenRect> MonitorOfRect(const ScreenRect& rect) {
    std::optional<ScreenRect> best;
    int64_t bestArea = 0;
    for (const ScreenRect& monitor : sim::TheState().monitors) {
        const int64_t area = IntersectionArea(rect, monitor);
        // Strictly larger only: a rectangle touching no monitor gives nothing, and ties keep the
        // earlier monitor.
        if (area > bestArea) {
            bestArea = area;
            best = monitor;
        }
    }
    return best;
}

std::vector<WindowHandle> TopLevelWindows() {
    std::vector<WindowHandle> windows;
    // Every simulated window, shown or hidden; message windows are not included.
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
    // Cut to 254 characters; an unknown window has an empty title.
    return found == nullptr ? std::wstring() : found->title.substr(0, 254);
}

bool IsWindowShown(WindowHandle window) {
    const sim::SimWindow* found = Find(window);
    return found != nullptr && found->visible;
}

uint32_t WindowProcessId(WindowHandle window) {
    const sim::SimWindow* found = Find(window);
    return found == nullptr ? 0 : found->processId;
}

bool IsOwnWindow(WindowHandle window) {
    const sim::SimWindow* found = Find(window);
    return found != nullptr && found->own;
}

void SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t,
                       uint32_t flags, uint32_t timeoutMs) {
    // The record carries window, message, wParam, flags and timeout, but not lParam, which the
    // simulation ignores.
    sim::Record("SendWindowMessage", MessageText(window, message, wParam) + L" " +
                                         std::to_wstring(flags) + L" " +
                                         std::to_wstring(timeoutMs));
    auto& windows = sim::TheState().windows;
    const auto found = windows.find(window);
    // SC_CLOSE: a window that gives in hides; one that asks the user stays.
    if (found != windows.end() && message == 0x112 && wParam == 0xF060 &&
        found->second.closesOnRequest) {
        // The window stays in the table, so its title, class and process still answer; only
        // IsWindowShown turns false.
        found->second.visible = false;
    }
}

void PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) {
    // Posting only records the message; no window reacts to it, not even to SC_CLOSE.
    sim::Record("PostWindowMessage", MessageText(window, message, wParam));
}

std::optional<ScreenRect> PrimaryWorkArea() {
    sim::Record("PrimaryWorkArea");
    if (sim::Failing("PrimaryWorkArea")) return std::nullopt;
    return sim::TheState().workArea;
}

}  // namespace idlewick::platform

/*
 * Simulates the agent's message windows in the shared state's messageWindows map, keyed by handles
 * from an increasing counter. Platform calls create windows there and change their controls,
 * rectangle, visibility and timer. The sim functions let a test find a window by class name and
 * act as the user, calling the design's event callbacks. Windows are never erased: destroying only
 * marks them, and a platform lookup of a destroyed handle is recorded and then ignored. Sizes come
 * from fixed frame, caption and character-cell constants, so layouts repeat from run to run.
 */
#include <algorithm>

#include "platform/message_window.h"
#include "sim_state.h"

namespace idlewick::sim {

// Returns the first window in the map's order whose class matches, whether or not it has been
// destroyed.
SimMessageWindow* FindMessageWindow(std::wstring_view windowClass) {
    for (auto& [handle, window] : TheState().messageWindows) {
        if (window.design.windowClass == windowClass) return &window;
    }
    return nullptr;
}

// The window is returned as a copy, so a test can inspect it after later changes.
std::optional<SimMessageWindow> MessageWindowOfClass(std::wstring_view windowClass) {
    const SimMessageWindow* window = FindMessageWindow(windowClass);
    if (window == nullptr) return std::nullopt;
    return *window;
}

void SizeClientArea(SimMessageWindow& window, int clientWidth, int clientHeight) {
    // Setting the same size again raises no resized event.
    const bool changed =
        window.design.clientWidth != clientWidth || window.design.clientHeight != clientHeight;
    window.design.clientWidth = clientWidth;
    window.design.clientHeight = clientHeight;
    // The top-left corner stays put: the outer width adds one frame on each side, and the outer
    // height adds the caption and one frame.
    window.rect.right = window.rect.left + clientWidth + 2 * kSimFrame;
    window.rect.bottom = window.rect.top + clientHeight + kSimCaption + kSimFrame;
    if (changed && window.design.events.resized != nullptr) {
        window.design.events.resized(clientWidth, clientHeight);
    }
}

void ResizeMessageWindow(std::wstring_view windowClass, int clientWidth, int clientHeight) {
    SimMessageWindow* window = FindMessageWindow(windowClass);
    if (window != nullptr) SizeClientArea(*window, clientWidth, clientHeight);
}

void RequestMessageWindowClose(std::wstring_view windowClass) {
    const SimMessageWindow* window = FindMessageWindow(windowClass);
    // A close request only calls the handler, and a window without a close box ignores it.
    if (window != nullptr && window->design.closeBox &&
        window->design.events.closeRequested != nullptr) {
        window->design.events.closeRequested();
    }
}

void PressMessageWindowKey(std::wstring_view windowClass, DialogKey key) {
    const SimMessageWindow* window = FindMessageWindow(windowClass);
    if (window == nullptr || window->destroyed) return;
    const platform::MessageWindowEvents& events = window->design.events;
    // Escape acts like the close box. Any other key presses the default button when one is set,
    // meaning an index of 0 or more.
    if (key == DialogKey::Escape) {
        if (window->design.closeBox && events.closeRequested != nullptr) events.closeRequested();
        return;
    }
    if (window->design.defaultButton >= 0 && events.button != nullptr) {
        events.button(window->design.defaultButton);
    }
}

void ClickMessageWindowButton(std::wstring_view windowClass, int control) {
    const SimMessageWindow* window = FindMessageWindow(windowClass);
    if (window != nullptr && window->design.events.button != nullptr) {
        window->design.events.button(control);
    }
}

}  // namespace idlewick::sim

namespace idlewick::platform {

namespace {

// An unknown handle gives null silently. A destroyed one gives null and leaves a
// MessageWindowUsedAfterDestroy record for tests to detect.
sim::SimMessageWindow* Find(WindowHandle window) {
    auto& windows = sim::TheState().messageWindows;
    const auto found = windows.find(window);
    if (found == windows.end()) return nullptr;
    if (found->second.destroyed) {
        sim::Record("MessageWindowUsedAfterDestroy", found->second.design.windowClass);
        return nullptr;
    }
    return &found->second;
}

sim::SimControl* FindControl(WindowHandle window, int control) {
    sim::SimMessageWindow* w = Find(window);
    // Controls are addressed by their position in design.controls, so an index out of range is
    // ignored.
    if (w == nullptr || control < 0 || control >= static_cast<int>(w->controls.size())) {
        return nullptr;
    }
    return &w->controls[static_cast<size_t>(control)];
}

}  // namespace

WindowHandle CreateMessageWindow(const MessageWindowDesign& design) {
    sim::Record("CreateMessageWindow", design.windowClass);
    if (sim::Failing("CreateMessageWindow")) return 0;
    sim::State& s = sim::TheState();
    sim::SimMessageWindow window;
    window.design = design;
    // Each control keeps its own copy of its design, which later text and placement calls change.
    for (const ControlDesign& control : design.controls) {
        window.controls.emplace_back();
        window.controls.back().design = control;
    }
    // Centred on the primary monitor, as Windows would place it.
    const ScreenRect primary = s.monitors.empty() ? ScreenRect{} : s.monitors.front();
    const int width = design.clientWidth + 2 * sim::kSimFrame;
    const int height = design.clientHeight + sim::kSimCaption + sim::kSimFrame;
    // Centring uses only the monitor's size. A 1920-wide monitor and a 400-wide window give x =
    // 760, and with no monitors the empty rectangle gives negative coordinates.
    const int x = (primary.right - primary.left - width) / 2;
    const int y = (primary.bottom - primary.top - height) / 2;
    window.rect = {x, y, x + width, y + height};
    // Handles come from a pre-incremented counter and are never reused, because windows stay in
    // the map.
    const WindowHandle handle = ++s.nextMessageWindow;
    s.messageWindows[handle] = std::move(window);
    return handle;
}

void DestroyMessageWindows() {
    auto& windows = sim::TheState().messageWindows;
    // The walk runs from the highest key down, and already destroyed windows are skipped so that
    // each is recorded only once.
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        if (w->second.destroyed) continue;
        sim::Record("DestroyMessageWindow", w->second.design.windowClass);
        w->second.destroyed = true;
        // The timer period is cleared as well, so the timer stops.
        w->second.timerPeriodMs = 0;
    }
}

void SetControlText(WindowHandle window, int control, std::wstring_view text) {
    if (sim::SimControl* c = FindControl(window, control)) c->design.text = text;
}

void SetControlProgress(WindowHandle window, int control, int value) {
    if (sim::SimControl* c = FindControl(window, control)) c->progress = value;
}

void SetControlPicture(WindowHandle window, int control, int width, int height,
                       std::span<const uint32_t> pixels) {
    sim::SimControl* c = FindControl(window, control);
    if (c == nullptr) return;
    c->pictureWidth = width;
    c->pictureHeight = height;
    c->picture.assign(pixels.begin(), pixels.end());
}

void PlaceControl(WindowHandle window, int control, const Rect& rect) {
    if (sim::SimControl* c = FindControl(window, control)) c->design.rect = rect;
}

void MoveMessageWindow(WindowHandle window, int x, int y) {
    sim::Record("MoveMessageWindow", std::to_wstring(x) + L" " + std::to_wstring(y));
    sim::SimMessageWindow* w = Find(window);
    if (w == nullptr) return;
    // The size is kept, and only the top-left corner moves to x, y.
    w->rect = {x, y, x + w->rect.right - w->rect.left, y + w->rect.bottom - w->rect.top};
}

void ShowMessageWindow(WindowHandle window) {
    sim::Record("ShowMessageWindow", std::to_wstring(window));
    // Showing also makes the window topmost, and hiding clears both flags.
    if (sim::SimMessageWindow* w = Find(window)) w->shown = w->topmost = true;
}

void HideMessageWindow(WindowHandle window) {
    sim::Record("HideMessageWindow", std::to_wstring(window));
    if (sim::SimMessageWindow* w = Find(window)) w->shown = w->topmost = false;
}

void StartWindowTimer(WindowHandle window, uint32_t periodMs) {
    sim::Record("StartWindowTimer", std::to_wstring(periodMs));
    sim::SimMessageWindow* w = Find(window);
    if (w == nullptr) return;
    w->timerPeriodMs = periodMs;
    // The first tick is due one period after the current virtual time.
    w->timerNextMs = sim::TheState().nowMs + periodMs;
}

void StopWindowTimer(WindowHandle window) {
    sim::Record("StopWindowTimer");
    if (sim::SimMessageWindow* w = Find(window)) w->timerPeriodMs = 0;
}

void SetControlScrollBar(WindowHandle window, int control, bool shown) {
    sim::SimControl* c = FindControl(window, control);
    // Only scrollable labels take a scroll bar; for other kinds the call does nothing.
    if (c != nullptr && c->design.kind == ControlKind::ScrollableLabel) c->scrollBar = shown;
}

namespace {

// The fixed-pitch wrapping of the simulated desktop (see sim_control.h): the widest line and
// the number of lines, in characters.
PixelSize WrapCharacters(std::wstring_view text, size_t perLine) {
    // Each CRLF-separated paragraph is filled word by word with single spaces, and a word that
    // does not fit starts a new line. Example: "aa bb cc" with perLine 5 gives the lines "aa bb"
    // and "cc", so width 5 and height 2.
    PixelSize size;
    // Empty text measures 0 by 0, but a text of only CRLF counts as two empty lines.
    if (text.empty()) return size;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(L"\r\n", start);
        std::wstring_view paragraph = text.substr(
            start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        size_t line = 0;  // characters on the current line
        bool lineOpen = false;
        while (!paragraph.empty()) {
            const size_t blank = paragraph.find(L' ');
            std::wstring_view word = paragraph.substr(0, blank);
            paragraph = blank == std::wstring_view::npos ? std::wstring_view()
                                                         : paragraph.substr(blank + 1);
            const size_t needed = lineOpen ? line + 1 + word.size() : word.size();
            if (lineOpen && needed <= perLine) {
                line = needed;
                continue;
            }
            if (lineOpen) {
                size.width = std::max(size.width, static_cast<int>(line));
                ++size.height;
            }
            // A 12-character word with perLine 5 adds two full lines of 5 and leaves 2 characters
            // on the open line.
            while (word.size() > perLine) {  // a word longer than a line is broken
                size.width = std::max(size.width, static_cast<int>(perLine));
                ++size.height;
                word.remove_prefix(perLine);
            }
            line = word.size();
            lineOpen = true;
        }
        size.width = std::max(size.width, static_cast<int>(line));
        ++size.height;
        if (end == std::wstring_view::npos) break;
        // This skips the two characters of the CRLF.
        start = end + 2;
    }
    return size;
}

}  // namespace

std::optional<PixelSize> MeasureWrappedText(WindowHandle window, int control, int width) {
    sim::Record("MeasureWrappedText", std::to_wstring(width));
    const sim::SimControl* c = FindControl(window, control);
    if (c == nullptr || sim::Failing("MeasureWrappedText")) return std::nullopt;
    // There is at least one character per line, so a width smaller than one cell still makes
    // progress.
    const size_t perLine = static_cast<size_t>(std::max(width / sim::kSimCharWidth, 1));
    const PixelSize characters = WrapCharacters(c->design.text, perLine);
    // Character counts are turned into pixels through the fixed cell size.
    return PixelSize{characters.width * sim::kSimCharWidth,
                     characters.height * sim::kSimLineHeight};
}

void SetMessageWindowClientSize(WindowHandle window, int clientWidth, int clientHeight) {
    sim::Record("SetMessageWindowClientSize",
                std::to_wstring(clientWidth) + L" " + std::to_wstring(clientHeight));
    if (sim::SimMessageWindow* w = Find(window)) sim::SizeClientArea(*w, clientWidth, clientHeight);
}

// Every window has the same frame, and it matches what SizeClientArea adds to the client size.
PixelSize MessageWindowFrameSize(WindowHandle) {
    return {2 * sim::kSimFrame, sim::kSimCaption + sim::kSimFrame};
}

ControlMetrics SystemControlMetrics() { return {sim::kSimEdge, sim::kSimEdge, sim::kSimScrollBar}; }

}  // namespace idlewick::platform

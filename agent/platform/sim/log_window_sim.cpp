/*
 * Models the log window by keeping its size, layout, resize handler, text and status in the shared
 * state for tests to check; nothing is drawn.
 */
#include "platform/log_window.h"
#include "sim_state.h"

namespace idlewick::platform {

bool CreateLogWindow(std::wstring_view title, int clientWidth, int clientHeight,
                     const LogWindowLayout& layout, FontHandle, ResizeHandler onResize) {
    sim::Record("CreateLogWindow", std::wstring(title));
    if (sim::Failing("CreateLogWindow")) return false;
    sim::State& s = sim::TheState();
    s.logClientWidth = clientWidth;
    s.logClientHeight = clientHeight;
    s.logWindowLayout = layout;
    s.logResize = onResize;
    return true;
}

void ShowLogWindow() { sim::Record("ShowLogWindow"); }

void PlaceLogWindowControls(const LogWindowLayout& layout) {
    sim::TheState().logWindowLayout = layout;
}

void AppendLogWindowLine(std::wstring_view line) {
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // A CRLF is added before each line, so appending "a" then "b" gives "\r\na\r\nb".
    s.logWindowText += L"\r\n";
    s.logWindowText += line;
}

void SetLogWindowStatus(std::wstring_view text) { sim::TheState().logWindowStatus = text; }

void DestroyLogWindow() { sim::Record("DestroyLogWindow"); }

}  // namespace idlewick::platform

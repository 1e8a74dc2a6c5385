// The diagnostic log window: a sizable, always-on-top window with a white panel holding a
// multi-line text box, and a status line under the panel. Positions are in pixels; the logic
// computes them.
#pragma once

#include <string_view>

#include "display.h"

namespace idlewick::platform {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct LogWindowLayout {
    Rect panel;
    Rect textBox;
    Rect statusLabel;
    friend bool operator==(const LogWindowLayout&, const LogWindowLayout&) = default;
};

// Called with the new client width and height when the user resizes the window.
using ResizeHandler = void (*)(int clientWidth, int clientHeight);

// Creates the window hidden, titled as given, with the client size and the control layout
// given, the status line in the given font.
bool CreateLogWindow(std::wstring_view title, int clientWidth, int clientHeight,
                     const LogWindowLayout& layout, FontHandle statusFont, ResizeHandler onResize);
// Shows the window on top of all others.
void ShowLogWindow();
void PlaceLogWindowControls(const LogWindowLayout& layout);
// Appends CR LF and the line to the text box and moves the caret to its end. Safe from any
// thread: the window itself is only touched by its own thread.
void AppendLogWindowLine(std::wstring_view line);
void SetLogWindowStatus(std::wstring_view text);
void DestroyLogWindow();

}  // namespace idlewick::platform

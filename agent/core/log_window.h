// The log window that "/log" opens: it mirrors every log line and shows the idle time.
#pragma once

#include <string_view>

#include "platform/log_window.h"

namespace idlewick {

// Creates the window on first use, then only shows it again, on top.
void OpenLogWindow();
// Puts the text into the status line; does nothing while the window does not exist.
void ShowStatus(std::wstring_view text);
// Adds a log line to the window's text box, if the window exists.
void MirrorToLogWindow(std::wstring_view line);
void CloseLogWindow();

// Control positions of a new window.
platform::LogWindowLayout InitialLogWindowLayout();
// Control positions after the user resized the client area of the given size in pixels.
platform::LogWindowLayout LogWindowLayoutFor(int clientWidth, int clientHeight);

}  // namespace idlewick

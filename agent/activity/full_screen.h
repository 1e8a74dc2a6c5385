// Whether a program fills a whole monitor in the foreground: a presentation, a film, a game.
#pragma once

#include <string>

#include "platform/desktop.h"

namespace idlewick {

// True when the window's client area covers its monitor exactly; 0 asks about the foreground
// window. The desktop itself never counts, nor a running screen saver.
bool IsFullScreen(platform::WindowHandle window);

// The window's class name without blanks at either end. The last answer is kept, so asking
// again about the same window costs nothing.
std::wstring WindowClassName(platform::WindowHandle window);

}  // namespace idlewick

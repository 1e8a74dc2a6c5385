// What the agent's windows share inside the Win32 backend.
#pragma once

#include <windows.h>

namespace idlewick::win32 {

// The font every control gets when it is created; null before the display is prepared.
HFONT DefaultControlFont();

// The colour of the agent's text on its white panels.
constexpr COLORREF kTextColour = RGB(0, 128, 192);

}  // namespace idlewick::win32

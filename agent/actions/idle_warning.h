// The idle warning window: the IdleMessage text, an icon and a bar that fills over the
// countdown to the next idle level, on the monitor the user is looking at.
#pragma once

#include <cstdint>

#include "platform/desktop.h"

namespace idlewick {

struct IdleWarningState {
    platform::WindowHandle window = 0;  // created at the first show, then kept
    int64_t shownAt = 0;                // the millisecond clock at the show; 0: not shown
    int64_t countdown = 0;              // milliseconds for the bar to fill
    platform::MonitorHandle lastMonitor = 0;
};
// Main thread only.
extern IdleWarningState IdleWarningWindow;

// The warning window's class, for those who look for it.
inline constexpr wchar_t kIdleWarningClass[] = L"IdlewickWarning";

// Shows the warning with a countdown of the given milliseconds; a warning already shown keeps
// its countdown.
void ShowIdleWarning(int64_t countdownMs);
// Hides the warning if it is shown.
void CloseIdleWarning();

}  // namespace idlewick

/*
 * Keeps the single idle warning window in IdleWarningWindow; it is created at the first
 * ShowIdleWarning and reused afterwards. A show sets the countdown, the text and an empty bar,
 * moves the window to the foreground window's monitor, records shownAt and starts a timer. On each
 * tick, CountdownStep sets the bar from the elapsed time and closes the warning once the progress
 * passes kCountdownRange. shownAt also serves as the shown flag, so a show while shown and a close
 * while hidden both do nothing.
 */
#include "idle_warning.h"

#include <algorithm>

#include "config/settings.h"
#include "core/millisecond_clock.h"
#include "resources/resource_ids.h"
#include "ui/countdown_window.h"
#include "ui/window_placement.h"

namespace idlewick {

IdleWarningState IdleWarningWindow;

namespace {

IdleWarningState& w = IdleWarningWindow;

void OnResize(int clientWidth, int clientHeight) {
    PlaceCountdownControls(w.window, CountdownLayoutFor(clientWidth, clientHeight));
}

void CountdownStep() {
    // A tick that arrives after the warning was closed does nothing.
    if (w.shownAt == 0) return;
    const int64_t p = CountdownProgress(MillisecondClock() - w.shownAt, w.countdown);
    platform::SetControlProgress(w.window, kCountdownBar, static_cast<int>(p));
    if (p > kCountdownRange) CloseIdleWarning();
}

// Centres the window on the monitor of the foreground window when that is another monitor than
// last time; on the same monitor the window stays where it was.
void PlaceOnForegroundMonitor() {
    const platform::ScreenRect foreground =
        platform::WindowRect(platform::ForegroundWindow()).value_or(platform::ScreenRect{});
    const platform::MonitorHandle monitor = platform::NearestMonitor(foreground);
    // lastMonitor changes only after a move, so when the window's or the monitor's rectangle
    // cannot be read, the next show tries again.
    if (monitor == w.lastMonitor) return;
    const auto own = platform::WindowRect(w.window);
    const auto area = platform::MonitorArea(monitor);
    if (!own || !area) return;
    const WindowPosition at = CentredIn(*area, own->right - own->left, own->bottom - own->top);
    platform::MoveMessageWindow(w.window, at.x, at.y);
    w.lastMonitor = monitor;
}

}  // namespace

void ShowIdleWarning(int64_t countdownMs) {
    if (w.shownAt != 0) return;
    if (w.window == 0) {
        w.window = CreateCountdownWindow(
            CountdownWindowDesign(kIdleWarningClass, L"Idlewick", false, L"IdleWarning",
                                {.resized = OnResize, .timer = CountdownStep}),
            IDLEWICK_WARNING_ICON);
        // A failed creation leaves window at 0, so the next show tries to create it again.
        if (w.window == 0) return;
    }
    w.countdown = countdownMs;
    platform::SetControlText(w.window, kCountdownText, Settings.IdleMessage);
    platform::SetControlProgress(w.window, kCountdownBar, 0);
    PlaceOnForegroundMonitor();
    platform::ShowMessageWindow(w.window);
    // The clock may read 0 in its first millisecond, which would mean "not shown".
    w.shownAt = std::max<int64_t>(MillisecondClock(), 1);
    platform::StartWindowTimer(w.window, kCountdownStepMs);
}

void CloseIdleWarning() {
    if (w.shownAt == 0) return;
    // The timer stops before the window hides, so no tick runs against a hidden warning.
    platform::StopWindowTimer(w.window);
    platform::HideMessageWindow(w.window);
    w.shownAt = 0;
}

}  // namespace idlewick

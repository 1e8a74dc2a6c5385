/*
 * Creates the log window once and passes status text and log lines to it only while it exists.
 * Resizing recomputes the control rectangles through LogWindowLayoutFor. The atomic flag lets any
 * logging thread skip the window before it is created and after it is closed.
 */
#include "log_window.h"

#include <atomic>

#include "ui/display.h"

namespace idlewick {

namespace {

// Client size of a new window, in 96-dpi units.
constexpr int kClientWidth = 402;
constexpr int kClientHeight = 336;

// Set once on the main thread; read by whichever thread logs.
std::atomic<bool> windowExists{false};

void OnResize(int width, int height) {
    platform::PlaceLogWindowControls(LogWindowLayoutFor(width, height));
}

}  // namespace

platform::LogWindowLayout InitialLogWindowLayout() {
    return {{0, ScaleY(3), ScaleX(402), ScaleY(291)},
            {ScaleX(15), ScaleY(6), ScaleX(372), ScaleY(276)},
            {ScaleX(16), ScaleY(303), ScaleX(372), ScaleY(25)}};
}

// The panel spans the full width and leaves 45 scaled units at the bottom, the text box is inset
// 15 on each side, and the status line starts 33 above the bottom. At 96 dpi a 402 by 336 client
// gives a 402 by 291 panel, the same as the initial layout.
platform::LogWindowLayout LogWindowLayoutFor(int w, int h) {
    platform::LogWindowLayout layout;
    layout.panel = {0, ScaleY(3), w, h - ScaleY(45)};
    layout.textBox = {ScaleX(15), ScaleY(6), layout.panel.width - ScaleX(30),
                      layout.panel.height - ScaleY(15)};
    layout.statusLabel = {ScaleX(16), h - ScaleY(33), w - ScaleX(30), ScaleY(25)};
    return layout;
}

void OpenLogWindow() {
    // A failed creation leaves the flag clear, so a later call tries again.
    if (!windowExists) {
        if (!platform::CreateLogWindow(L"Log", ScaleX(kClientWidth), ScaleY(kClientHeight),
                                       InitialLogWindowLayout(), LogStatusFont.get(), OnResize)) {
            return;
        }
        windowExists = true;
    }
    platform::ShowLogWindow();
}

void ShowStatus(std::wstring_view text) {
    if (windowExists) platform::SetLogWindowStatus(text);
}

void MirrorToLogWindow(std::wstring_view line) {
    if (windowExists) platform::AppendLogWindowLine(line);
}

void CloseLogWindow() {
    // The exchange clears the flag and reports its old value, so only the first close destroys the
    // window.
    if (!windowExists.exchange(false)) return;
    platform::DestroyLogWindow();
}

}  // namespace idlewick

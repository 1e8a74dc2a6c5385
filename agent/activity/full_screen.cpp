#include "full_screen.h"

#include <optional>

namespace idlewick {

namespace {

platform::WindowHandle cachedWindow = 0;
std::wstring cachedClassName;

std::wstring TrimBlanks(std::wstring text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

std::wstring WindowClassName(platform::WindowHandle window) {
    if (window != cachedWindow) {
        cachedClassName = TrimBlanks(platform::WindowClass(window));
        cachedWindow = window;
    }
    return cachedClassName;
}

bool IsFullScreen(platform::WindowHandle window) {
    if (window == 0) {
        // A screen saver covers the screen while nobody is there: it is no program the user
        // watches, and holding the idle clock for it would keep idle actions away for ever.
        if (platform::ScreenSaverRunning()) return false;
        window = platform::ForegroundWindow();
    }
    // Under Wine, with nothing in front, the foreground is the desktop window itself and there
    // is no shell window: both are the desktop, never a full-screen program.
    if (window == 0 || window == platform::ShellWindow() || window == platform::DesktopWindow()) {
        return false;
    }
    if (WindowClassName(window) == L"WorkerW") return false;
    const std::optional<platform::ScreenRect> client = platform::ClientAreaOnScreen(window);
    if (!client) return false;
    const std::optional<platform::ScreenRect> monitor = platform::MonitorOfRect(*client);
    return monitor && *monitor == *client;
}

}  // namespace idlewick

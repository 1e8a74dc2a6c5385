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
    const bool foreground = window == 0;
    if (foreground) window = platform::ForegroundWindow();
    // Under Wine, with nothing in front, the foreground is the desktop window itself and there
    // is no shell window: both are the desktop, never a full-screen program.
    if (window == 0 || window == platform::ShellWindow() || window == platform::DesktopWindow()) {
        return false;
    }
    if (WindowClassName(window) == L"WorkerW") return false;
    const std::optional<platform::ScreenRect> client = platform::ClientAreaOnScreen(window);
    if (!client) return false;
    const std::optional<platform::ScreenRect> monitor = platform::MonitorOfRect(*client);
    if (!monitor || *monitor != *client) return false;
    // A screen saver covers the screen while nobody is there: it is no program the user watches,
    // and holding the idle clock for it would keep idle actions away for ever. Asked only now,
    // when something fills a monitor, so that the common tick costs no call for it.
    return !(foreground && platform::ScreenSaverRunning());
}

}  // namespace idlewick

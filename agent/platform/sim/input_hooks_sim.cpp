/*
 * Stores the installed keyboard and mouse handlers in the shared state, where tests can call them,
 * and reports idle time from the virtual clock.
 */
#include "platform/input_hooks.h"
#include "sim_state.h"

namespace idlewick::platform {

bool InstallKeyboardHook(KeyboardHandler handler) {
    sim::Record("InstallKeyboardHook");
    if (sim::Failing("InstallKeyboardHook")) return false;
    // Installing again replaces the earlier handler.
    sim::TheState().keyboardHook = handler;
    return true;
}

bool InstallMouseHook(MouseHandler handler) {
    sim::Record("InstallMouseHook");
    if (sim::Failing("InstallMouseHook")) return false;
    sim::TheState().mouseHook = handler;
    return true;
}

void RemoveKeyboardHook() {
    sim::Record("RemoveKeyboardHook");
    sim::TheState().keyboardHook = nullptr;
}

void RemoveMouseHook() {
    sim::Record("RemoveMouseHook");
    sim::TheState().mouseHook = nullptr;
}

InputTarget CurrentInputTarget() { return sim::TheState().inputTarget; }

std::optional<uint32_t> MillisecondsSinceLastInput() {
    const sim::State& s = sim::TheState();
    if (sim::Failing("MillisecondsSinceLastInput")) return std::nullopt;
    // The idle time is the virtual clock minus the last system input, cast to 32 bits.
    return static_cast<uint32_t>(s.nowMs - s.lastSystemInputMs);
}

}  // namespace idlewick::platform

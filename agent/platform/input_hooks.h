// Low-level keyboard and mouse hooks for the whole desktop. The platform always passes every
// event on to the next hook after the handler has seen it: the agent never swallows input.
#pragma once

#include <cstdint>
#include <optional>

namespace idlewick::platform {

struct KeyboardEvent {
    uint32_t virtualKey = 0;
    uint32_t scanCode = 0;
    uint32_t flags = 0;
    uint32_t time = 0;
    uintptr_t extraInfo = 0;
};

struct MouseEvent {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t mouseData = 0;
    uint32_t flags = 0;
    uint32_t time = 0;
    uintptr_t extraInfo = 0;
};

using KeyboardHandler = void (*)(int code, uint32_t message, const KeyboardEvent& event);
using MouseHandler = void (*)(int code, uint32_t message, const MouseEvent& event);

bool InstallKeyboardHook(KeyboardHandler handler);
bool InstallMouseHook(MouseHandler handler);
// Removing a hook that is not installed is not an error.
void RemoveKeyboardHook();
void RemoveMouseHook();

// Where the system sends input now, as far as the agent's low-level hooks are concerned: for
// input to a window of a process at a higher integrity level than the agent's, or to another
// desktop (the secure desktop of a UAC prompt), Windows does not call them at all.
enum class InputTarget {
    WithinReach,            // the hooks hear it
    HigherIntegrityWindow,  // the foreground window's process runs above the agent's level
    OtherDesktop,           // the desktop that takes the input is not the agent's
};
InputTarget CurrentInputTarget();

// Milliseconds since the system last saw user input in this session (GetLastInputInfo), by any
// path, hooked or not; nothing when the system cannot tell.
std::optional<uint32_t> MillisecondsSinceLastInput();

}  // namespace idlewick::platform

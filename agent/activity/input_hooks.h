// The low-level keyboard and mouse hook procedures: which input counts as activity. They run
// for every input event of the desktop, so they only compare and, at most, reset the idle
// clock: no allocation, no file, no log line, nothing that blocks.
#pragma once

#include <cstdint>

#include "platform/input_hooks.h"

namespace idlewick {

// Messages and flags of the low-level hook records.
namespace input {
constexpr uint32_t KeyUp = 0x101;         // WM_KEYUP
constexpr uint32_t SysKeyUp = 0x105;      // WM_SYSKEYUP
constexpr uint32_t KeyInjected = 0x10;    // LLKHF_INJECTED
constexpr uint32_t MouseInjected = 0x01;  // LLMHF_INJECTED
constexpr uint32_t MouseMove = 0x200;
constexpr uint32_t LeftButtonUp = 0x202;
constexpr uint32_t RightButtonUp = 0x205;
constexpr uint32_t MiddleButtonUp = 0x208;
constexpr uint32_t MouseWheel = 0x20A;
// Touch and pen input arrives as injected mouse input carrying this signature in its extra
// information, with the low eight bits free.
constexpr uintptr_t TouchSignatureMask = 0xFFFFFF00;
constexpr uintptr_t TouchSignature = 0xFF515700;
}  // namespace input

struct MousePosition {
    int64_t x = 0;
    int64_t y = 0;
};

// Set by the first counted input after the start and never cleared. Main thread only.
extern bool InputSeen;
// Where the last counted mouse move went.
extern MousePosition LastMousePosition;

void KeyboardHookProcedure(int code, uint32_t message, const platform::KeyboardEvent& event);
void MouseHookProcedure(int code, uint32_t message, const platform::MouseEvent& event);

// Installs the keyboard hook, then the mouse hook; a hook that cannot be installed is left out.
void InstallInputHooks();
void RemoveInputHooks();

}  // namespace idlewick

#include "input_hooks.h"

#include "activity/hook_watchdog.h"
#include "activity/idle_clock.h"
#include "config/settings.h"
#include "core/session_events.h"

namespace idlewick {

bool InputSeen = false;
MousePosition LastMousePosition;

namespace {

// Shift, Control and Alt, left and right, alone never count.
constexpr bool IsModifierKey(uint32_t virtualKey) {
    return virtualKey >= 0xA0 && virtualKey <= 0xA5;
}

// While the session is locked or disconnected, input goes to another desktop or nowhere.
bool SessionActive() { return !SessionLocked && !SessionDisconnected; }

void CountInput() {
    InputSeen = true;
    ResetIdleClock();
}

}  // namespace

void KeyboardHookProcedure(int code, uint32_t message, const platform::KeyboardEvent& event) {
    NoteHookEvent();
    if (code < 0) return;
    if (Settings.IncludeInjectedInput == 0 && (event.flags & input::KeyInjected) != 0) return;
    // Only releases count: a key held down, or repeating, is not yet activity.
    if (SessionActive() && (message == input::KeyUp || message == input::SysKeyUp) &&
        !IsModifierKey(event.virtualKey)) {
        CountInput();
    }
}

void MouseHookProcedure(int code, uint32_t message, const platform::MouseEvent& event) {
    NoteHookEvent();
    if (code < 0) return;
    const bool touch = (event.extraInfo & input::TouchSignatureMask) == input::TouchSignature;
    if (Settings.IncludeInjectedInput == 0 && (event.flags & input::MouseInjected) != 0 && !touch) {
        return;
    }
    if (!SessionActive()) return;
    switch (message) {
        case input::MouseMove:
            // A move report without a change of position is not activity.
            if (event.x != LastMousePosition.x || event.y != LastMousePosition.y) {
                CountInput();
                LastMousePosition = {event.x, event.y};
            }
            break;
        case input::LeftButtonUp:
        case input::RightButtonUp:
        case input::MiddleButtonUp:
        case input::MouseWheel: CountInput(); break;
        default: break;  // presses, X buttons, the horizontal wheel, touch and pointer messages
    }
}

void InstallInputHooks() {
    platform::InstallKeyboardHook(KeyboardHookProcedure);
    platform::InstallMouseHook(MouseHookProcedure);
    NoteHooksInstalled();
}

void RemoveInputHooks() {
    platform::RemoveKeyboardHook();
    platform::RemoveMouseHook();
}

}  // namespace idlewick

// Windows silently removes a low-level hook whose procedure does not return within the
// system's hook timeout, for example while the main thread waits on a slow file share. An
// agent without hooks sees no input and would act on a user who is working. Each tick, the
// watchdog compares the system's own last-input time with the last time the hooks received
// any event, and installs the hooks again when the system saw input that they never got.
// Input that Windows never shows the hooks at all, because it goes to a window of higher
// integrity (an elevated console, an administrator's tools) or to the secure desktop, counts
// as activity here instead: the hooks are not broken, and the user is working.
#pragma once

#include <cstdint>
#include <optional>

namespace idlewick {

// Set by both hook procedures on every event, counted or not; the watchdog reads and clears
// it once a tick. Main thread only.
extern bool HookEventSeen;

inline void NoteHookEvent() { HookEventSeen = true; }

struct HookWatchdogState {
    // The millisecond clock at the tick that last found a hook event (or at an installation or
    // session change): input up to then is accounted for.
    int64_t hooksHeardMs = 0;
    // The system's last input as the previous tick saw it. It is judged one tick later, so
    // that the hooks have had a whole tick to receive it.
    std::optional<int64_t> previousSystemInputMs;
    std::optional<int64_t> lastReinstallMs;
    // The system's last input that was counted here, out of the hooks' reach: it counts once.
    std::optional<int64_t> countedUnheardMs;
    // Whether this run of unheard input has been logged; it ends when the hooks hear again.
    bool unheardLogged = false;
};
// Main thread only.
extern HookWatchdogState HookWatchdog;

// The hooks are fresh: input before now is not expected to have reached them.
void NoteHooksInstalled();
// After a session change, input before it went to another desktop (the lock screen).
void NoteSessionChange();

// Runs each tick on the main thread.
void CheckInputHooks();

}  // namespace idlewick

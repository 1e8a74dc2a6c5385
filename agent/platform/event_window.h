// The hidden event window: it carries the evaluation timer, receives the system's session,
// end-session and power messages, and its thread's message loop drives the whole agent.
#pragma once

#include <cstdint>
#include <string_view>

namespace idlewick::platform {

struct WindowMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

struct MessageReply {
    bool handled = false;  // false: the system's default processing answers
    intptr_t result = 0;
};

using EventHandler = MessageReply (*)(const WindowMessage& message);
using TimerHandler = void (*)();

bool CreateEventWindow(std::wstring_view title);
void DestroyEventWindow();
// Routes the window's messages to the handler; nullptr gives them back to the system.
void SetEventHandler(EventHandler handler);

bool StartEventTimer(uint32_t periodMs, TimerHandler onExpiry);
void StopEventTimer();

// Session-change notifications for this session; false when the system lacks them.
bool RegisterSessionNotifications();
void UnregisterSessionNotifications();

// The reason the system shows while the agent holds the end of the session back; both do
// nothing on systems without shutdown-block reasons.
void SetShutdownBlockReason(std::wstring_view reason);
void ClearShutdownBlockReason();

// Waits at most the given time for the next event of the main thread (window messages, timer
// expiries, hook calls, a WakeMainLoop) and dispatches what has arrived.
void WaitAndDispatch(uint32_t maxWaitMs);
// Ends the main thread's current or next wait early; callable from any thread.
void WakeMainLoop();

}  // namespace idlewick::platform

/*
 * Keeps one hidden window and the two callbacks that reach the main loop through it. Its procedure
 * sends the kTimerId timer to the timer handler and every other message to the event handler,
 * falling back to DefWindowProcW for whatever that handler leaves unhandled. CreateEventWindow
 * must come first, because the timer, session and shutdown-reason calls all address that window.
 * WaitAndDispatch sleeps until input arrives, the time runs out or WakeMainLoop signals, then
 * empties the queue.
 */
#include <windows.h>

#include <wtsapi32.h>
#include <string>

#include "controls_win32.h"
#include "dynamic_function_win32.h"
#include "handles_win32.h"
#include "platform/event_window.h"

namespace idlewick::platform {

namespace {

constexpr wchar_t kClassName[] = L"IdlewickEventWindow";
constexpr UINT_PTR kTimerId = 1;

win32::UniqueWindow eventWindow;
EventHandler eventHandler = nullptr;
TimerHandler timerHandler = nullptr;

LRESULT CALLBACK EventWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Checked first, so this timer's messages never reach the event handler.
    if (message == WM_TIMER && wParam == kTimerId) {
        if (timerHandler != nullptr) timerHandler();
        return 0;
    }
    if (eventHandler != nullptr) {
        const MessageReply reply = eventHandler({message, wParam, lParam});
        if (reply.handled) return reply.result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool CreateEventWindow(std::wstring_view title) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = EventWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    // Its result is not checked: when the class already exists from an earlier call, creation
    // still finds it.
    RegisterClassExW(&windowClass);
    // A top-level window, never shown: message-only windows miss the end-session and power
    // broadcasts.
    eventWindow.reset(CreateWindowExW(
        0, kClassName, std::wstring(title).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr));
    return static_cast<bool>(eventWindow);
}

void DestroyEventWindow() { eventWindow.reset(); }

void SetEventHandler(EventHandler handler) { eventHandler = handler; }

bool StartEventTimer(uint32_t periodMs, TimerHandler onExpiry) {
    // Stored before the timer starts so the first tick finds it; calling again with the same id
    // replaces the running timer's period.
    timerHandler = onExpiry;
    return SetTimer(eventWindow.get(), kTimerId, periodMs, nullptr) != 0;
}

void StopEventTimer() {
    KillTimer(eventWindow.get(), kTimerId);
    timerHandler = nullptr;
}

bool RegisterSessionNotifications() {
    const win32::DynamicFunction<decltype(WTSRegisterSessionNotification)> registerWindow(
        L"wtsapi32.dll", "WTSRegisterSessionNotification");
    // False both when wtsapi32 lacks the export and when registration fails.
    return registerWindow && registerWindow(eventWindow.get(), NOTIFY_FOR_THIS_SESSION) != 0;
}

void UnregisterSessionNotifications() {
    const win32::DynamicFunction<decltype(WTSUnRegisterSessionNotification)> unregisterWindow(
        L"wtsapi32.dll", "WTSUnRegisterSessionNotification");
    if (unregisterWindow) unregisterWindow(eventWindow.get());
}

void SetShutdownBlockReason(std::wstring_view reason) {
    const win32::DynamicFunction<decltype(ShutdownBlockReasonCreate)> create(
        L"user32.dll", "ShutdownBlockReasonCreate");
    if (create) create(eventWindow.get(), std::wstring(reason).c_str());
}

void ClearShutdownBlockReason() {
    const win32::DynamicFunction<decltype(ShutdownBlockReasonDestroy)> destroy(
        L"user32.dll", "ShutdownBlockReasonDestroy");
    if (destroy) destroy(eventWindow.get());
}

namespace {

// Auto-reset: one wake ends one wait. Made on first use from whichever thread comes first, and
// kept until the process ends.
HANDLE WakeEvent() {
    static const win32::UniqueKernelHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    return event.get();
}

}  // namespace

void WakeMainLoop() {
    // Setting an event that is already set changes nothing, so several wakes before one wait end
    // only that wait.
    if (WakeEvent() != nullptr) SetEvent(WakeEvent());
}

void WaitAndDispatch(uint32_t maxWaitMs) {
    const HANDLE wake = WakeEvent();
    // The result is ignored: a timeout, a wake and new input all lead on to emptying the queue.
    // With no event the count is 0 and only input or the timeout ends the wait.
    MsgWaitForMultipleObjectsEx(wake != nullptr ? 1 : 0, &wake, maxWaitMs, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A message this reports as consumed is neither translated nor dispatched.
        if (win32::HandleDialogKeys(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace idlewick::platform

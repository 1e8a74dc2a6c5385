// The window procedure of the event window: session changes, the end of the session and
// power events, and the shutdown-block reason that holds the end back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/event_window.h"

namespace idlewick {

namespace message {
constexpr uint32_t QueryEndSession = 0x11;  // WM_QUERYENDSESSION
constexpr uint32_t EndSession = 0x16;       // WM_ENDSESSION
constexpr uint32_t PowerBroadcast = 0x218;  // WM_POWERBROADCAST
constexpr uint32_t SessionChange = 0x2B1;   // WM_WTSSESSION_CHANGE
}  // namespace message

namespace session_change {
constexpr uintptr_t ConsoleConnect = 1;
constexpr uintptr_t ConsoleDisconnect = 2;
constexpr uintptr_t RemoteConnect = 3;
constexpr uintptr_t RemoteDisconnect = 4;
constexpr uintptr_t Lock = 7;
constexpr uintptr_t Unlock = 8;
}  // namespace session_change

namespace end_session {
// ENDSESSION_CLOSEAPP: Restart Manager asks the program to close, for example because an
// installer must replace its file; the session itself goes on unless ENDSESSION_LOGOFF is set.
constexpr uintptr_t CloseApp = 0x00000001;
constexpr uintptr_t Critical = 0x40000000;  // ENDSESSION_CRITICAL: the end is forced
constexpr uintptr_t Logoff = 0x80000000;    // ENDSESSION_LOGOFF
}  // namespace end_session

namespace power {
constexpr uintptr_t QuerySuspend = 0;   // PBT_APMQUERYSUSPEND
constexpr uintptr_t Suspend = 4;        // PBT_APMSUSPEND
constexpr uintptr_t ResumeSuspend = 7;  // PBT_APMRESUMESUSPEND
}  // namespace power

// The last session change: locked, or disconnected (never both). No input counts while either
// is set. Main thread only.
extern bool SessionLocked;
extern bool SessionDisconnected;

platform::MessageReply HandleEventWindowMessage(const platform::WindowMessage& message);

// wParam and lParam as signed decimals of the pointer width, with a blank between.
std::wstring MessageParameters(uintptr_t wParam, intptr_t lParam);

void BlockShutdown(std::wstring_view reason);
void UnblockShutdown();

// The reason the system shows while the agent holds the end of the session back.
constexpr std::wstring_view kBlockReason = L"Completing Idlewick Tasks...";

}  // namespace idlewick

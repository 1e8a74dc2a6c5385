// The session limit: the periodic session check, orders between agents, and the dialog that
// lets a user over the limit log off here or send the oldest other session away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop.h"
#include "platform/message_window.h"

namespace idlewick {

// The sessions that a check counted, as the dialog uses them.
struct SessionCount {
    size_t sessions = 0;
    std::wstring firstComputer;                   // of the oldest session
    std::optional<std::wstring> oldestOtherFile;  // the oldest session on another computer
};

struct LimitDialogState {
    platform::WindowHandle window = 0;  // created at the first show, then kept
    int64_t shownAt = 0;                // the millisecond clock at the show; 0: hidden
    SessionCount count;                 // of the check that showed it
};
// Main thread only.
extern LimitDialogState LimitDialog;

inline constexpr wchar_t kLimitDialogClass[] = L"IdlewickSessionLimit";
constexpr int64_t kLimitCountdownMs = 30000;

// The dialog's controls, by index.
enum LimitControl {
    kLimitPanel,
    kLimitIcon,
    kLimitMessage,
    kLimitBar,
    kLimitLogoff,
    kLimitContinue
};

struct LimitDialogLayout {
    platform::Rect panel;
    platform::Rect icon;  // relative to the panel, like the message and the bar
    platform::Rect message;
    platform::Rect bar;
    platform::Rect logoff;
    platform::Rect cont;
    friend bool operator==(const LimitDialogLayout&, const LimitDialogLayout&) = default;
};
// The layout of a new dialog: every element scaled by the display factors on its own.
LimitDialogLayout InitialLimitDialogLayout();
// The layout for a client area the user has sized.
LimitDialogLayout LimitDialogLayoutFor(int clientWidth, int clientHeight);

// Main thread. Registers this session and, with the limit on, obeys orders and shows the
// dialog when the user has more sessions than allowed. The folder work runs on the
// session-folder worker; its outcome comes back as a reply.
void CheckSessions();

void ShowLimitDialog(const SessionCount& count);
void HideLimitDialog();
void ChooseLogoff();
void ChooseContinue();

// The bar's position after elapsedMs of the 30-second countdown, truncated toward zero.
int64_t LimitCountdownPosition(int64_t elapsedMs);

}  // namespace idlewick

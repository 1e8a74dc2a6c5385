/*
 * CheckSessions copies the settings and folder context on the main thread and queues work that
 * registers the session and, with the limit on, counts logoff orders and live sessions into a
 * CheckOutcome. A reply hands that outcome to ApplyCheck on the main thread, which logs off on any
 * order or shows the dialog when the sessions exceed the limit. The dialog is made once and kept.
 * shownAt is set on show and zeroed on hide, and it drives the countdown timer, whose end logs off
 * like the Logoff button.
 */
#include "session_limit.h"

#include <algorithm>
#include <cmath>

#include "actions/session_operations.h"
#include "config/settings.h"
#include "core/agent_state.h"
#include "core/event_log.h"
#include "core/millisecond_clock.h"
#include "core/session_log.h"
#include "core/text_case.h"
#include "core/worker_threads.h"
#include "resources/resource_ids.h"
#include "sessions/session_folder_worker.h"
#include "sessions/session_registry.h"
#include "sessions/user_event_log.h"
#include "ui/countdown_window.h"
#include "ui/display.h"
#include "ui/picture.h"

namespace idlewick {

LimitDialogState LimitDialog;

namespace {

LimitDialogState& d = LimitDialog;

// Client size in unscaled units; ScaleX and ScaleY turn it and every layout figure into pixels.
constexpr int kClientWidth = 404;
constexpr int kClientHeight = 220;
constexpr int kIconSize = 48;

// Copied by value into the reply, so the main thread never touches SessionList, which belongs to
// the worker.
struct CheckOutcome {
    int orders = 0;
    SessionCount count;
};

void ApplyCheck(const CheckOutcome& outcome, int64_t limit) {
    // A check that was under way when the session's end began has nothing left to act on.
    if (SessionEndBegun()) return;
    // However many orders came, the session ends once.
    if (outcome.orders > 0) {
        LogLine(L"Session Limit Action: Logoff", agent_event::SessionLimitLogoff);
        LogoffSession(L"Logoff (Idlewick)");
        return;
    }
    // A session on its way out has nothing left to choose.
    if (QuitRequested == 0 && outcome.count.sessions > static_cast<uint64_t>(limit)) {
        ShowLimitDialog(outcome.count);
    }
}

void OnResize(int clientWidth, int clientHeight) {
    const LimitDialogLayout layout = LimitDialogLayoutFor(clientWidth, clientHeight);
    platform::PlaceControl(d.window, kLimitPanel, layout.panel);
    platform::PlaceControl(d.window, kLimitIcon, layout.icon);
    platform::PlaceControl(d.window, kLimitMessage, layout.message);
    platform::PlaceControl(d.window, kLimitBar, layout.bar);
    platform::PlaceControl(d.window, kLimitLogoff, layout.logoff);
    platform::PlaceControl(d.window, kLimitContinue, layout.cont);
}

void CountdownTick() {
    if (d.shownAt == 0) return;
    const int64_t position = LimitCountdownPosition(MillisecondClock() - d.shownAt);
    platform::SetControlProgress(d.window, kLimitBar, static_cast<int>(position));
    // ChooseLogoff hides first, which stops the timer and zeroes shownAt, so the countdown logs
    // off once.
    if (position > kCountdownRange) ChooseLogoff();
}

void OnButton(int control) {
    if (control == kLimitLogoff) ChooseLogoff();
    if (control == kLimitContinue) ChooseContinue();
}

platform::WindowHandle CreateLimitDialog() {
    using platform::ControlKind;
    const LimitDialogLayout layout = InitialLimitDialogLayout();
    platform::MessageWindowDesign design;
    design.windowClass = kLimitDialogClass;
    design.title = L"Idlewick";
    design.clientWidth = ScaleX(kClientWidth);
    design.clientHeight = ScaleY(kClientHeight);
    design.resizable = true;
    // The captions are set once, when the window is made.
    design.controls = {
        {ControlKind::Panel, -1, layout.panel, {}, 0, 0},
        {ControlKind::Picture, kLimitPanel, layout.icon, {}, 0, 0},
        {ControlKind::Label, kLimitPanel, layout.message, L"SessionLimitMessage", MessageFont.get(),
         0},
        {ControlKind::ProgressBar, kLimitPanel, layout.bar, {}, 0, kCountdownRange},
        {ControlKind::Button, -1, layout.logoff,
         Settings.LogoffButtonText.empty() ? L"Logoff" : Settings.LogoffButtonText, 0, 0},
        {ControlKind::Button, -1, layout.cont,
         Settings.ContinueButtonText.empty() ? L"Continue" : Settings.ContinueButtonText, 0, 0},
    };
    // Continue is the default button: a key meant for another program as the dialog came up
    // must not end the session the user works in. Without a close box, Esc chooses nothing;
    // only the countdown logs off unasked.
    design.defaultButton = kLimitContinue;
    design.events = {.resized = OnResize, .timer = CountdownTick, .button = OnButton};
    const platform::WindowHandle window = platform::CreateMessageWindow(design);
    // d.window stays 0 then, so the next show tries to create it again.
    if (window == 0) return 0;
    PutEmbeddedPicture(window, kLimitIcon, IDLEWICK_SESSIONS_ICON, kIconSize);
    return window;
}

}  // namespace

// At scale 1 this equals LimitDialogLayoutFor(404, 220): panel 220 - 43 = 177 high, message 404 -
// 89 = 315 by 177 - 51 = 126, Logoff at x 404 - 220 = 184, y 220 - 32 = 188.
LimitDialogLayout InitialLimitDialogLayout() {
    return {{0, ScaleY(3), ScaleX(kClientWidth), ScaleY(177)},
            {ScaleX(15), ScaleY(15), ScaleX(kIconSize), ScaleY(kIconSize)},
            {ScaleX(72), ScaleY(6), ScaleX(315), ScaleY(126)},
            {ScaleX(15), ScaleY(135), ScaleX(372), ScaleY(24)},
            {ScaleX(184), ScaleY(188), ScaleX(100), ScaleY(25)},
            {ScaleX(292), ScaleY(188), ScaleX(100), ScaleY(25)}};
}

LimitDialogLayout LimitDialogLayoutFor(int w, int h) {
    LimitDialogLayout layout;
    // The panel fills the width and leaves 43 units at the bottom for the buttons, which are
    // anchored to the right and bottom edges.
    layout.panel = {0, ScaleY(3), w, h - ScaleY(43)};
    const int pw = layout.panel.width;
    const int ph = layout.panel.height;
    layout.icon = {ScaleX(15), ScaleY(15), ScaleX(kIconSize), ScaleY(kIconSize)};
    layout.message = {ScaleX(72), ScaleY(6), pw - ScaleX(89), ph - ScaleY(51)};
    layout.bar = {ScaleX(15), ph - ScaleY(42), pw - ScaleX(32), ScaleY(24)};
    layout.logoff = {w - ScaleX(220), h - ScaleY(32), ScaleX(100), ScaleY(25)};
    layout.cont = {w - ScaleX(112), h - ScaleY(32), ScaleX(100), ScaleY(25)};
    return layout;
}

int64_t LimitCountdownPosition(int64_t elapsedMs) {
    // Multiplied before divided: the dialog gives up at the first tick at or past 30,030 ms.
    const double position = std::trunc(static_cast<double>(elapsedMs) * 1000.0 /
                                       static_cast<double>(kLimitCountdownMs));
    // Clamped to the int range because CountdownTick passes it on as an int; for example 15,000 ms
    // gives 15,000,000 / 30,000 = 500.
    return static_cast<int64_t>(std::clamp(position, -2147483647.0, 2147483647.0));
}

void CheckSessions() {
    // Without a folder nothing is registered either; once the end has begun no new check is
    // queued.
    if (Settings.SessionDataPath.empty() || SessionEndBegun()) return;
    const bool limitActive = Settings.EnableSessionLimit != 0 && Settings.SessionLimit > 0;
    const int64_t limit = Settings.SessionLimit;
    // Context, flag and limit are captured by value here on the main thread, so the worker reads
    // no Settings.
    RunInSessionFolder([context = CurrentSessionFolderContext(), limitActive, limit] {
        RegisterSession(context);
        // With the limit off the check only keeps the session file fresh and sends no reply.
        if (!limitActive) return;
        CheckOutcome outcome;
        outcome.orders = ReadLogoffOrders();
        ListSessions(context);
        outcome.count.sessions = SessionList.size();
        if (!SessionList.empty()) outcome.count.firstComputer = SessionList.front().computer;
        // The index points into SessionList, which the next check rebuilds, so the file name is
        // copied out now.
        if (OldestOtherSession)
            outcome.count.oldestOtherFile = SessionList[*OldestOtherSession].file;
        ReplyToMainThread([outcome, limit] { ApplyCheck(outcome, limit); });
    });
}

void ShowLimitDialog(const SessionCount& count) {
    // A show while shown reuses the window, replaces the count and message and restarts the
    // countdown from zero.
    if (d.window == 0) {
        d.window = CreateLimitDialog();
        if (d.window == 0) return;
    }
    d.count = count;
    if (!Settings.SessionLimitMessage.empty()) {
        // Placeholders match in any letter case: "{Sessions} open" with 3 sessions becomes "3
        // open"; {firstsession} takes the oldest session's computer.
        std::wstring message = ReplaceIgnoringCase(Settings.SessionLimitMessage, L"{sessions}",
                                                   std::to_wstring(count.sessions));
        message = ReplaceIgnoringCase(message, L"{firstsession}", count.firstComputer);
        platform::SetControlText(d.window, kLimitMessage, message);
    }
    platform::SetControlProgress(d.window, kLimitBar, 0);
    // The clock may read 0 in its first millisecond, which would mean "hidden".
    d.shownAt = std::max<int64_t>(MillisecondClock(), 1);
    platform::StartWindowTimer(d.window, kCountdownStepMs);
    platform::ShowMessageWindow(d.window);
}

void HideLimitDialog() {
    if (d.shownAt == 0) return;
    platform::StopWindowTimer(d.window);
    platform::HideMessageWindow(d.window);
    d.shownAt = 0;
}

void ChooseLogoff() {
    HideLimitDialog();
    LogoffSession(L"Session Limit User Choice: Logoff");
}

void ChooseContinue() {
    HideLimitDialog();
    // With no live session on another computer there is none to order away, and Continue only
    // closes the dialog.
    if (!d.count.oldestOtherFile) return;
    // The file name is copied out of d.count now, since the main thread may show the dialog again
    // with another count before the worker runs this.
    RunInSessionFolder([context = CurrentSessionFolderContext(), file = *d.count.oldestOtherFile] {
        if (SendOrder(context, file, L"logoff")) {
            ReportAgentEvent(agent_event::OrderSent,
                             L"Session limit: logoff order sent to the session of " + file);
        }
    });
}

}  // namespace idlewick

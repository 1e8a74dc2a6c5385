/*
 * Handles the event window's messages. Session changes track the lock and disconnect state and
 * reset the idle clock. A real end-session query sets the shutdown block, records an end the user
 * started, starts the logoff tasks and raises QuitRequested. The end message then either cancels
 * all this or only logs. StartedOperation and PendingOperation separate ends the agent started
 * itself from ends the user started. A Restart Manager request that only closes the agent is
 * agreed to at once, without recording anything.
 */
#include "session_events.h"

#include "actions/logoff_tasks.h"
#include "actions/session_operations.h"
#include "activity/hook_watchdog.h"
#include "activity/idle_clock.h"
#include "config/settings.h"
#include "core/agent_state.h"
#include "core/session_log.h"
#include "platform/clock.h"
#include "sessions/user_event_log.h"

namespace idlewick {

bool SessionLocked = false;
bool SessionDisconnected = false;

namespace {

// Gives the logoff tasks a moment before the loop looks at the busy counters again.
constexpr uint32_t kQueryPauseMs = 100;

constexpr platform::MessageReply kDefault{};
constexpr platform::MessageReply kZero{true, 0};

// The cast to unsigned lets the high flag bits, Critical and Logoff, test correctly against a
// signed lParam.
bool Has(intptr_t lParam, uintptr_t flag) { return (static_cast<uintptr_t>(lParam) & flag) != 0; }

void LogWithParameters(std::wstring_view prefix, const platform::WindowMessage& m) {
    LogLine(std::wstring(prefix) + MessageParameters(m.wParam, m.lParam));
}

void OnSessionChange(const platform::WindowMessage& m) {
    LogWithParameters(L"SESSION_CHANGE: ", m);
    // Both flags are cleared on every change, so at most one is ever set, and any other change
    // code leaves input counting again.
    SessionLocked = false;
    SessionDisconnected = false;
    NoteSessionChange();
    switch (m.wParam) {
        case session_change::Lock:
            SessionLocked = true;
            LogLine(L"Locked");
            // With ForceDisconnect on, a lock becomes a disconnect at once, and PendingOperation
            // records that the agent started it.
            if (Settings.ForceDisconnect != 0) {
                PendingOperation = operation::Disconnect;
                DisconnectSession();
            }
            break;
        case session_change::ConsoleDisconnect:
        case session_change::RemoteDisconnect:
            SessionDisconnected = true;
            LogLine(L"Disconnected");
            break;
        // Connecting or unlocking counts as user activity, so the idle time starts again from
        // zero.
        case session_change::ConsoleConnect:
        case session_change::RemoteConnect:
            LogLine(L"Connected");
            ResetIdleClock();
            break;
        case session_change::Unlock:
            LogLine(L"Unlocked");
            ResetIdleClock();
            break;
        default: break;
    }
}

// A close-app request without a logoff: the program is asked to close, the session goes on.
bool OnlyClosesTheAgent(intptr_t lParam) {
    // For example, an lParam of 0x1 only closes the agent, while 0x80000001 is a logoff and takes
    // the full end handling.
    return Has(lParam, end_session::CloseApp) && !Has(lParam, end_session::Logoff);
}

// Restart Manager asks first and closes only with the end message: the agent agrees, and
// records, closes and cleans nothing, since the user's session goes on without it until it is
// started again. Refusing would leave the installer's files in use.
platform::MessageReply OnQueryCloseApp(const platform::WindowMessage& m) {
    if (Has(m.lParam, end_session::Critical)) LogWithParameters(L"QUERYENDSESSION_CRITICAL: ", m);
    LogWithParameters(L"QUERYENDSESSION_CLOSEAPP: ", m);
    return {true, 1};
}

void OnQueryEndSession(const platform::WindowMessage& m) {
    // Set for every real end query; it is cleared again when the end is cancelled or at exit.
    BlockShutdown(kBlockReason);
    const bool forced = Has(m.lParam, end_session::Critical);
    if (forced) LogWithParameters(L"QUERYENDSESSION_CRITICAL: ", m);
    if (Has(m.lParam, end_session::CloseApp)) LogWithParameters(L"QUERYENDSESSION_CLOSEAPP: ", m);

    // An end the agent started itself has recorded its event and started its thread already.
    if (Has(m.lParam, end_session::Logoff)) {
        // Only the first end is kept. ExitAgent later reads this value to choose the forced end it
        // repeats.
        if (StartedOperation == operation::None) StartedOperation = operation::Logoff;
        LogWithParameters(L"QUERYENDSESSION_LOGOFF: ", m);
        if (forced) {
            LogLine(L"Forced Logoff");
            // A forced logoff records the user event unless the agent's own forced logoff is
            // pending, but it starts no logoff tasks.
            if (PendingOperation != operation::ForcedLogoff) RecordUserEvent(L"Logoff (User)");
        } else {
            LogLine(L"Logoff");
            // PendingOperation tells an end the agent asked for from one the user asked for: only
            // the user's end is recorded here and starts the logoff tasks.
            if (PendingOperation != operation::Logoff &&
                PendingOperation != operation::ForcedLogoff) {
                RecordUserEvent(L"Logoff (User)");
                StartLogoffTasks(0);
            }
        }
    } else {
        // Any end without the logoff flag is treated as a restart or shutdown announced by the
        // system.
        if (StartedOperation == operation::None) StartedOperation = operation::SystemEnd;
        LogWithParameters(L"QUERYENDSESSION_SHUTDOWN: ", m);
        if (forced) {
            LogLine(L"Forced Restart or Shutdown");
            if (PendingOperation != operation::ForcedShutdown &&
                PendingOperation != operation::ForcedRestart) {
                RecordUserEvent(L"ForcedRestartOrShutdown (User)");
            }
        } else {
            LogLine(L"Restart or Shutdown");
            if (PendingOperation != operation::Shutdown && PendingOperation != operation::Restart) {
                RecordUserEvent(L"RestartOrShutdown (User)");
                StartLogoffTasks(0);
            }
        }
    }
    // Raised for every real end query, whether or not tasks were started here; a cancelled end
    // lowers it again.
    QuitRequested = 1;
    platform::SleepMs(kQueryPauseMs);
}

void OnEndSession(const platform::WindowMessage& m) {
    if (m.wParam == 0) {
        // The end was cancelled: the agent goes on; work already done stays done.
        QuitRequested = 0;
        // QuitRequested is lowered first, so the main loop does not leave while the agent goes on.
        ResumeAfterCancelledEnd();
        UnblockShutdown();
        return;
    }
    if (Has(m.lParam, end_session::Critical)) LogWithParameters(L"ENDSESSION_CRITICAL: ", m);
    // CloseApp is tested first, so an end that also has Logoff set is logged as CLOSEAPP and
    // changes nothing here.
    if (Has(m.lParam, end_session::CloseApp)) {
        LogWithParameters(L"ENDSESSION_CLOSEAPP: ", m);
        // The agent leaves once its workers are idle; the session goes on.
        if (OnlyClosesTheAgent(m.lParam)) QuitRequested = 1;
    } else if (Has(m.lParam, end_session::Logoff)) {
        // For a logoff or shutdown the query already raised QuitRequested, so this branch only
        // logs.
        LogWithParameters(L"ENDSESSION_LOGOFF: ", m);
    } else {
        LogWithParameters(L"ENDSESSION_SHUTDOWN: ", m);
    }
}

// Power events are only logged; none of them changes the agent's state.
void OnPowerBroadcast(const platform::WindowMessage& m) {
    switch (m.wParam) {
        case power::QuerySuspend: LogWithParameters(L"APMQUERYSUSPEND: ", m); break;
        case power::Suspend: LogWithParameters(L"APMSUSPEND: ", m); break;
        case power::ResumeSuspend: LogWithParameters(L"APMRESUMESUSPEND: ", m); break;
        default: break;
    }
}

}  // namespace

// wParam is printed as a signed value, so an all-ones value shows as -1.
std::wstring MessageParameters(uintptr_t wParam, intptr_t lParam) {
    return std::to_wstring(static_cast<intptr_t>(wParam)) + L" " + std::to_wstring(lParam);
}

platform::MessageReply HandleEventWindowMessage(const platform::WindowMessage& m) {
    switch (m.message) {
        case message::SessionChange: OnSessionChange(m); return kDefault;
        case message::QueryEndSession:
            // A close-only request is agreed to at once and skips the block, the records and
            // QuitRequested. The agent leaves only when the end message follows.
            if (OnlyClosesTheAgent(m.lParam)) return OnQueryCloseApp(m);
            OnQueryEndSession(m);
            // Answering 0 while the block reason is set holds the end back, and the system shows
            // kBlockReason while the logoff tasks run.
            return kZero;
        case message::EndSession: OnEndSession(m); return kZero;
        case message::PowerBroadcast: OnPowerBroadcast(m); return kDefault;
        default: return kDefault;
    }
}

void BlockShutdown(std::wstring_view reason) { platform::SetShutdownBlockReason(reason); }

void UnblockShutdown() { platform::ClearShutdownBlockReason(); }

}  // namespace idlewick

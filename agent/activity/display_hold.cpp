#include "display_hold.h"

#include <vector>

#include "activity/idle_clock.h"
#include "config/settings.h"
#include "core/millisecond_clock.h"
#include "core/session_events.h"
#include "core/session_log.h"
#include "platform/power_requests.h"
#include "platform/process.h"

namespace idlewick {

DisplayHoldState DisplayHold;

namespace {

// WTS_CONNECTSTATE_CLASS states in which a user is logged on to a session.
constexpr uint32_t kWtsActive = 0;
constexpr uint32_t kWtsShadow = 3;
constexpr uint32_t kWtsDisconnected = 4;
// The services' session since Vista: no user works in it.
constexpr uint32_t kServicesSession = 0;
constexpr int64_t kMinuteMs = 60000;

constexpr const wchar_t* kHoldBegins = L"Idle actions held: a program keeps the display on";
constexpr const wchar_t* kHoldEnds = L"Idle actions no longer held: ";
constexpr const wchar_t* kNotHeld =
    L"Idle actions not held for a program that keeps the display on: ";

// A disconnected session counts too: its user is still logged on, and a video left playing
// there asks for the display as much as one in front of a user.
bool UserLoggedOn(uint32_t state) {
    return state == kWtsActive || state == kWtsShadow || state == kWtsDisconnected;
}

std::wstring AskSessions() {
    const std::optional<std::vector<platform::TerminalSession>> sessions =
        platform::TerminalSessions();
    const std::optional<uint32_t> own = platform::OwnSessionId();
    // Not knowing is refusing: one user's video must never keep another user's session alive.
    if (!sessions || !own) return L"the logon sessions of this computer cannot be listed";
    for (const platform::TerminalSession& session : *sessions) {
        if (session.id != *own && session.id != kServicesSession && UserLoggedOn(session.state)) {
            return L"another logon session shares this computer";
        }
    }
    return {};
}

// The sessions' verdict, asked again once the last answer is older than the recheck time.
const std::wstring& SessionRefusal() {
    DisplayHoldState& h = DisplayHold;
    const int64_t now = MillisecondClock();
    if (!h.sessionsAskedMs || now - *h.sessionsAskedMs >= kSessionRecheckMs) {
        h.sessionRefusal = AskSessions();
        h.sessionsAskedMs = now;
    }
    return h.sessionRefusal;
}

void EndHold(const wchar_t* reason) {
    if (!DisplayHold.holding) return;
    DisplayHold.holding = false;
    ResetIdleClock();
    LogLine(kHoldEnds + std::wstring(reason));
}

// No request stands, or none can be seen: the next one starts afresh, with a limit of its own
// and the sessions asked again.
void ForgetRequest() {
    DisplayHold.limitEndedAtClock.reset();
    DisplayHold.sessionsAskedMs.reset();
}

void EndHoldAndForget(const wchar_t* reason) {
    EndHold(reason);
    ForgetRequest();
}

// A request that may not be honoured; a hold that lasted ends here, this line its end.
void Refuse(const std::wstring& reason) {
    DisplayHoldState& h = DisplayHold;
    if (h.holding) {
        h.holding = false;
        ResetIdleClock();
    }
    if (h.loggedRefusal != reason) {
        LogLine(kNotHeld + reason);
        h.loggedRefusal = reason;
    }
}

}  // namespace

bool DisplayHoldsIdleClock() {
    DisplayHoldState& h = DisplayHold;
    if (Settings.HoldForDisplayRequests == 0) {
        EndHoldAndForget(L"HoldForDisplayRequests is off");
        return false;
    }
    // As with a full-screen program: a session that nobody uses is not held.
    if (SessionLocked || SessionDisconnected) {
        EndHoldAndForget(L"the session is locked or disconnected");
        return false;
    }
    const std::optional<uint32_t> state = platform::SystemExecutionState();
    if (!state) {
        ForgetRequest();
        Refuse(L"the system does not tell whether a program keeps the display on");
        return false;
    }
    if ((*state & kDisplayRequired) == 0) {
        EndHoldAndForget(L"no program keeps the display on");
        return false;
    }
    if (h.limitEndedAtClock) {
        if (IdleClock == *h.limitEndedAtClock) return false;
        h.limitEndedAtClock.reset();  // input since the limit: the user is back
    }
    if (const std::wstring& refusal = SessionRefusal(); !refusal.empty()) {
        Refuse(refusal);
        return false;
    }
    if (!h.holding) {
        h.holding = true;
        h.loggedRefusal.clear();
        ResetIdleClock();
        LogLine(kHoldBegins);
    }
    // The limit counts from the hold's beginning or the last counted input, whichever came
    // later: a request alone never keeps an untouched session for longer.
    const int64_t limit = Settings.DisplayHoldLimit;
    if (limit > 0 && MillisecondClock() - IdleClock > limit) {
        h.holding = false;
        ResetIdleClock();
        h.limitEndedAtClock = IdleClock;
        LogLine(kHoldEnds + std::wstring(L"DisplayHoldLimit reached (") +
                std::to_wstring(limit / kMinuteMs) + L" min without input)");
        return false;
    }
    return true;
}

}  // namespace idlewick

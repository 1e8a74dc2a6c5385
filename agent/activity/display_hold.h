// Holding the idle clock while a program asks the system to keep the display on: a video, a
// call, a presentation. The request is machine-wide, so it is honoured only while no other
// logon session shares the computer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace idlewick {

// ES_DISPLAY_REQUIRED in the system's execution state.
constexpr uint32_t kDisplayRequired = 0x2;
// How long an answer about the computer's sessions is trusted: while a hold lasts, a second
// user who logs on ends it within this time and one tick.
constexpr int64_t kSessionRecheckMs = 10000;

struct DisplayHoldState {
    bool holding = false;
    // Set when DisplayHoldLimit ended the hold: the idle clock as it was set then. Counted input
    // moves the clock, and a request that still stands then starts a new hold.
    std::optional<int64_t> limitEndedAtClock;
    // Why the sessions forbid a hold (empty: they allow one), and when they were asked, on the
    // millisecond clock; nothing until they are asked for the request that stands now.
    std::wstring sessionRefusal;
    std::optional<int64_t> sessionsAskedMs;
    // The refusal last written to Session.log: each is written once until a hold begins.
    std::wstring loggedRefusal;
};
// Main thread only.
extern DisplayHoldState DisplayHold;

// Once a tick, after the full-screen gate: whether a program's display request holds the idle
// clock now. Begins and ends holds with their Session.log lines, and resets the idle clock
// where a hold begins or ends, so that the idle time counts from there.
bool DisplayHoldsIdleClock();

}  // namespace idlewick

// The one-second heartbeat: the idle scheduler on every tick, slower duties on some.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace idlewick {

// Timer callbacks since the start, not seconds: a late or merged timer message makes the
// duties late, never doubled. Main thread only.
extern int64_t TickCount;

void EvaluationTick();

// The slower duties, in the order one tick runs them.
enum class TickDuty { ReloadSettings, CheckSessions, CheckNotification };
std::vector<TickDuty> TickDuties(int64_t tick);

// Milliseconds as whole seconds, halves away from zero.
int64_t RoundedSeconds(int64_t milliseconds);

}  // namespace idlewick

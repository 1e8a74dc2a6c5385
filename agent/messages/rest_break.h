// The rest-break reminder.
#pragma once

#include <cstdint>

namespace idlewick {

// Millisecond-clock value at which the current working period began.
extern int64_t WorkingPeriodStart;

void StartWorkingPeriod();
// Suggests a rest break when the working period is over; runs each tick with the idle time.
void CheckRestBreak();

}  // namespace idlewick

// The rest-break reminder.
#pragma once

#include <cstdint>

namespace idlewick {

// Millisecond-clock value at which the current working period began.
extern int64_t WorkingPeriodStart;

void StartWorkingPeriod();

}  // namespace idlewick

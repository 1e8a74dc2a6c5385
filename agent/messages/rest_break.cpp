#include "rest_break.h"

#include "core/millisecond_clock.h"

namespace idlewick {

int64_t WorkingPeriodStart = 0;

void StartWorkingPeriod() { WorkingPeriodStart = MillisecondClock(); }

}  // namespace idlewick

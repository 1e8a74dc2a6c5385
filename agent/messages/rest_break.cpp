#include "rest_break.h"

#include "core/millisecond_clock.h"

namespace idlewick {

int64_t WorkingPeriodStart = 0;

void StartWorkingPeriod() { WorkingPeriodStart = MillisecondClock(); }

// The reminder itself comes with the rest-break window; until then no break is suggested.
void CheckRestBreak() {}

}  // namespace idlewick

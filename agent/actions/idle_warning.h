// The idle warning window with its countdown to the next idle level.
#pragma once

#include <cstdint>

namespace idlewick {

void ShowIdleWarning(int64_t countdownMs);
// Hides the warning if it is shown.
void CloseIdleWarning();

}  // namespace idlewick

#include "idle_warning.h"

namespace idlewick {

// The window itself comes with the idle warning window; until then nothing is shown.
void ShowIdleWarning(int64_t) {}

void CloseIdleWarning() {}

}  // namespace idlewick

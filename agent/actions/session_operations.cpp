#include "session_operations.h"

namespace idlewick {

void ExitWindowsLogoff(bool) {}

void InitiateSystemShutdown(bool, bool) {}

}  // namespace idlewick

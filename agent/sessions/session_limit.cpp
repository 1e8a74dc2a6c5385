#include "session_limit.h"

namespace idlewick {

void CheckSessions() {}

}  // namespace idlewick

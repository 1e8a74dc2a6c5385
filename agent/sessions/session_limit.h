// The user's sessions across computers and the session limit.
#pragma once

namespace idlewick {

// Registers this session in the shared session folder and applies the session limit.
void CheckSessions();

}  // namespace idlewick

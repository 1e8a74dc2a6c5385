// The little of the simulated desktop that the signed records reach besides MD5: no call fails
// and the seed of the random letters is fixed. Linking the whole simulated desktop instead
// would pull in its files, registry, windows and the agent's logic behind them.
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/sim/sim_state.h"

namespace idlewick::sim {
bool Failing(const std::string&) { return false; }
}  // namespace idlewick::sim

namespace idlewick::platform {
uint32_t CurrentThreadId() { return 1; }
int64_t SystemTickCountMs() { return 0; }
}  // namespace idlewick::platform

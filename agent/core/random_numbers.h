// The agent's ordinary pseudo-random numbers (salts, back-off times). Not cryptographic: nothing
// the agent draws has to stay secret.
#pragma once

namespace idlewick {

// A number from 0 to bound - 1, each equally likely; 0 when the bound is 0 or less. Safe to call
// from any thread.
int RandomBelow(int bound);

}  // namespace idlewick

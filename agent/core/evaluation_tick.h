// The one-second heartbeat: the idle scheduler on every tick, slower duties on some.
#pragma once

namespace idlewick {

void EvaluationTick();

}  // namespace idlewick

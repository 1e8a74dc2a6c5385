#include "evaluation_tick.h"

namespace idlewick {

void EvaluationTick() {}

}  // namespace idlewick

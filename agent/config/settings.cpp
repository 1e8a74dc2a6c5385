#include "settings.h"

namespace idlewick {

AgentSettings Settings;

void LoadSettings() {}

}  // namespace idlewick

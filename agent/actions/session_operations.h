// Ending the session or the machine on the agent's own behalf.
#pragma once

namespace idlewick {

void ExitWindowsLogoff(bool forced);
void InitiateSystemShutdown(bool restart, bool forced);

}  // namespace idlewick

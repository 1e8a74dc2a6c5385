// Browser settings in the user's hive that the agent relies on: no question before closing
// several tabs (ForceQuit), and cached files cleared when the browser closes (Cleanup).
#pragma once

namespace idlewick {

void WriteBrowserValues();

}  // namespace idlewick

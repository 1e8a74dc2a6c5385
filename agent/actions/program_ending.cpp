#include "program_ending.h"

namespace idlewick {

// Both come with the ending of programs; until then nothing is closed or ended.
void CloseTopLevelWindows() {}

void KillProgramList(std::wstring_view) {}

}  // namespace idlewick

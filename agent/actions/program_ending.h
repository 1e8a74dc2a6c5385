// Ending the user's programs: asking every window to close, and ending named programs.
#pragma once

#include <string_view>

namespace idlewick {

// Asks every visible top-level window of the session to close.
void CloseTopLevelWindows();
// Ends the programs of a ";"-separated list of program names.
void KillProgramList(std::wstring_view programs);

}  // namespace idlewick

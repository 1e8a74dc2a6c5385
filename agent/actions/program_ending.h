// Ending the user's programs: asking every window to close, and ending named programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace idlewick {

// Asks every visible top-level window of the session to close, as a user would from its system
// menu, except the desktop's and the shell's own windows, untitled ones and the agent's.
// Returns the processes of the browsers among them, each once, whose caches the cleanup must
// not delete before they have ended.
std::vector<uint32_t> CloseTopLevelWindows();
// Ends the programs of a ";"-separated list of program image names in the user's own session:
// a polite taskkill, then a forced one 200 ms later, for each name. A name that could pass
// taskkill switches of its own is refused with a log line.
void KillProgramList(std::wstring_view programs);
// Whether a field of the list is a program name and nothing more: no quote, which would end
// the quoted name and let the rest through as switches, and no leading switch character.
bool IsPlainProgramName(std::wstring_view field);

// The non-empty fields of the list, exactly as written.
std::vector<std::wstring> ProgramListFields(std::wstring_view programs);
// Whether the program file, given by its path, is one of the browsers whose caches the cleanup
// deletes.
bool IsBrowserProgram(std::wstring_view imagePath);
// Whether a window of this title is never asked to close.
bool IsExcludedWindowTitle(std::wstring_view title);

}  // namespace idlewick

// Who and where the agent is: user, computer, its own program file and the user's folders.
#pragma once

#include <string>
#include <string_view>

namespace idlewick::platform {

// Logon name of the current user; empty when it cannot be determined.
std::wstring CurrentUserName();
// The computer's NetBIOS name; empty when it cannot be determined.
std::wstring LocalComputerName();
// Whether two computer names are the same as Windows compares them: letter case ignored.
bool SameComputerName(std::wstring_view a, std::wstring_view b);
// Full path of the agent's own program file.
std::wstring OwnProgramPath();
// Path of a shell special folder (a CSIDL), as the shell gives it, without creating the
// folder; empty when the shell cannot determine it.
std::wstring SpecialFolder(int csidl);
// The user's temporary folder as the system gives it; empty when unknown.
std::wstring TempFolder();
// The system folder (GetSystemDirectoryW) without a trailing backslash; empty when unknown.
std::wstring SystemFolder();
// The shared Windows folder (also on a terminal server) without a trailing backslash; empty
// when unknown.
std::wstring WindowsFolder();

}  // namespace idlewick::platform

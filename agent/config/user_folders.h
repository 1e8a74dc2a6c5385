// The user's shell folders, the agent's own folder and the system folder's programs.
#pragma once

#include <string>
#include <string_view>

namespace idlewick {

constexpr int kCsidlAppData = 26;       // roaming application data
constexpr int kCsidlLocalAppData = 28;  // local application data

// The folder's path without a trailing backslash; empty when the shell cannot determine it.
std::wstring SpecialFolderPath(int csidl);

// The folder of the agent's program file, up to and including its last "\" (or "/"); empty
// when the program path is unknown.
std::wstring ProgramFolder();

// The full path of a program in the system folder, such as schtasks.exe. Empty when the
// system folder is unknown: the caller then starts nothing rather than the bare name, which
// the search order would look for in the program's folder and the current folder first.
std::wstring SystemProgramPath(std::wstring_view programName);

}  // namespace idlewick

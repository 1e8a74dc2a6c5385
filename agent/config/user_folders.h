// The user's shell folders and the agent's own folder.
#pragma once

#include <string>

namespace idlewick {

constexpr int kCsidlAppData = 26;       // roaming application data
constexpr int kCsidlLocalAppData = 28;  // local application data

// The folder's path without a trailing backslash; empty when the shell cannot determine it.
std::wstring SpecialFolderPath(int csidl);

// The folder of the agent's program file, up to and including its last "\" (or "/"); empty
// when the program path is unknown.
std::wstring ProgramFolder();

}  // namespace idlewick

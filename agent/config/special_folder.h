// The user's shell folders.
#pragma once

#include <string>

namespace idlewick {

constexpr int kCsidlAppData = 26;       // roaming application data
constexpr int kCsidlLocalAppData = 28;  // local application data

// The folder's path without a trailing backslash; empty when the shell cannot determine it.
std::wstring SpecialFolderPath(int csidl);

}  // namespace idlewick

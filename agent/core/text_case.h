// Case-insensitive names. Every name the agent compares (command-line parameters, INI sections
// and keys, registry roots) is ASCII, so only ASCII letters are folded.
#pragma once

#include <string>
#include <string_view>

namespace idlewick {

std::wstring AsciiLower(std::wstring_view text);

}  // namespace idlewick

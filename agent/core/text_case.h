// Case-insensitive names. Every name the agent compares (command-line parameters, INI sections
// and keys, registry roots) is ASCII, so only ASCII letters are folded.
#pragma once

#include <string>
#include <string_view>

namespace idlewick {

std::wstring AsciiLower(std::wstring_view text);

// Replaces every occurrence of the placeholder (ASCII, such as "{sessions}"), matched ignoring
// ASCII letter case, with the value; the value itself is never searched again.
std::wstring ReplaceIgnoringCase(std::wstring_view text, std::wstring_view placeholder,
                                 std::wstring_view value);

}  // namespace idlewick

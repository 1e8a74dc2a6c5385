// UTF-8 for the files the agent writes. In memory, text is UTF-16 on Windows; the host build's
// wide strings are UTF-32, so both forms are accepted.
#pragma once

#include <string>
#include <string_view>

namespace idlewick {

// Unpaired surrogates become U+FFFD, so the file always holds valid UTF-8.
std::string Utf8FromUtf16(std::u16string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace idlewick

// UTF-8 for the files the agent writes. In memory, text is UTF-16 on Windows; the host build's
// wide strings are UTF-32, so both forms are accepted.
#pragma once

#include <string>
#include <string_view>

namespace idlewick {

// Unpaired surrogates become U+FFFD, so the file always holds valid UTF-8.
std::string Utf8FromUtf16(std::u16string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The text's UTF-16 code units as little-endian bytes, without byte-order mark or terminator,
// the same on both platforms: the host's code points past U+FFFF become surrogate pairs (and
// values past U+10FFFF, which Windows text cannot hold, U+FFFD).
std::string Utf16LeBytes(std::wstring_view text);

// Wide text from UTF-16 code units as the registry and UTF-16 files hold them.
std::wstring WideFromUtf16(std::u16string_view units);
// Wide text from UTF-8; invalid sequences become U+FFFD.
std::wstring WideFromUtf8(std::string_view bytes);
// Appends a code point to wide text: one unit on the host's UTF-32, a pair on Windows.
void AppendWide(std::wstring& out, char32_t c);
// Wide text from ISO-8859-1, byte by byte.
std::wstring WideFromLatin1(std::string_view bytes);

}  // namespace idlewick

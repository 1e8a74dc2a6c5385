// Tamper-evident records: a payload with a fresh salt and an MD5 check over both, so that a
// record edited by hand (or cut short) is recognised and ignored. This proves nothing against
// someone who knows the scheme; it only keeps casual edits out.
//
// A record is "payload TAB salt TAB check" with no line ending of its own: the salt is
// kSaltLetters letters a..z, the check 32 lower-case hexadecimal digits of the MD5 digest of
// the UTF-16LE code units of a fixed leading text, the salt, the payload and a fixed trailing
// text.
#pragma once

#include <string>
#include <string_view>

namespace idlewick {

constexpr int kSaltLetters = 8;

// count letters, each drawn on its own from a..z; empty for a count of 0 or less.
std::wstring RandomLetters(int count);

// The payload as a record with a fresh salt; empty when MD5 is unavailable, so that nothing is
// written. A payload holding a TAB gives a record that never verifies.
std::wstring SignRecord(std::wstring_view payload);

// The payload of an intact record; empty for anything else (a changed or missing field, a check
// in other case or of other length, a trailing CR, no MD5). A TAB after the check, and what
// follows it, are ignored.
std::wstring VerifyRecord(std::wstring_view record);

}  // namespace idlewick

// Numbers written as text by administrators, in the INI file and in the registry. Both skip
// leading blanks and tabs, take an optional sign and stop at the first character that is not
// a digit; no digits give 0. Values past the 64-bit range stay at its end rather than wrap to
// the other sign.
#pragma once

#include <cstdint>
#include <string_view>

namespace idlewick {

// Decimal digits only.
int64_t IniNumber(std::wstring_view text);
// Decimal digits, or "$" and hexadecimal digits, or "%" and binary digits, after the sign.
int64_t RegistryNumber(std::wstring_view text);

}  // namespace idlewick

/*
 * Parses integer text for the INI and registry readers through one routine. It skips blanks, reads
 * a sign and an optional base marker, adds up digits into an unsigned magnitude that saturates,
 * and only then applies the sign.
 */
#include "number_text.h"

#include <limits>

namespace idlewick {

namespace {

int DigitValue(wchar_t c, int base) {
    int value = -1;
    if (c >= L'0' && c <= L'9')
        value = c - L'0';
    else if (c >= L'a' && c <= L'f')
        value = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        value = c - L'A' + 10;
    // Letters count only in base 16. In base 10, 'a' gives 10, which is not below 10, so the
    // number ends there.
    return value < base ? value : -1;
}

int64_t ParseNumber(std::wstring_view text, bool basePrefixes) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    int base = 10;
    if (basePrefixes && i < text.size() && (text[i] == L'$' || text[i] == L'%')) {
        base = text[i++] == L'$' ? 16 : 2;
    }
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t magnitude = 0;
    for (int digit; i < text.size() && (digit = DigitValue(text[i], base)) >= 0; ++i) {
        const auto d = static_cast<uint64_t>(digit);
        // kLimit is 2^63, so the magnitude can hold the minimum's size exactly, and a step that
        // would pass it pins it there. Example: in base 10, magnitude 922337203685477581 exceeds
        // (kLimit - 0) / 10 = 922337203685477580, so it saturates.
        magnitude = magnitude > (kLimit - d) / base ? kLimit : magnitude * base + d;
    }
    if (negative) {
        // 2^63 is the exact size of the minimum, so only the negative side can return it without
        // clamping.
        return magnitude >= kLimit ? std::numeric_limits<int64_t>::min()
                                   : -static_cast<int64_t>(magnitude);
    }
    return magnitude >= kLimit ? std::numeric_limits<int64_t>::max()
                               : static_cast<int64_t>(magnitude);
}

}  // namespace

int64_t IniNumber(std::wstring_view text) { return ParseNumber(text, false); }

int64_t RegistryNumber(std::wstring_view text) { return ParseNumber(text, true); }

}  // namespace idlewick

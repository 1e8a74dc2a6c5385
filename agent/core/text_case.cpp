/*
 * Lowers ASCII letters only and replaces a placeholder while ignoring case; every other character,
 * accented letters included, passes through unchanged.
 */
#include "text_case.h"

namespace idlewick {

std::wstring AsciiLower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return lower;
}

std::wstring ReplaceIgnoringCase(std::wstring_view text, std::wstring_view placeholder,
                                 std::wstring_view value) {
    if (placeholder.empty()) return std::wstring(text);
    // Lowering keeps every unit in place, so a position found in the lowered copy also indexes the
    // original text: "x{Sessions}" with "{sessions}" and "3" gives "x3".
    const std::wstring lowerText = AsciiLower(text);
    const std::wstring lowerPlaceholder = AsciiLower(placeholder);
    std::wstring result;
    size_t from = 0;
    for (size_t at = lowerText.find(lowerPlaceholder); at != std::wstring::npos;
         at = lowerText.find(lowerPlaceholder, from)) {
        result.append(text.substr(from, at - from));
        result.append(value);
        from = at + placeholder.size();
    }
    result.append(text.substr(from));
    return result;
}

}  // namespace idlewick

/*
 * Sorts each code point into one of the agent's few character kinds by its ICU general category,
 * giving one kind per input, in the same order.
 */
#include <unicode/uchar.h>

#include "platform/characters.h"

namespace idlewick::platform {

// The simulated desktop asks ICU, whose tables are those of a recent Windows.
std::vector<CharacterKind> CharacterKinds(std::u32string_view codePoints) {
    std::vector<CharacterKind> kinds;
    kinds.reserve(codePoints.size());
    for (const char32_t c : codePoints) {
        // Only the three mark categories merge into CombiningMark; every other category, letters,
        // spaces and format characters included, counts as Ordinary.
        switch (u_charType(static_cast<UChar32>(c))) {
            case U_UNASSIGNED: kinds.push_back(CharacterKind::Unassigned); break;
            case U_CONTROL_CHAR: kinds.push_back(CharacterKind::Control); break;
            case U_NON_SPACING_MARK:
            case U_ENCLOSING_MARK:
            case U_COMBINING_SPACING_MARK: kinds.push_back(CharacterKind::CombiningMark); break;
            default: kinds.push_back(CharacterKind::Ordinary); break;
        }
    }
    return kinds;
}

}  // namespace idlewick::platform

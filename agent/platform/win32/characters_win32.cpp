#include <windows.h>

#include <string>

#include "platform/characters.h"

namespace idlewick::platform {

// GetStringTypeW knows the characters of the basic plane only; the others are taken as they
// are. A character the tables do not define has no type bit at all.
std::vector<CharacterKind> CharacterKinds(std::u32string_view codePoints) {
    std::vector<CharacterKind> kinds(codePoints.size(), CharacterKind::Ordinary);
    std::wstring units(codePoints.size(), L'A');
    for (size_t i = 0; i < codePoints.size(); ++i) {
        if (codePoints[i] < 0x10000) units[i] = static_cast<wchar_t>(codePoints[i]);
    }
    const int count = static_cast<int>(units.size());
    std::vector<WORD> type1(units.size());
    std::vector<WORD> type3(units.size());
    if (count == 0 || !GetStringTypeW(CT_CTYPE1, units.data(), count, type1.data()) ||
        !GetStringTypeW(CT_CTYPE3, units.data(), count, type3.data())) {
        return kinds;
    }
    for (size_t i = 0; i < units.size(); ++i) {
        if (codePoints[i] >= 0x10000) continue;
        if ((type1[i] & C1_CNTRL) != 0) {
            kinds[i] = CharacterKind::Control;
        } else if (type1[i] == 0) {
            kinds[i] = CharacterKind::Unassigned;
        } else if ((type3[i] & C3_NONSPACING) != 0) {
            kinds[i] = CharacterKind::CombiningMark;
        }
    }
    return kinds;
}

}  // namespace idlewick::platform

// What the system's character tables say of a character, for text that a control will draw.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace idlewick::platform {

enum class CharacterKind : uint8_t {
    Ordinary,       // anything a control may be given as it is
    Control,        // a control character (C0, DEL, C1)
    CombiningMark,  // a mark drawn on the character before it
    Unassigned,     // no character at all in the system's tables
};

// The kind of each code point, in order. Code points past U+FFFF that the system cannot
// classify count as ordinary.
std::vector<CharacterKind> CharacterKinds(std::u32string_view codePoints);

}  // namespace idlewick::platform

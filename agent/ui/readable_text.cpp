/*
 * Cleans wide text for display. CodePoints joins UTF-16 surrogate pairs into code points and the
 * platform classifies each one. MakeReadable then rebuilds the text, counting what it replaces or
 * drops, and MostlyUnreadable judges the text from those counts.
 */
#include "readable_text.h"

#include <vector>

#include "core/utf8.h"
#include "platform/characters.h"

namespace idlewick {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSurrogate(char32_t c) { return IsHighSurrogate(c) || IsLowSurrogate(c); }

// Noncharacters are for a program's inner use and never stand in text.
bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The code points of wide text: UTF-16 on Windows (an unpaired surrogate stays one, to be
// replaced), UTF-32 on the host.
std::u32string CodePoints(std::wstring_view text) {
    std::u32string points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            if (IsHighSurrogate(c) && i + 1 < text.size() &&
                IsLowSurrogate(static_cast<char32_t>(text[i + 1]) & 0xFFFF)) {
                // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600; a high surrogate with no low one after it stays as it is.
                c = 0x10000 + ((c - 0xD800) << 10) + ((text[++i] & 0xFFFF) - 0xDC00);
            }
        }
        points.push_back(c);
    }
    return points;
}

}  // namespace

ReadableText MakeReadable(std::wstring_view text) {
    const std::u32string points = CodePoints(text);
    const std::vector<platform::CharacterKind> kinds = platform::CharacterKinds(points);
    ReadableText readable;
    readable.characters = points.size();
    readable.text.reserve(text.size());
    size_t marks = 0;  // combining marks on the current character so far
    for (size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        // Points beyond the list of kinds count as unassigned, so the list is never read past its
        // end and such points become U+FFFD.
        const platform::CharacterKind kind =
            i < kinds.size() ? kinds[i] : platform::CharacterKind::Unassigned;
        // Tabs and line breaks end any run of combining marks.
        if (c == U'\t' || c == U'\r' || c == U'\n') {
            marks = 0;
            readable.text += static_cast<wchar_t>(c);
            continue;
        }
        // A byte-order mark is dropped without counting as unreadable, and it leaves the count of
        // marks as it was.
        if (c == kByteOrderMark) continue;
        if (kind == platform::CharacterKind::CombiningMark) {
            // The ninth and later marks on one character are dropped but not counted as
            // unreadable.
            if (++marks <= kMostCombiningMarks) AppendWide(readable.text, c);
            continue;
        }
        marks = 0;
        if (kind == platform::CharacterKind::Control) {
            ++readable.unreadable;
        } else if (c == kReplacement || c > 0x10FFFF || IsSurrogate(c) || IsNoncharacter(c) ||
                   kind == platform::CharacterKind::Unassigned) {
            ++readable.unreadable;
            AppendWide(readable.text, kReplacement);
        } else {
            AppendWide(readable.text, c);
        }
    }
    return readable;
}

bool MostlyUnreadable(const ReadableText& readable) {
    // Integer form of "more than a quarter": 3 unreadable of 10 gives 12 > 10, true, while 2 of 10
    // gives 8, false; empty text is false.
    return readable.unreadable * 4 > readable.characters;
}

}  // namespace idlewick

// Text that a control can be given safely: a file's text may hold anything, and the system's
// text drawing is not made for every sequence of code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace idlewick {

// Marks beyond this many on one character are dropped: no script needs more, and endless runs
// only pile up (or hang the text shaping).
constexpr size_t kMostCombiningMarks = 8;

struct ReadableText {
    std::wstring text;
    size_t characters = 0;  // the code points looked at
    size_t unreadable = 0;  // how many of them were not text: replaced or dropped
};

// The text without what is not meant to be shown: control characters other than tab, CR and
// LF, and byte-order marks, are dropped; unpaired surrogates, noncharacters and code points
// the system does not know become U+FFFD, as do the decoder's own replacements (which count as
// unreadable too); combining marks past kMostCombiningMarks on one character are dropped.
ReadableText MakeReadable(std::wstring_view text);

// More than a quarter of the characters were not text: a binary file, or text in an encoding
// that was not understood.
bool MostlyUnreadable(const ReadableText& readable);

}  // namespace idlewick

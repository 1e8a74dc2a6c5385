// What of a text a control may be given: the characters that are not meant to be shown.
#include "ui/readable_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace idlewick {
namespace {

// One wide unit of any value, an unpaired surrogate among them (UTF-16 on Windows, a lone
// surrogate value on the host's UTF-32).
std::wstring Unit(uint32_t value) { return std::wstring(1, static_cast<wchar_t>(value)); }

// Marks(n) is a run of n combining acute accents (U+0301), used to build mark runs of any length.
std::wstring Marks(size_t count) { return std::wstring(count, L'\u0301'); }

// Controls other than tab, CR and LF are dropped and counted. Byte-order marks are dropped without
// counting. Lone surrogates, unassigned code points and noncharacters become U+FFFD and count. A
// U+FFFD already present stays but still counts.
TEST(ReadableText, WhatIsNotMeantToBeShownIsReplacedOrDropped) {
    struct Case {
        const char* what;
        std::wstring text;
        std::wstring expected;
        size_t unreadable;
    };
    const Case cases[] = {
        {"plain", L"Plain text.", L"Plain text.", 0},
        {"tab and line ends", L"a\tb\r\nc\nd\re", L"a\tb\r\nc\nd\re", 0},
        {"other scripts, a joiner, private use",
         L"\u0141\u00F3d\u017A \u041C\u043E\u0441\u043A\u0432\u0430 \u6771\u4EAC "
         L"\u0645\u0631\u062D\u0628\u0627 \u0915\u094D\u200D\u0937 \uE000",
         L"\u0141\u00F3d\u017A \u041C\u043E\u0441\u043A\u0432\u0430 \u6771\u4EAC "
         L"\u0645\u0631\u062D\u0628\u0627 \u0915\u094D\u200D\u0937 \uE000",
         0},
        {"a character past the basic plane", L"smile \U0001F600", L"smile \U0001F600", 0},
        {"NUL", std::wstring(L"a\0b", 3), L"ab", 1},
        {"C0 controls", L"bell\a escape\x1B form feed\f", L"bell escape form feed", 3},
        {"DEL and C1 controls", L"del\x7F next line\x85 csi\x9B", L"del next line csi", 3},
        {"byte-order marks inside the text", L"\uFEFFone\uFEFFtwo", L"onetwo", 0},
        {"lone high surrogate", L"a" + Unit(0xD800) + L"b", L"a\uFFFDb", 1},
        {"lone low surrogate", L"a" + Unit(0xDC00) + L"b", L"a\uFFFDb", 1},
        {"low before high", Unit(0xDC00) + Unit(0xD800), L"\uFFFD\uFFFD", 2},
        {"unassigned", L"a\u0378b", L"a\uFFFDb", 1},
        {"unassigned past the basic plane", L"a\U000E0080", L"a\uFFFD", 1},
        {"noncharacters", L"\uFDD0\uFFFE\uFFFF", L"\uFFFD\uFFFD\uFFFD", 3},
        {"the decoder's replacements", L"bad \uFFFD byte", L"bad \uFFFD byte", 1},
        {"a few marks", L"e" + Marks(3), L"e" + Marks(3), 0},
        {"endless marks", L"a" + Marks(200) + L"b", L"a" + Marks(kMostCombiningMarks) + L"b", 0},
        {"each character its own marks", L"a" + Marks(9) + L"b" + Marks(9),
         L"a" + Marks(8) + L"b" + Marks(8), 0},
        {"marks after a line end", L"a" + Marks(6) + L"\n" + Marks(6),
         L"a" + Marks(6) + L"\n" + Marks(6), 0},
        {"empty", L"", L"", 0},
    };
    // Mark runs are cut per base character, as the two nine-mark runs are each cut to eight. Marks
    // right after a line end are kept, not dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadableText readable = MakeReadable(c.text);
        EXPECT_EQ(readable.text, c.expected);
        EXPECT_EQ(readable.unreadable, c.unreadable);
    }
}

// Mostly unreadable means the unreadable count exceeds a quarter of the text's length. One of four
// is not, one of three is, and empty text never is.
TEST(ReadableText, MostlyUnreadableBeyondAQuarter) {
    struct Case {
        std::wstring text;
        bool mostly;
    };
    const Case cases[] = {
        {L"", false},
        {L"abc\x01", false},    // one of four
        {L"ab\x01", true},      // one of three
        {L"\uFFFD\uFFFD", true},
        {L"text with one \uFFFD in it", false},
    };
    for (const Case& c : cases) {
        // The failure label gives the length, because wide text is not streamed here.
        EXPECT_EQ(MostlyUnreadable(MakeReadable(c.text)), c.mostly) << c.text.size();
    }
}

}  // namespace
}  // namespace idlewick

/*
 * Tests the INI reader and the number and time parsers that read its values. Each reader test
 * parses text held in memory, naming the sections to keep, and then queries values by section and
 * key. The parsers are checked on their own against tables of text and expected results. The last
 * test checks that one very long value is kept whole, and that a later repeat of a section is
 * still ignored among a couple of hundred thousand unlisted headers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "config/ini_file.h"
#include "config/number_text.h"
#include "core/utf8.h"

namespace idlewick {
namespace {

// Parses with the three sections the tables use; any other section is dropped while parsing, so
// its keys can never be found.
std::optional<std::wstring> Lookup(std::string_view content, std::wstring_view section,
                                   std::wstring_view key) {
    return IniFile::Parse(content, {L"General", L"IdleActions", L"Other"}).Value(section, key);
}

TEST(IniFile, SyntaxAsAdministratorsWriteIt) {
    struct Case {
        const char* what;
        std::string content;
        std::wstring section;
        std::wstring key;
        std::optional<std::wstring> value;
    };
    // Section and key names match in any letter case, lines may end in CR, LF or both, and blanks
    // are trimmed around names and values but kept inside. A repeated key or section keeps only
    // its first appearance. Without the mark at the start, each byte becomes the code point of the
    // same value, so UTF-8 bytes come out as two characters; with it, bytes are decoded as UTF-8
    // and each invalid byte becomes U+FFFD. The explicit length in the NUL case carries the
    // content past the NUL.
    const std::vector<Case> cases = {
        {"plain", "[General]\r\nCleanup=1\r\n", L"General", L"Cleanup", L"1"},
        {"names in other cases", "[general]\nCLEANUP=1\n", L"GENERAL", L"cleanup", L"1"},
        {"LF only", "[General]\nA=1\nB=2", L"General", L"B", L"2"},
        {"CR only", "[General]\rA=1\rB=2\r", L"General", L"B", L"2"},
        {"mixed line ends", "[General]\r\n\rA=1\n\r\nB=2", L"General", L"B", L"2"},
        {"missing final line end", "[General]\nA=last", L"General", L"A", L"last"},
        {"blanks around names and values", "  [General]\n\t Key \t=  some text \t\n", L"General",
         L"Key", L"some text"},
        {"blanks inside the value stay", "[General]\nA= x  y \n", L"General", L"A", L"x  y"},
        {"comment lines", "[General]\n;A=1\n  ; B=2\nA=3\n", L"General", L"A", L"3"},
        {"first key wins", "[General]\nA=1\na=2\n", L"General", L"A", L"1"},
        {"first section of a name wins", "[General]\nA=1\n[General]\nA=2\nB=3\n", L"General", L"B",
         std::nullopt},
        {"keys stop at the next header", "[General]\n[Other]\nA=1\n", L"General", L"A",
         std::nullopt},
        {"lines before the first header", "A=1\n[General]\n", L"General", L"A", std::nullopt},
        {"header without closing bracket", "[General\nA=1\n", L"General", L"A", L"1"},
        {"text after the bracket", "[General] ; note\nA=1\n", L"General", L"A", L"1"},
        {"missing section", "[General]\nA=1\n", L"IdleActions", L"A", std::nullopt},
        {"key without equals sign", "[General]\nLonely\n", L"General", L"Lonely", L""},
        {"equals sign in the value", "[General]\nA=b=c\n", L"General", L"A", L"b=c"},
        {"empty value", "[General]\nA=\n", L"General", L"A", L""},
        {"ISO-8859-1 without a mark", "[General]\nA=caf\xe9\n", L"General", L"A", L"caf\u00e9"},
        {"UTF-8 bytes without a mark are Latin-1", "[General]\nA=\xc3\xa9\n", L"General", L"A",
         L"\u00c3\u00a9"},
        {"UTF-8 with a mark", "\xef\xbb\xbf[General]\nA=caf\xc3\xa9 \xe6\x97\xa5\n", L"General",
         L"A", L"caf\u00e9 \u65e5"},
        {"invalid UTF-8 after a mark", "\xef\xbb\xbf[General]\nA=\xff\xc3\n", L"General", L"A",
         L"\ufffd\ufffd"},
        {"NUL bytes", std::string("[General]\nA=x\0y\n", 15), L"General", L"A",
         std::wstring(L"x\0y", 3)},
        {"unlisted section is not kept", "[Elsewhere]\nA=1\n", L"Elsewhere", L"A", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lookup(c.content, c.section, c.key), c.value) << c.what;
    }
}

TEST(IniFile, NumbersAndTimes) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // A number is read from the leading digits after optional blanks and one sign that touches
    // them. Any other first character gives 0, text after the digits is ignored ('1.5' gives 1),
    // and an overflowing value stops at the largest int64.
    const std::vector<std::pair<std::wstring, int64_t>> numbers = {
        {L"15", 15},   {L"15 minutes", 15},
        {L"  -3", -3}, {L"+4", 4},
        {L"x5", 0},    {L"", 0},
        {L"$10", 0},   {L"1.5", 1},
        {L"- 1", 0},   {L"99999999999999999999", kMax},
    };
    for (const auto& [text, number] : numbers) {
        EXPECT_EQ(IniNumber(text), number) << Utf8FromWide(text);
    }
    // Times are H:MM or HH:MM, read as seconds after midnight: 7:3 is 7 * 3600 + 3 * 60 = 25 380.
    // Every rejected form also gives 0: seconds, an hour of 24, three hour digits, a minute of 60,
    // a missing part, or any blank, sign or dot.
    const std::vector<std::pair<std::wstring, int64_t>> times = {
        {L"7:30", 27000}, {L"07:30", 27000}, {L"0:00", 0},     {L"23:59", 86340}, {L"22:00", 79200},
        {L"7:3", 25380},  {L"8", 0},         {L"08:30:00", 0}, {L"24:00", 0},     {L"7:60", 0},
        {L"123:00", 0},   {L":30", 0},       {L"7:", 0},       {L"7:30 ", 0},     {L" 7:30", 0},
        {L"-1:30", 0},    {L"7.30", 0},      {L"", 0},
    };
    for (const auto& [text, seconds] : times) {
        EXPECT_EQ(TimeOfDaySeconds(text), seconds) << Utf8FromWide(text);
    }
    EXPECT_EQ(MinutesToMilliseconds(10), 600000);
    EXPECT_EQ(MinutesToMilliseconds(-1), -60000);
    // kMax / 1000 minutes at 60 000 ms each lies far beyond int64, so the product is capped at the
    // maximum.
    EXPECT_EQ(MinutesToMilliseconds(kMax / 1000), kMax);
}

TEST(IniFile, HugeAndHostileInputStaysBounded) {
    std::string content = "[General]\n";
    content += "Long=" + std::string(8 << 20, 'v') + "\n";  // one line of megabytes
    // 200 000 headers cycle through seven unlisted names, each with a key, between the two
    // [General] sections.
    for (int i = 0; i < 200000; ++i) content += "[Noise" + std::to_string(i % 7) + "]\nK=1\n";
    content += "[General]\nLate=1\n";
    const IniFile file = IniFile::Parse(content, {L"General"});
    // The long value comes back whole, all 8 388 608 characters of it.
    EXPECT_EQ(file.Value(L"General", L"Long")->size(), size_t{8 << 20});
    EXPECT_FALSE(file.Value(L"General", L"Late"));  // in the second [General], never searched
}

}  // namespace
}  // namespace idlewick

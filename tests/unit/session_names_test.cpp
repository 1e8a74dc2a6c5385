#include "sessions/session_names.h"

#include <gtest/gtest.h>

namespace idlewick {
namespace {

TEST(SessionFileName, JoinsPrefixUserStartAndComputer) {
    EXPECT_EQ(SessionFileName(L"_", L"anna", {2025, 3, 3, 8, 5, 9}, L"PC17"),
              L"_anna.20250303080509.PC17");
    EXPECT_EQ(SessionFileName(L"", L"anna.b", {2025, 12, 31, 23, 59, 59}, L"PC17"),
              L"anna.b.20251231235959.PC17");
}

// Only the exact form counts; a look-alike of another user must never be taken for anna's.
TEST(ParseSessionFileName, AcceptsOnlyTheExactFormOfThisUser) {
    const int64_t march3 = WallClockSeconds({2025, 3, 3, 8, 5, 9});
    struct Case {
        const wchar_t* name;
        const wchar_t* prefix;
        const wchar_t* user;
        bool accepted;
        const wchar_t* computer;
    };
    const Case cases[] = {
        {L"_anna.20250303080509.PC17", L"_", L"anna", true, L"PC17"},
        {L"_ANNA.20250303080509.PC17", L"_", L"anna", true, L"PC17"},  // names ignore case
        {L"_anna.b.20250303080509.PC17", L"_", L"anna.b", true, L"PC17"},
        {L"_anna.20250303080509.PC.17", L"_", L"anna", true, L"PC.17"},
        {L"anna.20250303080509.PC17", L"", L"anna", true, L"PC17"},
        // Other users whose names begin like anna's.
        {L"_anna.b.20250303080509.PC17", L"_", L"anna", false, nullptr},
        {L"_annabel.20250303080509.PC17", L"_", L"anna", false, nullptr},
        {L"_anna.20250303080509.PC17", L"_", L"anna.b", false, nullptr},
        // Not a start time of 14 digits.
        {L"_anna.2025030308050.PC17", L"_", L"anna", false, nullptr},
        {L"_anna.202503030805099.PC17", L"_", L"anna", false, nullptr},
        {L"_anna.2025030308050x.PC17", L"_", L"anna", false, nullptr},
        {L"_anna.20251303080509.PC17", L"_", L"anna", false, nullptr},  // month 13
        {L"_anna.20250230080509.PC17", L"_", L"anna", false, nullptr},  // 30 February
        {L"_anna.20250303240509.PC17", L"_", L"anna", false, nullptr},  // hour 24
        // No computer, or no dot before it.
        {L"_anna.20250303080509.", L"_", L"anna", false, nullptr},
        {L"_anna.20250303080509", L"_", L"anna", false, nullptr},
        {L"_anna.20250303080509PC17", L"_", L"anna", false, nullptr},
        // Without the prefix the limit needs, or with one it does not want.
        {L"anna.20250303080509.PC17", L"_", L"anna", false, nullptr},
        {L"_anna.20250303080509.PC17", L"", L"anna", false, nullptr},
        {L"", L"_", L"anna", false, nullptr},
        {L"_.20250303080509.PC17", L"_", L"", false, nullptr},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseSessionFileName(c.name, c.prefix, c.user);
        ASSERT_EQ(parsed.has_value(), c.accepted) << c.name << " for user " << c.user;
        if (!parsed) continue;
        EXPECT_EQ(parsed->computer, c.computer) << c.name;
        EXPECT_EQ(parsed->startSeconds, march3) << c.name;
    }
}

TEST(WallClockSeconds, CountsFrom1970WithoutTimeZone) {
    EXPECT_EQ(WallClockSeconds({1970, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(WallClockSeconds({2000, 3, 1, 0, 0, 1}), 951868801);  // after a leap day
    EXPECT_EQ(WallClockSeconds({2025, 3, 3, 8, 5, 9}), 1740989109);
}

}  // namespace
}  // namespace idlewick

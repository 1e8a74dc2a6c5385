#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "core/random_numbers.h"
#include "core/utf8.h"
#include "platform/digest.h"
#include "sessions/signed_record.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

std::wstring Hex(const platform::Md5Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::wstring hex;
    for (const uint8_t byte : digest) {
        hex += static_cast<wchar_t>(kDigits[byte >> 4]);
        hex += static_cast<wchar_t>(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::vector<std::wstring> Fields(std::wstring_view record) {
    std::vector<std::wstring> fields(1);
    for (const wchar_t c : record) {
        if (c == L'\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

using Digest = SimTest;

TEST_F(Digest, Md5GivesTheReferenceSuiteDigests) {
    // The test suite of RFC 1321, appendix A.5.
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"", L"d41d8cd98f00b204e9800998ecf8427e"},
        {"a", L"0cc175b9c0f1b6a831c399e269772661"},
        {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         L"d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         L"57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, expected] : cases) {
        const std::optional<platform::Md5Digest> digest = platform::Md5(input);
        ASSERT_TRUE(digest.has_value()) << input;
        EXPECT_EQ(Hex(*digest), expected) << input;
    }
}

using SignedRecord = SimTest;

// The record's check recomputed here: the check text's UTF-16LE bytes built by hand (each ASCII
// character, then a zero byte), digested through the seam.
TEST_F(SignedRecord, SignedRecordIsPayloadSaltAndCheckOverTheUtf16Text) {
    const std::wstring record = SignRecord(L"logoff");
    const std::vector<std::wstring> fields = Fields(record);
    ASSERT_EQ(fields.size(), 3u) << Utf8FromWide(record);
    EXPECT_EQ(fields[0], L"logoff");
    const std::wstring& salt = fields[1];
    ASSERT_EQ(salt.size(), 8u);
    EXPECT_EQ(salt.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz"), std::wstring::npos);
    std::string bytes;
    for (const wchar_t c : L"Rk2951Wb" + salt + L"logoff" + L"Jd6630Lp") {
        ASSERT_TRUE(c >= L'!' && c <= L'~');
        bytes += static_cast<char>(c);
        bytes += '\0';
    }
    EXPECT_EQ(fields[2], Hex(platform::Md5(bytes).value()));
    EXPECT_EQ(VerifyRecord(record), L"logoff");
}

// The checks were computed apart from the agent, as
//   printf '%s' 'Rk2951Wb<salt><payload>Jd6630Lp' | iconv -f UTF-8 -t UTF-16LE | md5sum
// the second over a payload with a character past U+FFFF, which the host holds in one wchar_t
// and Windows (and the check) as a surrogate pair.
TEST_F(SignedRecord, RecordsSignedElsewhereVerifyEvenWithMoreFieldsAfterThem) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"logoff", L"logoff\tqwertyui\t788db1ba6a525bcbc2b788f04df910c4"},
        {L"Gr\u00fc\u00dfe \U0001F600",
         L"Gr\u00fc\u00dfe \U0001F600\tqwertyui\ta6ac454f3ebd26dc41b09ccca03a5c37"},
    };
    for (const auto& [payload, record] : cases) {
        EXPECT_EQ(VerifyRecord(record), payload) << Utf8FromWide(record);
        EXPECT_EQ(VerifyRecord(record + L"\t"), payload) << Utf8FromWide(record);
        EXPECT_EQ(VerifyRecord(record + L"\tmore\ttext"), payload) << Utf8FromWide(record);
    }
}

TEST_F(SignedRecord, EveryDefectIsRejected) {
    const std::wstring valid = L"logoff\tqwertyui\t788db1ba6a525bcbc2b788f04df910c4";
    ASSERT_EQ(VerifyRecord(valid), L"logoff");
    const std::vector<std::pair<const char*, std::wstring>> cases = {
        {"payload with a TAB", SignRecord(L"log\toff")},
        {"upper-case check", L"logoff\tqwertyui\t788DB1BA6A525BCBC2B788F04DF910C4"},
        {"changed payload", L"logofF\tqwertyui\t788db1ba6a525bcbc2b788f04df910c4"},
        {"changed salt", L"logoff\tqwertyuj\t788db1ba6a525bcbc2b788f04df910c4"},
        {"fields swapped", L"qwertyui\tlogoff\t788db1ba6a525bcbc2b788f04df910c4"},
        {"check of 31 digits", valid.substr(0, valid.size() - 1)},
        {"check of 33 digits", valid + L"0"},
        {"trailing CR", valid + L"\r"},
        {"truncated line", valid.substr(0, 11)},
        {"no check", L"logoff\tqwertyui"},
        {"empty check", L"logoff\tqwertyui\t"},
        {"no TAB", L"logoff"},
        {"empty text", L""},
        // Checks computed as above but over other texts: UTF-8 bytes, no fixed salts, the
        // payload before the salt.
        {"check over UTF-8", L"logoff\tqwertyui\t81d1d60b22bcb941e905578cb0b78577"},
        {"check without the fixed salts", L"logoff\tqwertyui\t08e1356466a3ac354132d2ccc302f375"},
        {"check over payload then salt", L"logoff\tqwertyui\t721f4e299277bdefc6eeeac9a8fbbc62"},
    };
    for (const auto& [defect, record] : cases) {
        EXPECT_EQ(VerifyRecord(record), L"") << defect;
    }
}

TEST_F(SignedRecord, EachSignatureHasItsOwnSalt) {
    const std::wstring first = SignRecord(L"logoff");
    const std::wstring second = SignRecord(L"logoff");
    ASSERT_EQ(Fields(first).size(), 3u);
    ASSERT_EQ(Fields(second).size(), 3u);
    // Two equal salts of eight letters have a chance of 1 in 26^8.
    EXPECT_NE(Fields(first)[1], Fields(second)[1]);
    EXPECT_EQ(VerifyRecord(first), L"logoff");
    EXPECT_EQ(VerifyRecord(second), L"logoff");
}

TEST_F(SignedRecord, WithoutMd5NothingIsSignedAndNothingVerifies) {
    const std::wstring valid = SignRecord(L"logoff");
    sim::FailCall("Md5");
    EXPECT_EQ(SignRecord(L"logoff"), L"");
    EXPECT_EQ(VerifyRecord(valid), L"");
    // An empty check must not match a check that could not be computed.
    EXPECT_EQ(VerifyRecord(L"logoff\tqwertyui\t"), L"");
    sim::HealCall("Md5");
    EXPECT_EQ(VerifyRecord(valid), L"logoff");
}

TEST(RandomNumbers, DrawsStayBelowTheBound) {
    for (const int bound : {INT_MIN, -1, 0, 1, 3, INT_MAX}) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) seen.insert(RandomBelow(bound));
        EXPECT_GE(*seen.begin(), 0) << bound;
        EXPECT_LT(*seen.rbegin(), std::max(bound, 1)) << bound;
        if (bound == 3) EXPECT_EQ(seen.size(), 3u);
    }
}

TEST(RandomNumbers, RandomLettersAreLowerCaseLettersOfTheCount) {
    for (const auto& [count, length] : {std::pair{-5, 0}, {0, 0}, {1, 1}, {8, 8}}) {
        EXPECT_EQ(RandomLetters(count).size(), static_cast<size_t>(length)) << count;
    }
    // 2600 draws miss one of 26 letters with a chance of about 1e-43.
    const std::wstring run = RandomLetters(2600);
    ASSERT_EQ(run.size(), 2600u);
    const std::set<wchar_t> letters(run.begin(), run.end());
    const std::wstring alphabet = L"abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(letters, std::set<wchar_t>(alphabet.begin(), alphabet.end()));
}

}  // namespace
}  // namespace idlewick

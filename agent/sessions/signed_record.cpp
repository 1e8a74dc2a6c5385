/*
 * Signs a payload as payload, tab, random salt, tab, check, where the check is the lowercase hex
 * MD5 of the UTF-16LE text of the fixed salts around salt and payload. VerifyRecord splits a line
 * on tabs, recomputes the check and returns the payload only on a match.
 */
#include "signed_record.h"

#include <optional>

#include "core/random_numbers.h"
#include "core/utf8.h"
#include "platform/digest.h"

namespace idlewick {

namespace {

constexpr wchar_t kFieldSeparator = L'\t';
constexpr std::wstring_view kLeadingSalt = L"Rk2951Wb";
constexpr std::wstring_view kTrailingSalt = L"Jd6630Lp";
constexpr int kFields = 3;

// The check of a payload with its salt; nothing when MD5 is unavailable.
std::optional<std::wstring> Check(std::wstring_view salt, std::wstring_view payload) {
    std::wstring text;
    text.reserve(kLeadingSalt.size() + salt.size() + payload.size() + kTrailingSalt.size());
    text.append(kLeadingSalt).append(salt).append(payload).append(kTrailingSalt);
    const std::optional<platform::Md5Digest> digest = platform::Md5(Utf16LeBytes(text));
    if (!digest) return std::nullopt;
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring hex;
    hex.reserve(2 * digest->size());
    for (const uint8_t byte : *digest) {
        // High nibble first: each digest byte gives two lowercase hex digits.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace

std::wstring RandomLetters(int count) {
    std::wstring letters;
    for (int i = 0; i < count; ++i)
        letters += static_cast<wchar_t>(L'a' + RandomBelow(L'z' - L'a' + 1));
    return letters;
}

std::wstring SignRecord(std::wstring_view payload) {
    const std::wstring salt = RandomLetters(kSaltLetters);
    const std::optional<std::wstring> check = Check(salt, payload);
    // An empty record means no digest; SendOrder refuses to write it.
    if (!check) return {};
    std::wstring record(payload);
    record.append(1, kFieldSeparator).append(salt).append(1, kFieldSeparator).append(*check);
    return record;
}

std::wstring VerifyRecord(std::wstring_view record) {
    if (record.empty()) return {};
    // Missing fields stay empty.
    std::wstring_view fields[kFields];
    size_t start = 0;
    for (std::wstring_view& field : fields) {
        const size_t end = record.find(kFieldSeparator, start);
        // A record with more than three fields keeps the first three; text after a third tab is
        // ignored.
        field = record.substr(start, end == std::wstring_view::npos ? end : end - start);
        if (end == std::wstring_view::npos) break;
        start = end + 1;
    }
    const std::wstring_view payload = fields[0], salt = fields[1], check = fields[2];
    const std::optional<std::wstring> expected = Check(salt, payload);
    // Any failure returns empty, which never matches "logoff".
    if (!expected || *expected != check) return {};
    return std::wstring(payload);
}

}  // namespace idlewick

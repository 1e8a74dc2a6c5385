/*
 * Parses INI bytes line by line into the requested sections, each a map of key to value, with
 * section and key names lower-cased so that lookups ignore case. Value, Number and Text read only
 * from that map. Also turns "h:mm" text into seconds after midnight and converts minutes to
 * milliseconds without overflow.
 */
#include "ini_file.h"

#include <limits>
#include <set>

#include "config/number_text.h"
#include "core/text_case.h"
#include "core/utf8.h"

namespace idlewick {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes, std::initializer_list<std::wstring_view> sections) {
    // The byte-order mark decides the decoding of the whole file; without it each byte is read as
    // one Latin-1 character.
    const bool utf8 = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (utf8) bytes.remove_prefix(kUtf8Bom.size());
    auto decode = [utf8](std::string_view line) {
        return utf8 ? WideFromUtf8(line) : WideFromLatin1(line);
    };

    std::set<std::wstring> wanted;
    for (std::wstring_view section : sections) wanted.insert(AsciiLower(section));

    IniFile file;
    std::map<std::wstring, std::wstring>* current = nullptr;  // the section being read, if kept
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        // A CR LF pair counts as one line end, so "a\r\nb" gives two lines, while "a\r\r\nb" gives
        // an empty line between them that is skipped below.
        if (pos < bytes.size()) pos += bytes.compare(pos, 2, "\r\n") == 0 ? 2 : 1;

        // "[", ";", "=", blanks and tabs are the same bytes in both encodings.
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without "]" takes the rest of the line as its name, so "[Main" reads as
            // "main"; text after "]" is ignored.
            const std::wstring name = AsciiLower(decode(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            // Only the first section of a name is searched.
            const bool kept = wanted.count(name) != 0 && file.sections_.count(name) == 0;
            // Creating the entry here makes a later header of the same name count as a repeat,
            // even when the first one had no keys. A section that was not asked for sets current
            // to null, so its lines are skipped until the next kept header.
            current = kept ? &file.sections_[name] : nullptr;
            continue;
        }
        if (current == nullptr) continue;
        const size_t equals = line.find('=');
        // A line without "=" becomes a key with an empty value.
        const std::wstring key = AsciiLower(Trim(decode(line.substr(0, equals))));
        const std::wstring value = equals == std::string_view::npos
                                       ? std::wstring()
                                       : std::wstring(Trim(decode(line.substr(equals + 1))));
        current->emplace(key, value);  // the first line of a key wins
    }
    return file;
}

std::optional<std::wstring> IniFile::Value(std::wstring_view section, std::wstring_view key) const {
    const auto found = sections_.find(AsciiLower(section));
    if (found == sections_.end()) return std::nullopt;
    const auto value = found->second.find(AsciiLower(key));
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

int64_t IniFile::Number(std::wstring_view section, std::wstring_view key) const {
    return IniNumber(Value(section, key).value_or(std::wstring()));
}

std::wstring IniFile::Text(std::wstring_view section, std::wstring_view key) const {
    return Value(section, key).value_or(std::wstring());
}

int64_t TimeOfDaySeconds(std::wstring_view text) {
    const size_t colon = text.find(L':');
    if (colon == std::wstring_view::npos) return 0;
    // Only one or two decimal digits pass, so "7:05" and "7:5" both give 25500, while "+7:05"
    // gives 0.
    auto twoDigits = [](std::wstring_view part, int64_t& value) {
        if (part.empty() || part.size() > 2) return false;
        value = 0;
        for (wchar_t c : part) {
            if (c < L'0' || c > L'9') return false;
            value = value * 10 + (c - L'0');
        }
        return true;
    };
    int64_t hours = 0;
    int64_t minutes = 0;
    if (!twoDigits(text.substr(0, colon), hours) || !twoDigits(text.substr(colon + 1), minutes) ||
        hours > 23 || minutes > 59) {
        return 0;
    }
    return hours * 3600 + minutes * 60;
}

int64_t MinutesToMilliseconds(int64_t minutes) {
    constexpr int64_t kFactor = 60000;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // Checking against the quotient before multiplying keeps the product from overflowing; a value
    // past either bound saturates instead of wrapping.
    if (minutes > kMax / kFactor) return kMax;
    if (minutes < kMin / kFactor) return kMin;
    return minutes * kFactor;
}

}  // namespace idlewick

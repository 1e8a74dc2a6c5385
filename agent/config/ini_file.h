// The INI syntax the agent accepts: UTF-8 with a byte-order mark, otherwise ISO-8859-1; CR, LF
// or CR LF line ends; ";" comments; section and key names without regard to case; the first
// section of a name and the first key within it win; lines before the first header are never
// read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace idlewick {

class IniFile {
public:
    // Keeps only the sections named, so a huge file costs no more memory than those sections.
    static IniFile Parse(std::string_view bytes, std::initializer_list<std::wstring_view> sections);

    // The value with its surrounding blanks and tabs removed; nothing when the key is missing.
    std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const;
    // Missing keys read as 0 and the empty text.
    int64_t Number(std::wstring_view section, std::wstring_view key) const;
    std::wstring Text(std::wstring_view section, std::wstring_view key) const;

private:
    std::map<std::wstring, std::map<std::wstring, std::wstring>> sections_;  // by folded names
};

// "h:mm" or "hh:mm" with hours 0 to 23 and minutes 0 to 59, as seconds after midnight; any
// other text gives 0.
int64_t TimeOfDaySeconds(std::wstring_view text);

// Minutes as milliseconds, kept inside the 64-bit range.
int64_t MinutesToMilliseconds(int64_t minutes);

}  // namespace idlewick

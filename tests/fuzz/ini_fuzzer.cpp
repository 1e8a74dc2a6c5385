// Feeds arbitrary bytes to the INI reader: whatever an administrator or a tool leaves in the
// file, parsing and every lookup must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/ini_file.h"
#include "config/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const idlewick::IniFile file =
        idlewick::IniFile::Parse(bytes, {L"General", L"IdleActions", L"Sessions"});
    for (const wchar_t* key : {L"Cleanup", L"IdleTime1", L"StartTime", L"SessionDataPath", L""}) {
        for (const wchar_t* section : {L"General", L"IdleActions", L"Sessions"}) {
            const std::wstring text = file.Text(section, key);
            idlewick::IniNumber(text);
            idlewick::TimeOfDaySeconds(text);
            idlewick::MinutesToMilliseconds(file.Number(section, key));
        }
    }
    return 0;
}

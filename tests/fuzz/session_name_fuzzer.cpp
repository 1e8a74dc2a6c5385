// Feeds arbitrary names to the session-file name parser: anyone can put any file into the
// shared session folder. A name is only ever taken for the user's own when it has the exact
// form prefix + user + "." + 14 digits + "." + computer, and the parse stays in bounds.
//
// Input: UTF-16LE code units; the first unit picks the prefix (odd: "_"), the text up to the
// first "|" is the user's name, the rest the file name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text_case.h"
#include "core/utf8.h"
#include "sessions/session_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::u16string units(size / 2 - 1, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
    }
    const std::wstring text = idlewick::WideFromUtf16(units);
    const std::wstring prefix = (data[0] & 1) != 0 ? L"_" : L"";
    const size_t bar = text.find(L'|');
    if (bar == std::wstring::npos) return 0;
    const std::wstring user = text.substr(0, bar);
    const std::wstring name = text.substr(bar + 1);

    const auto parsed = idlewick::ParseSessionFileName(name, prefix, user);
    if (!parsed) return 0;
    const size_t head = prefix.size() + user.size();
    // The whole user's name, then the stamp's dots around exactly 14 digits, then a computer.
    if (idlewick::AsciiLower(name.substr(0, head)) != idlewick::AsciiLower(prefix + user))
        std::abort();
    if (name.size() < head + 17 || name[head] != L'.' || name[head + 15] != L'.') std::abort();
    for (size_t i = head + 1; i < head + 15; ++i) {
        if (name[i] < L'0' || name[i] > L'9') std::abort();
    }
    if (parsed->computer.empty() || parsed->computer != name.substr(head + 16)) std::abort();
    return 0;
}

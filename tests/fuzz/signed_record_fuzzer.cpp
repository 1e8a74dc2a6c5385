// Feeds arbitrary text to the check of signed records: whatever lies in a shared folder, the
// check must stay in bounds and only ever hand back the text before the first TAB. A payload
// signed here must verify.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/utf8.h"
#include "sessions/signed_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes as UTF-16LE code units, as the agent reads a UTF-16 file (an odd last byte is
    // dropped); surrogate pairs become one wchar_t on the host.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const std::wstring record = idlewick::WideFromUtf16(units);
    const std::wstring beforeTab = record.substr(0, record.find(L'\t'));

    const std::wstring payload = idlewick::VerifyRecord(record);
    if (!payload.empty() && payload != beforeTab) std::abort();

    if (idlewick::VerifyRecord(idlewick::SignRecord(beforeTab)) != beforeTab) std::abort();
    return 0;
}

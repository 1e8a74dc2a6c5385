// Feeds arbitrary registry data of every type to the text conversion: odd byte counts, missing
// terminators and huge values must all convert without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/number_text.h"
#include "config/registry_text.h"
#include "core/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint32_t type = data[0] % 13;  // every type up to REG_QWORD, and some others
    const std::string_view value(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::wstring text = idlewick::RegistryDataToText(type, value);
    idlewick::RegistryNumber(text);
    idlewick::Utf8FromWide(text);
    return 0;
}

/*
 * Converts raw registry value bytes to text according to their type. Strings are decoded from
 * little-endian UTF-16 up to the first null, and multi-strings become items joined by CR LF. DWORD
 * and QWORD become signed decimal, binary becomes uppercase hex pairs, and any other type gives
 * empty text.
 */
#include "registry_text.h"

#include "core/utf8.h"

namespace idlewick {

namespace {

// The data as UTF-16 units; a final odd byte is not a whole unit and is left out.
std::u16string Units(std::string_view data) {
    std::u16string units(data.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        // The low byte comes first: bytes 0x41 0x00 give the unit 0x0041.
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                         (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    }
    return units;
}

// Little-endian; bytes missing from short data read as 0.
uint64_t LittleEndian(std::string_view data, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width && i < data.size(); ++i) {
        value |= static_cast<uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    }
    return value;
}

std::wstring StringText(std::string_view data) {
    const std::u16string units = Units(data);
    // With no null, find returns npos and substr keeps every unit.
    return WideFromUtf16(std::u16string_view(units).substr(0, units.find(u'\0')));
}

std::wstring MultiStringText(std::string_view data) {
    const std::u16string units = Units(data);
    std::wstring text;
    size_t itemStart = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        // Each null closes an item, so units after the last null belong to no item and are left
        // out.
        if (units[i] != u'\0') continue;
        if (!text.empty()) text += L"\r\n";
        text += WideFromUtf16(std::u16string_view(units).substr(itemStart, i - itemStart));
        itemStart = i + 1;
    }
    return text;
}

std::wstring HexText(std::string_view data) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(data.size() * 2);
    for (char byte : data) {
        const auto b = static_cast<unsigned char>(byte);
        // The high nibble comes first, so byte 0x3C gives "3C".
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

}  // namespace

std::wstring RegistryDataToText(uint32_t type, std::string_view data) {
    switch (type) {
        case registry_type::String:
        case registry_type::ExpandString: return StringText(data);
        case registry_type::Dword:
            return std::to_wstring(
                static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(data, 4))));
        case registry_type::Qword:
            return std::to_wstring(static_cast<int64_t>(LittleEndian(data, 8)));
        case registry_type::Binary: return HexText(data);
        case registry_type::MultiString: return MultiStringText(data);
        default: return {};
    }
}

}  // namespace idlewick

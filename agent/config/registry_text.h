// Registry values as text, whatever their type: a pure function over the bytes that the
// registry returned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace idlewick {

namespace registry_type {
constexpr uint32_t String = 1;        // REG_SZ
constexpr uint32_t ExpandString = 2;  // REG_EXPAND_SZ
constexpr uint32_t Binary = 3;        // REG_BINARY
constexpr uint32_t Dword = 4;         // REG_DWORD
constexpr uint32_t MultiString = 7;   // REG_MULTI_SZ
constexpr uint32_t Qword = 11;        // REG_QWORD
}  // namespace registry_type

// The text of a value of the given type (REG_EXPAND_SZ is not expanded here). Data shorter
// than its type needs, odd byte counts and missing terminators are all accepted.
std::wstring RegistryDataToText(uint32_t type, std::string_view data);

}  // namespace idlewick

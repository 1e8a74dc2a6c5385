// Registry access by text key paths such as "HKEY_LOCAL_MACHINE\Software\Idlewick2" or
// "hkcu\Software\...". Stateless: every operation opens its key, does one thing and closes it.
// Failures are silent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace idlewick {

std::optional<platform::RegistryRoot> RegistryRootFromPath(std::wstring_view keyPath);
std::wstring RegistrySubKeyFromPath(std::wstring_view keyPath);

// True when the value exists, even when it cannot be read.
bool RegistryValueExists(std::wstring_view keyPath, std::wstring_view valueName);
// Whether the key exists and may be read.
bool RegistryKeyExists(std::wstring_view keyPath);
// The value as text whatever its type; empty when the key or the value is absent.
std::wstring ReadRegistryValueText(std::wstring_view keyPath, std::wstring_view valueName);

struct RegistryValueText {
    uint32_t type = 0;  // 0 (REG_NONE) when the key or the value is absent or unreadable
    std::wstring text;
};
// The value's type with its text as ReadRegistryValueText gives it, for a reader that must
// tell a string from a number.
RegistryValueText ReadRegistryValueTyped(std::wstring_view keyPath, std::wstring_view valueName);
// Creates missing keys along the path. Only REG_DWORD is written; other types do nothing.
void WriteRegistryValue(std::wstring_view keyPath, std::wstring_view valueName,
                        std::wstring_view valueText, uint32_t type);

// Every %NAME% of an existing environment variable replaced by its value; unknown names stay.
std::wstring ExpandEnvironmentText(std::wstring_view text);

}  // namespace idlewick

// Registry keys and values, the way the Win32 registry functions offer them. Every key that is
// opened is owned by a RegistryKey, so no handle outlives the call that opened it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace idlewick::platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

constexpr uint32_t kKeyRead = 0x20019;
constexpr uint32_t kKeyWrite = 0x20006;

// Win32 error codes the logic tells apart.
constexpr long kRegistrySuccess = 0;
constexpr long kRegistryFileNotFound = 2;

using RegistryKeyHandle = uintptr_t;  // 0 is no key

// RegOpenKeyExW and RegCreateKeyExW (which creates missing keys along the path); the result is
// the Win32 error code, 0 on success.
long OpenRegistryKey(RegistryRoot root, std::wstring_view subKey, uint32_t access,
                     RegistryKeyHandle* key);
long CreateRegistryKey(RegistryRoot root, std::wstring_view subKey, uint32_t access,
                       RegistryKeyHandle* key);
void CloseRegistryKey(RegistryKeyHandle key);

// RegQueryValueExW: any of type, data and size may be null; size is in and out, in bytes.
long QueryRegistryValue(RegistryKeyHandle key, std::wstring_view name, uint32_t* type, void* data,
                        uint32_t* size);
long SetRegistryValue(RegistryKeyHandle key, std::wstring_view name, uint32_t type,
                      const void* data, uint32_t size);

// ExpandEnvironmentStringsW with the agent's environment; nothing when the system fails.
std::optional<std::wstring> ExpandEnvironmentVariables(std::wstring_view text);

// Owns one open key.
class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() {
        if (handle_ != 0) CloseRegistryKey(handle_);
    }
    RegistryKeyHandle get() const { return handle_; }
    RegistryKeyHandle* receive() { return &handle_; }  // for a fresh, empty owner only

private:
    RegistryKeyHandle handle_ = 0;
};

}  // namespace idlewick::platform

/*
 * Maps the portable registry interface onto Win32 registry calls. A RegistryRoot picks one of five
 * predefined keys, and opened keys travel as opaque RegistryKeyHandle values cast to and from
 * HKEY. A handle from Open or Create is used by Query and Set, and must be released with
 * CloseRegistryKey. Each call returns the Win32 error code unchanged, ERROR_SUCCESS on success.
 */
#include <windows.h>

#include <string>

#include "platform/registry.h"

namespace idlewick::platform {

namespace {

HKEY RootKey(RegistryRoot root) {
    switch (root) {
        case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
        case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
        case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
        case RegistryRoot::Users: return HKEY_USERS;
        case RegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    }
    // Reached only with a value outside the enum; the null key then goes to the registry call as
    // is.
    return nullptr;
}

HKEY AsKey(RegistryKeyHandle key) { return reinterpret_cast<HKEY>(key); }

}  // namespace

long OpenRegistryKey(RegistryRoot root, std::wstring_view subKey, uint32_t access,
                     RegistryKeyHandle* key) {
    HKEY opened = nullptr;
    const LONG result =
        RegOpenKeyExW(RootKey(root), std::wstring(subKey).c_str(), 0, access, &opened);
    *key = result == ERROR_SUCCESS ? reinterpret_cast<RegistryKeyHandle>(opened) : 0;
    return result;
}

long CreateRegistryKey(RegistryRoot root, std::wstring_view subKey, uint32_t access,
                       RegistryKeyHandle* key) {
    HKEY opened = nullptr;
    // Opens the key if it exists, and creates it otherwise.
    const LONG result = RegCreateKeyExW(RootKey(root), std::wstring(subKey).c_str(), 0, nullptr, 0,
                                        access, nullptr, &opened, nullptr);
    *key = result == ERROR_SUCCESS ? reinterpret_cast<RegistryKeyHandle>(opened) : 0;
    return result;
}

void CloseRegistryKey(RegistryKeyHandle key) { RegCloseKey(AsKey(key)); }

// size is both in and out: it holds the buffer capacity in bytes going in and the bytes stored or
// needed coming out. Example: a 4-byte buffer for a longer value gets ERROR_MORE_DATA and *size
// set to the needed length. A null data with a size asks only for the length.
long QueryRegistryValue(RegistryKeyHandle key, std::wstring_view name, uint32_t* type, void* data,
                        uint32_t* size) {
    DWORD valueType = 0;
    DWORD valueSize = size != nullptr ? *size : 0;
    const LONG result = RegQueryValueExW(
        AsKey(key), std::wstring(name).c_str(), nullptr, type != nullptr ? &valueType : nullptr,
        static_cast<BYTE*>(data), size != nullptr ? &valueSize : nullptr);
    if (type != nullptr) *type = valueType;
    if (size != nullptr) *size = valueSize;
    return result;
}

long SetRegistryValue(RegistryKeyHandle key, std::wstring_view name, uint32_t type,
                      const void* data, uint32_t size) {
    return RegSetValueExW(AsKey(key), std::wstring(name).c_str(), 0, type,
                          static_cast<const BYTE*>(data), size);
}

// The first call returns the length needed including the NUL, and the second writes into a buffer
// of that length. Example: text expanding to "ab" gives needed 3 and written 3, and is trimmed to
// 2. If the environment grows between the calls, written exceeds needed and the result is nullopt.
std::optional<std::wstring> ExpandEnvironmentVariables(std::wstring_view text) {
    const std::wstring source(text);
    const DWORD needed = ExpandEnvironmentStringsW(source.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring expanded(needed, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(source.c_str(), expanded.data(), needed);
    if (written == 0 || written > needed) return std::nullopt;
    expanded.resize(written - 1);  // without the terminating NUL
    return expanded;
}

}  // namespace idlewick::platform

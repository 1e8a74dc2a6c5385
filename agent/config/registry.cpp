/*
 * Maps text key paths onto the platform registry. The first backslash splits a root name, matched
 * without case, from the subkey. Each public call opens its own key through that split, acts once
 * and leaves closing to the key owner. Reads query the size first and then the bytes, convert them
 * with the type-aware converter, and expand environment names for expandable strings. Writes
 * accept only DWORD values, parsed with the registry number syntax.
 */
#include "registry.h"

#include <array>
#include <utility>

#include "config/number_text.h"
#include "config/registry_text.h"
#include "core/text_case.h"

namespace idlewick {

namespace {

using platform::RegistryRoot;

// Opens the key of a path for reading into the owner; false when the path or the key is unusable.
bool OpenForReading(std::wstring_view keyPath, platform::RegistryKey& key) {
    const auto root = RegistryRootFromPath(keyPath);
    if (!root) return false;
    return platform::OpenRegistryKey(*root, RegistrySubKeyFromPath(keyPath), platform::kKeyRead,
                                     key.receive()) == platform::kRegistrySuccess;
}

}  // namespace

std::optional<RegistryRoot> RegistryRootFromPath(std::wstring_view keyPath) {
    static constexpr std::array<std::pair<std::wstring_view, RegistryRoot>, 10> kRoots = {{
        {L"hkcr", RegistryRoot::ClassesRoot},
        {L"hkey_classes_root", RegistryRoot::ClassesRoot},
        {L"hkcu", RegistryRoot::CurrentUser},
        {L"hkey_current_user", RegistryRoot::CurrentUser},
        {L"hklm", RegistryRoot::LocalMachine},
        {L"hkey_local_machine", RegistryRoot::LocalMachine},
        {L"hku", RegistryRoot::Users},
        {L"hkey_users", RegistryRoot::Users},
        {L"hkcc", RegistryRoot::CurrentConfig},
        {L"hkey_current_config", RegistryRoot::CurrentConfig},
    }};
    // Only the text before the first backslash names the root, so a path with no backslash at all,
    // even a bare "HKLM", has no root.
    const size_t slash = keyPath.find(L'\\');
    if (slash == std::wstring_view::npos) return std::nullopt;
    // The table holds lowercase names, so the prefix is lowered before comparing and "HKLM"
    // matches "hklm".
    const std::wstring root = AsciiLower(keyPath.substr(0, slash));
    for (const auto& [name, value] : kRoots) {
        if (root == name) return value;
    }
    return std::nullopt;
}

std::wstring RegistrySubKeyFromPath(std::wstring_view keyPath) {
    const size_t slash = keyPath.find(L'\\');
    return slash == std::wstring_view::npos ? std::wstring()
                                            : std::wstring(keyPath.substr(slash + 1));
}

bool RegistryKeyExists(std::wstring_view keyPath) {
    platform::RegistryKey key;
    return OpenForReading(keyPath, key);
}

bool RegistryValueExists(std::wstring_view keyPath, std::wstring_view valueName) {
    platform::RegistryKey key;
    if (!OpenForReading(keyPath, key)) return false;
    // Any status other than not-found counts, so access failures still report the value as
    // present.
    return platform::QueryRegistryValue(key.get(), valueName, nullptr, nullptr, nullptr) !=
           platform::kRegistryFileNotFound;
}

std::wstring ReadRegistryValueText(std::wstring_view keyPath, std::wstring_view valueName) {
    return ReadRegistryValueTyped(keyPath, valueName).text;
}

RegistryValueText ReadRegistryValueTyped(std::wstring_view keyPath, std::wstring_view valueName) {
    platform::RegistryKey key;
    if (!OpenForReading(keyPath, key)) return {};
    uint32_t type = 0;
    uint32_t size = 0;
    if (platform::QueryRegistryValue(key.get(), valueName, &type, nullptr, &size) !=
        platform::kRegistrySuccess) {
        return {};
    }
    // A zero-length value keeps its type but has empty text, and no second query is made.
    if (size == 0) return {type, {}};
    std::string data(size, '\0');
    if (platform::QueryRegistryValue(key.get(), valueName, &type, data.data(), &size) !=
        platform::kRegistrySuccess) {
        return {};
    }
    // The value may have shrunk between the two queries.
    data.resize(std::min<size_t>(size, data.size()));
    std::wstring text = RegistryDataToText(type, data);
    // Expansion happens here rather than in RegistryDataToText, so both the text reader and the
    // typed reader get expanded text.
    if (type == registry_type::ExpandString) text = ExpandEnvironmentText(text);
    return {type, std::move(text)};
}

void WriteRegistryValue(std::wstring_view keyPath, std::wstring_view valueName,
                        std::wstring_view valueText, uint32_t type) {
    if (type != registry_type::Dword) return;
    const auto root = RegistryRootFromPath(keyPath);
    if (!root) return;
    platform::RegistryKey key;
    if (platform::CreateRegistryKey(*root, RegistrySubKeyFromPath(keyPath), platform::kKeyWrite,
                                    key.receive()) != platform::kRegistrySuccess) {
        return;
    }
    // The parsed number is clamped to the int64 range and then cut to its low 32 bits. "-1" and
    // "$1FFFFFFFF" both become 0xFFFFFFFF.
    const auto value = static_cast<uint32_t>(static_cast<uint64_t>(RegistryNumber(valueText)));
    // The bytes are laid out least significant first, the order REG_DWORD data uses.
    const unsigned char data[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    platform::SetRegistryValue(key.get(), valueName, registry_type::Dword, data, sizeof(data));
}

std::wstring ExpandEnvironmentText(std::wstring_view text) {
    // A failed expansion gives empty text, not the input unchanged.
    return platform::ExpandEnvironmentVariables(text).value_or(std::wstring());
}

}  // namespace idlewick

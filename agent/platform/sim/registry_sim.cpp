/*
 * Keeps a simulated registry for tests in the shared simulator state. Test-side functions in
 * idlewick::sim plant keys, values, denials and query errors, and the platform functions the agent
 * calls open, query and write them through handles. Every key is stored under a normalised map
 * key: its root's short name followed by its lowercased, non-empty path segments. Value names are
 * lowercased too, so both lookups ignore case. Opens and queries are logged as the agent spelled
 * them, and handles stay in openKeys until closed.
 */
#include <cstring>

#include "core/text_case.h"
#include "core/utf8.h"
#include "platform/registry.h"
#include "sim_state.h"

namespace idlewick::sim {

namespace {

// Status OpenKey returns for a denied key or, when creating, for a denied ancestor.
constexpr long kAccessDenied = 5;
// Status QueryRegistryValue returns when the caller's buffer is smaller than the value; *size then
// holds the byte count needed.
constexpr long kMoreData = 234;

// Gives the lowercase short name that begins every map key and every logged open; a value outside
// the enum gives an empty name.
const wchar_t* RootName(platform::RegistryRoot root) {
    switch (root) {
        case platform::RegistryRoot::ClassesRoot: return L"hkcr";
        case platform::RegistryRoot::CurrentUser: return L"hkcu";
        case platform::RegistryRoot::LocalMachine: return L"hklm";
        case platform::RegistryRoot::Users: return L"hku";
        case platform::RegistryRoot::CurrentConfig: return L"hkcc";
    }
    return L"";
}

// Finds the key by map key, then the value by lowercased name, matching how the setters store it;
// returns null when either is missing.
RegistryValueState* FindValue(const std::wstring& mapKey, std::wstring_view name) {
    State& s = TheState();
    const auto key = s.registry.find(mapKey);
    if (key == s.registry.end()) return nullptr;
    const auto value = key->second.values.find(AsciiLower(name));
    return value == key->second.values.end() ? nullptr : &value->second;
}

}  // namespace

// Builds the map key and skips empty segments: CurrentUser with "Software\\Foo\" (a doubled and a
// trailing backslash) gives "hkcu\software\foo".
std::wstring RegistryMapKey(platform::RegistryRoot root, std::wstring_view subKey) {
    std::wstring key = RootName(root);
    for (std::wstring_view rest = subKey; !rest.empty();) {
        const size_t slash = rest.find(L'\\');
        const std::wstring_view part = rest.substr(0, slash);
        if (!part.empty()) key += L"\\" + AsciiLower(part);
        // With no backslash left, the last part has just been consumed and the loop ends.
        rest = slash == std::wstring_view::npos ? std::wstring_view() : rest.substr(slash + 1);
    }
    return key;
}

// The simulator reads the root names of the test's paths on its own, not with the agent's
// RegistryRootFromPath, so that a fault there cannot hide itself in the tests.
std::wstring RegistryMapKey(std::wstring_view keyPath) {
    // Accepts the short and the long root names, compared after lowercasing; a path with an
    // unknown root gives an empty string.
    static const std::map<std::wstring, platform::RegistryRoot> roots = {
        {L"hkcr", platform::RegistryRoot::ClassesRoot},
        {L"hkey_classes_root", platform::RegistryRoot::ClassesRoot},
        {L"hkcu", platform::RegistryRoot::CurrentUser},
        {L"hkey_current_user", platform::RegistryRoot::CurrentUser},
        {L"hklm", platform::RegistryRoot::LocalMachine},
        {L"hkey_local_machine", platform::RegistryRoot::LocalMachine},
        {L"hku", platform::RegistryRoot::Users},
        {L"hkey_users", platform::RegistryRoot::Users},
        {L"hkcc", platform::RegistryRoot::CurrentConfig},
        {L"hkey_current_config", platform::RegistryRoot::CurrentConfig}};
    const size_t slash = keyPath.find(L'\\');
    const auto root = roots.find(AsciiLower(keyPath.substr(0, slash)));
    if (root == roots.end()) return {};
    // Everything after the first backslash is the subkey, so "HKEY_CURRENT_USER\Software" and
    // "hkcu\software" give the same map key.
    return RegistryMapKey(root->second, slash == std::wstring_view::npos
                                            ? std::wstring_view()
                                            : keyPath.substr(slash + 1));
}

std::string Utf16Bytes(std::wstring_view text, bool terminate) {
    std::string bytes = Utf16LeBytes(text);
    // The terminator is two zero bytes, one UTF-16 NUL: "ab" gives four bytes, and six with the
    // terminator.
    if (terminate) bytes.append(2, '\0');
    return bytes;
}

void AddRegistryKey(std::wstring_view keyPath) {
    State& s = TheState();
    // Every key along the path exists, as in the real registry.
    const std::wstring full = RegistryMapKey(keyPath);
    // Adds each prefix that ends before a backslash, so "hkcu\a\b" first makes "hkcu" and then
    // "hkcu\a". operator[] leaves existing keys and their values as they are.
    for (size_t slash = full.find(L'\\'); slash != std::wstring::npos;
         slash = full.find(L'\\', slash + 1)) {
        s.registry[full.substr(0, slash)];
    }
    s.registry[full];
}

void SetRegistryValue(std::wstring_view keyPath, std::wstring_view name, uint32_t type,
                      std::string_view data) {
    // Creates the key and its ancestors first, so a planted value always sits in a key that
    // RegistryKeyExists finds.
    AddRegistryKey(keyPath);
    RegistryValueState& value =
        TheState().registry[RegistryMapKey(keyPath)].values[AsciiLower(name)];
    value.type = type;
    value.data = std::string(data);
}

void SetRegistryString(std::wstring_view keyPath, std::wstring_view name, std::wstring_view text,
                       uint32_t type) {
    SetRegistryValue(keyPath, name, type, Utf16Bytes(text));
}

void SetRegistryDword(std::wstring_view keyPath, std::wstring_view name, uint32_t value) {
    std::string data(4, '\0');
    // Stores the value lowest byte first: 0x12345678 becomes the bytes 78 56 34 12, kept with type
    // 4.
    for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    SetRegistryValue(keyPath, name, 4, data);
}

void DeleteRegistryValue(std::wstring_view keyPath, std::wstring_view name) {
    State& s = TheState();
    const auto key = s.registry.find(RegistryMapKey(keyPath));
    // A missing key or value is ignored.
    if (key != s.registry.end()) key->second.values.erase(AsciiLower(name));
}

std::optional<RegistryData> RegistryValue(std::wstring_view keyPath, std::wstring_view name) {
    const RegistryValueState* value = FindValue(RegistryMapKey(keyPath), name);
    if (value == nullptr) return std::nullopt;
    return RegistryData{value->type, value->data};
}

bool RegistryKeyExists(std::wstring_view keyPath) {
    return TheState().registry.count(RegistryMapKey(keyPath)) != 0;
}

void DenyRegistryKey(std::wstring_view keyPath) {
    // operator[] adds the key if it is absent, without its ancestors, so a key can be denied
    // before the agent creates it.
    TheState().registry[RegistryMapKey(keyPath)].denied = true;
}

void SetRegistryQueryError(std::wstring_view keyPath, std::wstring_view name, long error) {
    // Also makes the value exist, with empty data and the default type, if it did not. FindValue
    // then finds it, and the query answers with this error rather than file-not-found.
    TheState().registry[RegistryMapKey(keyPath)].values[AsciiLower(name)].queryError = error;
}

int OpenRegistryKeyCount() { return static_cast<int>(TheState().openKeys.size()); }

std::vector<std::wstring> RegistryKeysOpened() { return TheState().registryOpens; }

std::vector<RegistryQuery> RegistryQueries() { return TheState().registryQueries; }

}  // namespace idlewick::sim

namespace idlewick::platform {

namespace {

// Serves both open and create: it logs the path as spelled, finds the key or (with create) makes
// it, then hands out a new handle. *key is zeroed first, so every failure leaves it 0. Handles
// come from an increasing counter and map to both the map key and the spelled path.
long OpenKey(RegistryRoot root, std::wstring_view subKey, RegistryKeyHandle* key, bool create) {
    sim::State& s = sim::TheState();
    *key = 0;
    // The logged name keeps the subkey's case: CurrentUser with "Software\App" logs
    // "hkcu\Software\App", while the map key is "hkcu\software\app".
    std::wstring spelled = sim::RootName(root);
    if (!subKey.empty()) spelled += L"\\" + std::wstring(subKey);
    s.registryOpens.push_back(spelled);
    const std::wstring mapKey = sim::RegistryMapKey(root, subKey);
    auto found = s.registry.find(mapKey);
    if (found == s.registry.end()) {
        if (!create) return kRegistryFileNotFound;
        // Walks the ancestors from the root down. operator[] adds each one it passes, and the
        // first denied ancestor stops the create; ancestors passed before it stay added.
        for (size_t slash = mapKey.find(L'\\'); slash != std::wstring::npos;
             slash = mapKey.find(L'\\', slash + 1)) {
            if (s.registry[mapKey.substr(0, slash)].denied) return sim::kAccessDenied;
        }
        found = s.registry.emplace(mapKey, sim::RegistryKeyState{}).first;
    }
    // Also refuses an existing key that a test denied; a key just created above starts out not
    // denied.
    if (found->second.denied) return sim::kAccessDenied;
    *key = s.nextKey++;
    s.openKeys[*key] = mapKey;
    s.openKeyNames[*key] = std::move(spelled);
    return kRegistrySuccess;
}

}  // namespace

long OpenRegistryKey(RegistryRoot root, std::wstring_view subKey, uint32_t,
                     RegistryKeyHandle* key) {
    return OpenKey(root, subKey, key, false);
}

long CreateRegistryKey(RegistryRoot root, std::wstring_view subKey, uint32_t,
                       RegistryKeyHandle* key) {
    return OpenKey(root, subKey, key, true);
}

void CloseRegistryKey(RegistryKeyHandle key) {
    // Closing an unknown handle erases nothing.
    sim::TheState().openKeys.erase(key);
    sim::TheState().openKeyNames.erase(key);
}

long QueryRegistryValue(RegistryKeyHandle key, std::wstring_view name, uint32_t* type, void* data,
                        uint32_t* size) {
    sim::State& s = sim::TheState();
    const auto open = s.openKeys.find(key);
    // An unknown or closed handle is rejected before anything is logged.
    if (open == s.openKeys.end()) return 6;  // ERROR_INVALID_HANDLE
    // Logged before the lookup, so queries for missing values are recorded as well.
    s.registryQueries.push_back({s.openKeyNames[key], std::wstring(name)});
    const sim::RegistryValueState* value = sim::FindValue(open->second, name);
    if (value == nullptr) return kRegistryFileNotFound;
    // A test-set error wins over returning data; type and size are left untouched.
    if (value->queryError != 0) return value->queryError;
    if (type != nullptr) *type = value->type;
    // Without a size, the call only probes for existence and type; data without a size is refused
    // with 87.
    if (size == nullptr) return data == nullptr ? kRegistrySuccess : 87;  // ERROR_INVALID_PARAMETER
    const auto needed = static_cast<uint32_t>(value->data.size());
    // A null data pointer with a size asks for the length only: *size becomes the byte count and
    // the call succeeds. For example, a 20-byte value with *size 10 leaves *size at 20 and returns
    // kMoreData.
    if (data != nullptr) {
        if (*size < needed) {
            *size = needed;
            return sim::kMoreData;
        }
        std::memcpy(data, value->data.data(), needed);
    }
    *size = needed;
    return kRegistrySuccess;
}

long SetRegistryValue(RegistryKeyHandle key, std::wstring_view name, uint32_t type,
                      const void* data, uint32_t size) {
    sim::State& s = sim::TheState();
    const auto open = s.openKeys.find(key);
    if (open == s.openKeys.end()) return 6;
    // The record names the map key and the value name, joined by "|".
    sim::Record("SetRegistryValue", open->second + L"|" + std::wstring(name));
    // Replaces any earlier value of the same lowercased name; the key entry already exists, since
    // the open handle points at it.
    sim::RegistryValueState& value = s.registry[open->second].values[AsciiLower(name)];
    value.type = type;
    value.data.assign(static_cast<const char*>(data), size);
    return kRegistrySuccess;
}

// Replaces each %name% whose lowercased name is in the simulated environment and copies the rest;
// text after an unpaired % is kept. For "5%%USERNAME%", the empty name between the first two %
// signs is unknown, so one % is kept and the scan restarts at the second %, which then opens
// %USERNAME%.
std::optional<std::wstring> ExpandEnvironmentVariables(std::wstring_view text) {
    const sim::State& s = sim::TheState();
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find(L'%', i);
        if (open == std::wstring_view::npos) break;
        const size_t close = text.find(L'%', open + 1);
        if (close == std::wstring_view::npos) break;
        out += text.substr(i, open - i);
        const auto value = s.environment.find(AsciiLower(text.substr(open + 1, close - open - 1)));
        if (value != s.environment.end()) {
            out += value->second;
            i = close + 1;
        } else {
            // An unknown name stays as written; its closing "%" may open the next reference.
            out += text.substr(open, close - open);
            i = close;
        }
    }
    // Appends the tail after the last pair, or the whole text when no pair of % was found.
    out += text.substr(i);
    return out;
}

}  // namespace idlewick::platform

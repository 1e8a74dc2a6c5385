#include <windows.h>
#include <winver.h>

#include <cstring>

#include "platform/resources.h"

namespace idlewick::platform {

// Resources of a loaded module stay mapped as long as the module is, and this one is the
// program itself: nothing is freed here (FreeResource does nothing on 32- and 64-bit Windows).
std::span<const uint8_t> EmbeddedData(int resourceId) {
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(program, found);
    if (loaded == nullptr) return {};
    const void* bytes = LockResource(loaded);
    const DWORD size = SizeofResource(program, found);
    if (bytes == nullptr || size == 0) return {};
    return {static_cast<const uint8_t*>(bytes), size};
}

// Read from the resource itself: GetFileVersionInfoW would open the program's file again by
// its name and needs version.dll.
std::optional<FileVersion> ProgramFileVersion() {
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    if (found == nullptr) return std::nullopt;
    const HGLOBAL loaded = LoadResource(program, found);
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    // The fixed part follows the header (three WORDs) and the key "VS_VERSION_INFO" with its
    // NUL, aligned to 32 bits.
    constexpr size_t kFixedAt = (3 * sizeof(WORD) + sizeof(L"VS_VERSION_INFO") + 3) & ~size_t{3};
    VS_FIXEDFILEINFO fixed;
    if (bytes == nullptr || SizeofResource(program, found) < kFixedAt + sizeof(fixed)) {
        return std::nullopt;
    }
    std::memcpy(&fixed, bytes + kFixedAt, sizeof(fixed));
    if (fixed.dwSignature != 0xFEEF04BD) return std::nullopt;
    return FileVersion{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
                       HIWORD(fixed.dwFileVersionLS), LOWORD(fixed.dwFileVersionLS)};
}

}  // namespace idlewick::platform

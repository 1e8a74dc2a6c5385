#include <windows.h>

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

}  // namespace idlewick::platform

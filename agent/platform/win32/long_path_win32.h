// Paths past MAX_PATH, which deep cache trees reach.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace idlewick::win32 {

// The "\\?\" form of a long full path. It turns off the system's normalisation, so only full
// paths that need it take it.
inline std::wstring LongPathForm(std::wstring_view path) {
    std::wstring result(path);
    if (path.size() < MAX_PATH - 12 || path.starts_with(LR"(\\?\)")) return result;
    if (path.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + result.substr(2);
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return LR"(\\?\)" + result;
    return result;
}

}  // namespace idlewick::win32

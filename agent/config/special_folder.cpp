/*
 * Fetches a shell folder path from the platform and strips one trailing backslash.
 */
#include "special_folder.h"

#include "platform/identity.h"

namespace idlewick {

std::wstring SpecialFolderPath(int csidl) {
    std::wstring path = platform::SpecialFolder(csidl);
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

}  // namespace idlewick

/*
 * Derives folder paths: shell folders without a trailing backslash, the program's own folder with
 * one, and paths of programs in the system folder.
 */
#include "user_folders.h"

#include "platform/identity.h"

namespace idlewick {

std::wstring SpecialFolderPath(int csidl) {
    std::wstring path = platform::SpecialFolder(csidl);
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

std::wstring ProgramFolder() {
    const std::wstring path = platform::OwnProgramPath();
    // Both separators count, so "C:\App\agent.exe" gives "C:\App\".
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring SystemProgramPath(std::wstring_view programName) {
    std::wstring path = platform::SystemFolder();
    if (path.empty()) return {};
    // A separator is added only when it is missing, so a system folder given with a trailing
    // backslash does not gain a second one.
    if (path.back() != L'\\') path += L'\\';
    path += programName;
    return path;
}

}  // namespace idlewick

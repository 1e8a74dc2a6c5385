#include <windows.h>

#include <lmcons.h>
#include <shlobj.h>
#include <string>

#include "platform/identity.h"

namespace idlewick::platform {

std::wstring CurrentUserName() {
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size)) return {};
    return name;
}

std::wstring LocalComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size)) return {};
    return std::wstring(name, size);
}

bool SameComputerName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring OwnProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: the path is longer than the buffer
    }
}

std::wstring SpecialFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
    return path;
}

std::wstring SystemFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);  // too small: the length asked for includes the terminator
    }
}

std::wstring WindowsFolder() {
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return path;
}

// Full and in its long form: the variables may give short names or ".." steps, which would
// not compare equal to the folders that the cleanup must never empty.
std::wstring TempFolder() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH) return {};
    wchar_t full[MAX_PATH + 1] = {};
    const DWORD fullLength = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
    if (fullLength == 0 || fullLength > MAX_PATH) return {};
    wchar_t longPath[MAX_PATH + 1] = {};
    const DWORD longLength = GetLongPathNameW(full, longPath, MAX_PATH + 1);
    if (longLength == 0 || longLength > MAX_PATH) return full;
    return longPath;
}

}  // namespace idlewick::platform

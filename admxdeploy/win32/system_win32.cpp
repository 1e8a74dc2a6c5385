#include "win32/system_win32.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shlwapi.h>

namespace admxdeploy::win32 {
namespace {

// Owns a find handle, so that every path out of a listing closes it.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Longest path a Win32 call returns, with the "\\?\" form.
constexpr DWORD kLongestPath = 32768;

}  // namespace

std::optional<std::vector<FolderEntry>> Win32FileSystem::List(const std::wstring& pattern) {
    WIN32_FIND_DATAW data{};
    const FindHandle find(FindFirstFileW(pattern.c_str(), &data));
    if (find.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<FolderEntry> entries;
    do {
        entries.push_back(
            {data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find.get(), &data));
    return entries;
}

bool Win32FileSystem::CreateFolder(const std::wstring& path) {
    return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

bool Win32FileSystem::CopyFileOver(const std::wstring& from, const std::wstring& to) {
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool Win32FileSystem::Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileSystem::NameMatches(const std::wstring& name, const std::wstring& pattern) {
    return PathMatchSpecW(name.c_str(), pattern.c_str()) != FALSE;
}

std::wstring Win32Machine::ProgramPath() {
    // The result fills the whole buffer when the path was cut short: try a larger one.
    for (DWORD size = MAX_PATH; size <= kLongestPath; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return {};
        if (length < size) {
            path.resize(length);
            return path;
        }
    }
    return {};
}

std::wstring Win32Machine::ExpandEnvironment(const std::wstring& text) {
    // Once to learn the length (terminator included), once to expand.
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::wstring expanded(size, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (written == 0 || written > size) return text;
    expanded.resize(written - 1);
    return expanded;
}

std::wstring Win32Machine::WindowsFolder() {
    // The shared Windows folder: GetWindowsDirectoryW gives a per-user one on a terminal server.
    std::wstring folder(MAX_PATH, L'\0');
    UINT length = GetSystemWindowsDirectoryW(folder.data(), MAX_PATH);
    if (length > MAX_PATH) {
        folder.assign(length, L'\0');
        length = GetSystemWindowsDirectoryW(folder.data(), length);
    }
    if (length == 0 || length >= folder.size()) return {};
    folder.resize(length);
    return folder;
}

void Win32Machine::ShowBox(const std::wstring& title, const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_ICONINFORMATION | MB_OK);
}

}  // namespace admxdeploy::win32

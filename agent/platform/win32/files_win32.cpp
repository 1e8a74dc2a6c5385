#include <windows.h>

#include <string>

#include "handles_win32.h"
#include "platform/files.h"

namespace idlewick::platform {

bool PathExists(std::wstring_view path) {
    return GetFileAttributesW(std::wstring(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<uint64_t> FileSize(std::wstring_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(std::wstring(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool MakeFolder(std::wstring_view path) {
    return CreateDirectoryW(std::wstring(path).c_str(), nullptr) != 0;
}

bool RemoveFile(std::wstring_view path) { return DeleteFileW(std::wstring(path).c_str()) != 0; }

bool RenameFile(std::wstring_view from, std::wstring_view to) {
    return MoveFileW(std::wstring(from).c_str(), std::wstring(to).c_str()) != 0;
}

bool AppendToFile(std::wstring_view path, std::string_view bytes) {
    win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                       0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    if (SetFilePointer(file.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
}

}  // namespace idlewick::platform

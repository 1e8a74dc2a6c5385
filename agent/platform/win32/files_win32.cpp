#include <windows.h>

#include <algorithm>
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

std::optional<std::string> ReadWholeFile(std::wstring_view path, uint64_t maxBytes) {
    win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || static_cast<uint64_t>(size.QuadPart) > maxBytes) {
        return std::nullopt;
    }
    std::string content(static_cast<size_t>(size.QuadPart), '\0');
    size_t filled = 0;
    while (filled < content.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - filled, 1 << 20));
        if (!ReadFile(file.get(), content.data() + filled, chunk, &read, nullptr))
            return std::nullopt;
        if (read == 0) break;  // the file shrank while being read
        filled += read;
    }
    content.resize(filled);
    return content;
}

bool MakeFolder(std::wstring_view path) {
    return CreateDirectoryW(std::wstring(path).c_str(), nullptr) != 0;
}

bool RemoveFile(std::wstring_view path) { return DeleteFileW(std::wstring(path).c_str()) != 0; }

bool RenameFile(std::wstring_view from, std::wstring_view to) {
    return MoveFileW(std::wstring(from).c_str(), std::wstring(to).c_str()) != 0;
}

bool AppendToFile(std::wstring_view path, std::string_view bytes) {
    win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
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

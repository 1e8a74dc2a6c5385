#include <windows.h>

#include <aclapi.h>

#include <string>
#include <vector>

#include "handles_win32.h"
#include "platform/shared_folder.h"

namespace idlewick::platform {

namespace {

// Whether the volume of the path records who owns each file; FAT and some network storage
// do not, and report an owner that means nothing.
bool VolumeKeepsOwners(const std::wstring& path) {
    wchar_t root[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1)) return true;
    DWORD flags = 0;
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) {
        return true;  // asked in vain: the owner itself decides
    }
    return (flags & FILE_PERSISTENT_ACLS) != 0;
}

// One piece of the process token's information, in a buffer of the size the token asks.
std::vector<BYTE> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS what) {
    DWORD size = 0;
    GetTokenInformation(token, what, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token, what, buffer.data(), size, &size)) return {};
    return buffer;
}

// The user's account, and the owner that the token gives the objects it creates: for an
// administrator whose token is not filtered, that is the Administrators group.
bool IsOwnAccount(PSID owner) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
    const win32::UniqueKernelHandle token(raw);
    const std::vector<BYTE> user = TokenInformation(token.get(), TokenUser);
    if (!user.empty() &&
        EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid)) {
        return true;
    }
    const std::vector<BYTE> creator = TokenInformation(token.get(), TokenOwner);
    return !creator.empty() &&
           EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(creator.data())->Owner);
}

// The native form of a full path, which a rename through a handle needs: "\??\C:\...",
// "\??\UNC\server\share\...".
std::wstring NativePath(std::wstring_view path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(
            std::wstring(path).c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return {};
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (full.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + full.substr(4);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

}  // namespace

FileOwner OwnerOfFile(std::wstring_view path) {
    const std::wstring name(path);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error =
        GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor);
    const win32::UniqueLocalMemory held(descriptor);
    if (error != ERROR_SUCCESS) return FileOwner::Other;
    if (owner == nullptr || !VolumeKeepsOwners(name)) return FileOwner::NotKept;
    return IsOwnAccount(owner) ? FileOwner::CurrentUser : FileOwner::Other;
}

RotateResult RotateLargeFile(std::wstring_view path, std::wstring_view previous,
                             uint64_t maxBytes) {
    // No sharing: a writer in the middle of a line keeps the rotation out, and the rotation
    // keeps every writer out until the file has its new name.
    const win32::UniqueFile file(
        CreateFileW(std::wstring(path).c_str(), FILE_READ_ATTRIBUTES | DELETE | SYNCHRONIZE, 0,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        switch (GetLastError()) {
            case ERROR_FILE_NOT_FOUND: return RotateResult::NotDue;
            case ERROR_ACCESS_DENIED: return RotateResult::Denied;
            default: return RotateResult::Busy;
        }
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || static_cast<uint64_t>(size.QuadPart) <= maxBytes) {
        return RotateResult::NotDue;
    }
    const std::wstring target = NativePath(previous);
    if (target.empty()) return RotateResult::Busy;
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::copy(target.begin(), target.end(), rename->FileName);
    if (SetFileInformationByHandle(file.get(), FileRenameInfo, rename,
                                   static_cast<DWORD>(buffer.size()))) {
        return RotateResult::Rotated;
    }
    return GetLastError() == ERROR_ACCESS_DENIED ? RotateResult::Denied : RotateResult::Busy;
}

}  // namespace idlewick::platform

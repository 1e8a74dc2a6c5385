#include <windows.h>

#include <winternl.h>

#include <string>

#include "handles_win32.h"
#include "long_path_win32.h"
#include "platform/file_tree.h"

namespace idlewick::platform {

namespace {

using NtCreateFileFunction = NTSTATUS NTAPI(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                            PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                            ULONG, PVOID, ULONG);

// Opening a name relative to a folder's handle needs ntdll's NtCreateFile. ntdll is mapped into
// every process before its first instruction and stays, so taking it from the loaded modules
// involves no search order, and one lookup serves every call.
NtCreateFileFunction* NtCreateFileCall() {
    static NtCreateFileFunction* const function = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll == nullptr ? nullptr
                                : reinterpret_cast<NtCreateFileFunction*>(reinterpret_cast<void*>(
                                      GetProcAddress(ntdll, "NtCreateFile")));
    }();
    return function;
}

constexpr NTSTATUS kStatusSharingViolation = static_cast<NTSTATUS>(0xC0000043);
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Enough to list a folder, read and reset attributes, and delete it. FILE_LIST_DIRECTORY is
// FILE_READ_DATA on a file, which a file or link itself allows as well.
constexpr ACCESS_MASK kItemAccess =
    FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | DELETE | SYNCHRONIZE;

constexpr NTSTATUS kStatusInvalidParameter = static_cast<NTSTATUS>(0xC000000D);
// A read-only file refuses an open for deletion on close.
constexpr NTSTATUS kStatusCannotDelete = static_cast<NTSTATUS>(0xC0000121);

// Opens the name relative to the folder's handle, a final reparse point itself (options add
// FILE_DIRECTORY_FILE or FILE_NON_DIRECTORY_FILE); the handle is null unless it succeeds.
NTSTATUS OpenRelative(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options,
                      HANDLE& handle) {
    handle = nullptr;
    NtCreateFileFunction* const create = NtCreateFileCall();
    if (create == nullptr || !IsOneStepName(name) || name.size() > 32767) {
        return kStatusInvalidParameter;
    }
    UNICODE_STRING unicodeName;
    unicodeName.Buffer = const_cast<wchar_t*>(name.data());
    unicodeName.Length = unicodeName.MaximumLength = static_cast<USHORT>(name.size() * 2);
    OBJECT_ATTRIBUTES attributes;
    // The exact name the listing gave, where the system compares case at all.
    InitializeObjectAttributes(&attributes, &unicodeName, 0, folder, nullptr);
    IO_STATUS_BLOCK status;
    const NTSTATUS result =
        create(&handle, access, &attributes, &status, nullptr, 0, kShareAll, FILE_OPEN,
               options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (!NT_SUCCESS(result)) handle = nullptr;
    return result;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& data) {
    return {data.dwVolumeSerialNumber,
            (static_cast<uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow};
}

// The handle with what it holds, as the handle itself tells; nothing when it cannot tell.
// `nameShowsLink` marks it a link whatever the handle says.
std::optional<TreeItem> Owned(HANDLE handle, bool nameShowsLink = false) {
    win32::UniqueKernelHandle owner(handle);
    BY_HANDLE_FILE_INFORMATION data;
    if (!owner || !GetFileInformationByHandle(owner.get(), &data)) return std::nullopt;
    const TreeItemInfo info{
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
        nameShowsLink || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
        (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0, IdentityOf(data)};
    return TreeItem(reinterpret_cast<uintptr_t>(owner.release()), info);
}

HANDLE Handle(const TreeItem& item) { return reinterpret_cast<HANDLE>(item.handle()); }

bool ResetAttributes(HANDLE handle) {
    FILE_BASIC_INFO basic = {};  // times of zero stay as they are
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// The object goes when its last handle closes.
TreeDeletion MarkForDeletion(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition)) {
        return TreeDeletion::Deleted;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION ? TreeDeletion::InUse : TreeDeletion::Stays;
}

}  // namespace

void CloseTreeItem(uintptr_t handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

std::optional<TreeItem> OpenTreeItem(std::wstring_view path) {
    const std::wstring name = win32::LongPathForm(path);
    constexpr DWORD kFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle =
        CreateFileW(name.c_str(), kItemAccess, kShareAll, nullptr, OPEN_EXISTING, kFlags, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
        handle = CreateFileW(name.c_str(), kItemAccess & ~DELETE, kShareAll, nullptr,
                             OPEN_EXISTING, kFlags, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    // HACK: Wine opens the target of a Linux symbolic link even when asked for the link
    // itself, and the handle then shows a plain folder; the name's own attributes still show
    // the link. On Windows both tell the same.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return Owned(handle, attributes != INVALID_FILE_ATTRIBUTES &&
                             (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
}

std::optional<TreeItem> OpenTreeEntry(const TreeItem& folder, std::wstring_view name) {
    HANDLE handle;
    // A folder that another process holds without sharing deletion (its current folder, say)
    // can still be emptied, only not removed.
    if (OpenRelative(Handle(folder), name, kItemAccess, 0, handle) == kStatusSharingViolation) {
        OpenRelative(Handle(folder), name, kItemAccess & ~DELETE, 0, handle);
    }
    if (handle == nullptr) return std::nullopt;
    return Owned(handle);
}

std::optional<std::vector<TreeEntry>> ListTreeFolder(const TreeItem& folder) {
    // Filled in batches through the handle; the buffer keeps the records' 8-byte alignment.
    std::vector<uint64_t> buffer(64 * 1024 / sizeof(uint64_t));
    std::vector<TreeEntry> entries;
    for (;;) {
        if (!GetFileInformationByHandleEx(Handle(folder), FileIdBothDirectoryInfo, buffer.data(),
                                          static_cast<DWORD>(buffer.size() * sizeof(uint64_t)))) {
            if (GetLastError() == ERROR_NO_MORE_FILES) return entries;
            return std::nullopt;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        for (;;) {
            const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes);
            const std::wstring_view name(record->FileName, record->FileNameLength / sizeof(WCHAR));
            if (name != L"." && name != L"..") {
                const DWORD attributes = record->FileAttributes;
                entries.push_back({std::wstring(name), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                   (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                                   (attributes & FILE_ATTRIBUTE_READONLY) != 0,
                                   static_cast<uint64_t>(record->FileId.QuadPart)});
            }
            if (record->NextEntryOffset == 0) break;
            bytes += record->NextEntryOffset;
        }
    }
}

TreeDeletion DeleteTreeFile(const TreeItem& folder, const TreeEntry& entry) {
    const bool reset = entry.readOnly && !entry.link;
    HANDLE handle;
    const auto refused = [](NTSTATUS status) {
        return status == kStatusSharingViolation ? TreeDeletion::InUse : TreeDeletion::Stays;
    };
    if (!reset) {
        // Opened for deletion on close: the open and the close are all it costs, one call to
        // Wine's server fewer than setting the disposition. A file that has become read-only
        // since the listing refuses it and takes the long way below.
        const NTSTATUS status = OpenRelative(Handle(folder), entry.name, DELETE | SYNCHRONIZE,
                                             FILE_NON_DIRECTORY_FILE | FILE_DELETE_ON_CLOSE, handle);
        if (handle != nullptr) {
            return CloseHandle(handle) ? TreeDeletion::Deleted : TreeDeletion::Stays;
        }
        if (status != kStatusCannotDelete) return refused(status);
    }
    const ACCESS_MASK access = DELETE | SYNCHRONIZE | (reset ? FILE_WRITE_ATTRIBUTES : 0);
    const NTSTATUS status =
        OpenRelative(Handle(folder), entry.name, access, FILE_NON_DIRECTORY_FILE, handle);
    const win32::UniqueKernelHandle file(handle);
    if (!file) return refused(status);
    if (reset) ResetAttributes(file.get());
    return MarkForDeletion(file.get());
}

TreeDeletion DeleteTreeItem(const TreeItem& item) {
    if (item.info().readOnly && !item.info().link) ResetAttributes(Handle(item));
    return MarkForDeletion(Handle(item));
}

std::optional<FileIdentity> IdentityOfPath(std::wstring_view path) {
    const win32::UniqueFile file(CreateFileW(win32::LongPathForm(path).c_str(), FILE_READ_ATTRIBUTES,
                                             kShareAll, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION data;
    if (!file || !GetFileInformationByHandle(file.get(), &data)) return std::nullopt;
    return IdentityOf(data);
}

}  // namespace idlewick::platform

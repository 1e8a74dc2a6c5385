/*
 * Path-based file operations for the platform seam, each opening its own handle and closing it on
 * return through the win32 owners. Reads are capped by a caller's byte limit and fill in chunks of
 * at most 1 MiB, stopping early when a file ends sooner than its size said. Appends can keep the
 * last-write time and, when sharing everything, take turns through a one-byte lock. Listings and
 * times go through the file_time helpers between FILETIME and milliseconds since 1970.
 */
#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>

#include "dynamic_function_win32.h"
#include "file_time_win32.h"
#include "handles_win32.h"
#include "long_path_win32.h"
#include "platform/files.h"

namespace idlewick::platform {

namespace {

// The last-write time goes through UtcMsFromFileTime, so a FILETIME of exactly the Unix epoch
// gives 0.
FolderEntry EntryOf(std::wstring_view name, DWORD attributes, const FILETIME& lastWrite) {
    return {std::wstring(name), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
            win32::UtcMsFromFileTime(lastWrite)};
}

}  // namespace

bool PathExists(std::wstring_view path) {
    return GetFileAttributesW(std::wstring(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<uint64_t> FileSize(std::wstring_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(std::wstring(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    // A folder has no size here, so it gives nothing, just as a missing path does.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<std::string> ReadWholeFile(std::wstring_view path, uint64_t maxBytes) {
    win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size;
    // The size is checked before anything is allocated, so a file over maxBytes costs no memory; a
    // file that grows afterwards is read only up to the size seen here.
    if (!GetFileSizeEx(file.get(), &size) || static_cast<uint64_t>(size.QuadPart) > maxBytes) {
        return std::nullopt;
    }
    std::string content(static_cast<size_t>(size.QuadPart), '\0');
    size_t filled = 0;
    while (filled < content.size()) {
        DWORD read = 0;
        // ReadFile takes a DWORD count, so reads go 1 MiB at a time: a 2.5 MiB file takes three
        // reads of 1, 1 and 0.5 MiB.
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

RemoveResult RemoveFile(std::wstring_view path) {
    const std::wstring name = win32::LongPathForm(path);
    if (DeleteFileW(name.c_str())) return RemoveResult::Removed;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return RemoveResult::Missing;
    // After a failure other than not-found, the name is looked at again: if it vanished meanwhile
    // or is a folder, the file the caller meant is not there, so Missing; only an existing
    // non-folder counts as Refused.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return RemoveResult::Missing;
    }
    return RemoveResult::Refused;
}

bool RenameFile(std::wstring_view from, std::wstring_view to) {
    return MoveFileW(std::wstring(from).c_str(), std::wstring(to).c_str()) != 0;
}

bool WriteWholeFile(std::wstring_view path, std::string_view bytes) {
    const win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // Success needs the whole count written; CREATE_ALWAYS has already emptied any previous
    // content, so a failed write leaves a shortened file.
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
}

bool EmptyRecycleBins() {
    constexpr DWORD kQuietly = SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND;
    const win32::DynamicFunction<HRESULT WINAPI(HWND, LPCWSTR, DWORD)> empty(L"shell32.dll",
                                                                             "SHEmptyRecycleBinW");
    // A null root path empties the bins of all drives; false when shell32 lacks the export or the
    // call fails.
    return empty && SUCCEEDED(empty(nullptr, nullptr, kQuietly));
}

bool NameMatchesPattern(std::wstring_view name, std::wstring_view pattern) {
    // Matching follows PathMatchSpecW, where * and ? act as wildcards.
    return PathMatchSpecW(std::wstring(name).c_str(), std::wstring(pattern).c_str()) != 0;
}

namespace {

DWORD ShareMode(FileSharing sharing) {
    switch (sharing) {
        case FileSharing::Read: return FILE_SHARE_READ;
        case FileSharing::All: return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        case FileSharing::None: break;
    }
    return 0;
}

}  // namespace

// Writers that share a file for writing take turns through a lock on one byte far beyond any
// end the file will reach: even append-only writes are not atomic everywhere (Wine puts two
// at the same offset), and the lock keeps the file itself open to everyone as before.
constexpr DWORD kTurnLockOffsetHigh = 0x7FFFFFFF;

bool AppendToFile(std::wstring_view path, std::string_view bytes, FileSharing sharing,
                  FileCreation creation, WriteStamp stamp) {
    // OPEN_ALWAYS creates a missing file; with ExistingOnly a missing file makes the append return
    // false.
    const DWORD disposition = creation == FileCreation::ExistingOnly ? OPEN_EXISTING : OPEN_ALWAYS;
    const bool keepStamp = stamp == WriteStamp::Keep;
    // Append access: every write lands at the end of the file as it is then. Read access only
    // because a lock needs it.
    win32::UniqueFile file(CreateFileW(
        std::wstring(path).c_str(),
        FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE | (keepStamp ? FILE_WRITE_ATTRIBUTES : 0),
        ShareMode(sharing), nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // All bits set tells Windows not to update the time through this handle. Wine ignores
    // that, so the time read before is also put back after the write.
    FILETIME kept = {};
    if (keepStamp) {
        // Failing to read the time ends the append before anything is written, so the stamp is
        // never lost.
        if (!GetFileTime(file.get(), nullptr, nullptr, &kept)) return false;
        const FILETIME untouched = {0xFFFFFFFF, 0xFFFFFFFF};
        SetFileTime(file.get(), nullptr, nullptr, &untouched);
    }
    OVERLAPPED turn = {};
    turn.OffsetHigh = kTurnLockOffsetHigh;
    const bool takesTurns = sharing == FileSharing::All;
    // Only FileSharing::All needs turns, since narrower share modes already keep other writers
    // from opening the file. The lock fails at once instead of waiting, so one writer never blocks
    // on another.
    if (takesTurns && !LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                                  0, 1, 0, &turn)) {
        return false;  // another writer's turn: like a file held open, the caller tries again
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    // The turn is handed back whether or not the write succeeded, so a failed write never keeps
    // other writers out.
    if (takesTurns) UnlockFileEx(file.get(), 0, 1, 0, &turn);
    if (keepStamp) SetFileTime(file.get(), nullptr, nullptr, &kept);
    return ok;
}

bool EnsureFile(std::wstring_view path) {
    // OPEN_ALWAYS leaves an existing file's content as it is and creates an empty file otherwise;
    // the handle closes at once.
    const win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), GENERIC_WRITE,
                                             ShareMode(FileSharing::All), nullptr, OPEN_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

bool SetLastWriteTime(std::wstring_view path, int64_t utcMs) {
    const win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                             ShareMode(FileSharing::All), nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // For example, 0 ms becomes kUnixEpochFileTime ticks, and each further millisecond adds 10000.
    const FILETIME time = win32::FileTimeFromUtcMs(utcMs);
    return SetFileTime(file.get(), nullptr, nullptr, &time) != 0;
}

std::optional<std::vector<FolderEntry>> ListFolder(std::wstring_view folder,
                                                   std::wstring_view pattern) {
    // The pattern is joined after a backslash, so folder C:\data with pattern *.log searches
    // C:\data\*.log, in its long-path form.
    const std::wstring query = win32::LongPathForm(std::wstring(folder) + L"\\" + std::wstring(pattern));
    WIN32_FIND_DATAW data;
    // Windows 7 and later list faster without the short names and with larger batches; Vista
    // refuses both flags.
    win32::UniqueFind find(FindFirstFileExW(query.c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH));
    // Only ERROR_INVALID_PARAMETER leads to the second try; any other failure keeps its error for
    // the check below.
    if (!find && GetLastError() == ERROR_INVALID_PARAMETER) {
        find.reset(FindFirstFileExW(query.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch,
                                    nullptr, 0));
    }
    std::vector<FolderEntry> entries;
    if (!find) {
        // Any other error, such as a missing folder, gives nothing rather than an empty list.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;  // the folder, but no match
        return std::nullopt;
    }
    do {
        const std::wstring_view name(data.cFileName);
        // In a do-while loop, continue jumps to the condition, so FindNextFileW still moves past
        // these entries.
        if (name == L"." || name == L"..") continue;
        entries.push_back(EntryOf(name, data.dwFileAttributes, data.ftLastWriteTime));
    } while (FindNextFileW(find.get(), &data));
    return entries;
}

namespace {

// Up to `count` bytes from the file's current position into `bytes`; fewer when the file ends
// sooner. False when a read fails.
bool ReadFromHere(HANDLE file, uint64_t count, std::string& bytes) {
    // The buffer is sized up front and trimmed to what actually arrived, as in ReadWholeFile.
    bytes.resize(static_cast<size_t>(count));
    size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1 << 20));
        if (!ReadFile(file, bytes.data() + filled, chunk, &read, nullptr)) return false;
        if (read == 0) break;
        filled += read;
    }
    bytes.resize(filled);
    return true;
}

}  // namespace

std::optional<FileTail> ReadFileTailExclusively(std::wstring_view path, uint64_t maxBytes) {
    // Share mode 0 asks for the file alone: the open fails while any other handle is open on it,
    // and no other open succeeds until this one closes.
    const win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
    FileTail tail;
    tail.size = static_cast<uint64_t>(size.QuadPart);
    const uint64_t wanted = std::min(tail.size, maxBytes);
    LARGE_INTEGER start;
    // Starts at the last bytes: a 5000-byte file with maxBytes 1000 starts at 4000; with maxBytes
    // 8000 it starts at 0 and reads all 5000.
    start.QuadPart = static_cast<LONGLONG>(tail.size - wanted);
    if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return std::nullopt;
    if (!ReadFromHere(file.get(), wanted, tail.bytes)) return std::nullopt;
    return tail;
}

std::optional<int64_t> FileLastWriteLocalSeconds(std::wstring_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(std::wstring(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    // The time zone's rule for that date, not today's bias: a file must not look changed
    // because daylight saving began since it was last looked at.
    SYSTEMTIME utc, local;
    FILETIME localTime;
    // The UTC time is converted with the time zone's rules for its own date, then turned back into
    // a FILETIME that now counts local time.
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &localTime)) {
        return std::nullopt;
    }
    const int64_t ms = win32::UtcMsFromFileTime(localTime);
    // Rounds down, also before 1970: 1500 ms gives 1 and -1500 ms gives -2, where plain division
    // would give -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::optional<FileHead> ReadFileHeadExclusively(std::wstring_view path, uint64_t maxBytes) {
    const win32::UniqueFile file(CreateFileW(std::wstring(path).c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
    FileHead head;
    head.size = static_cast<uint64_t>(size.QuadPart);
    // The size reported is the whole file's, even when fewer bytes were read.
    if (!ReadFromHere(file.get(), std::min(head.size, maxBytes), head.bytes)) return std::nullopt;
    return head;
}

}  // namespace idlewick::platform

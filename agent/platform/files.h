// Files and folders by their Windows paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace idlewick::platform {

// True when a file or a folder of that name exists.
bool PathExists(std::wstring_view path);
// Size of a file; nothing when it does not exist or cannot be asked.
std::optional<uint64_t> FileSize(std::wstring_view path);
// Creates one folder level; the parent must exist.
bool MakeFolder(std::wstring_view path);
enum class RemoveResult {
    Removed,
    Missing,  // there was no such file (or the path is a folder)
    Refused,  // it exists but could not be deleted: held open, no rights
};
RemoveResult RemoveFile(std::wstring_view path);
bool RenameFile(std::wstring_view from, std::wstring_view to);
// Creates the file or replaces its content.
bool WriteWholeFile(std::wstring_view path, std::string_view bytes);
// Empties the recycle bins of all drives without asking, without progress and without sound;
// false when the shell cannot (its function missing included).
bool EmptyRecycleBins();
// Whether the name matches the wildcard pattern ("*" and "?", letter case ignored), as the
// system's path functions match one name.
bool NameMatchesPattern(std::wstring_view name, std::wstring_view pattern);
// The whole content of a file, opened so that others may go on reading and writing it;
// nothing when it cannot be opened or holds more than maxBytes.
std::optional<std::string> ReadWholeFile(std::wstring_view path, uint64_t maxBytes);

// What other processes may do with a file while the agent has it open.
enum class FileSharing {
    None,
    Read,
    All,  // read, write and delete
};
enum class FileCreation { CreateIfMissing, ExistingOnly };
// What an append does to the file's last-write time: Keep leaves it as it was, so that
// writing into another session's file does not make that session look alive.
enum class WriteStamp { Update, Keep };

// Opens the file with the sharing given, writes the bytes at its end and closes it. False when
// it cannot be opened (another process holds it, it is missing and must not be created) or
// the write fails.
bool AppendToFile(std::wstring_view path, std::string_view bytes,
                  FileSharing sharing = FileSharing::None,
                  FileCreation creation = FileCreation::CreateIfMissing,
                  WriteStamp stamp = WriteStamp::Update);

// Creates the file empty unless it exists; an existing file keeps its content. True when the
// file exists afterwards.
bool EnsureFile(std::wstring_view path);

// Wall-clock times of files are milliseconds since 1970-01-01 00:00 UTC.
bool SetLastWriteTime(std::wstring_view path, int64_t utcMs);

struct FolderEntry {
    std::wstring name;  // without the folder
    bool folder = false;
    int64_t lastWriteUtcMs = 0;
};
// The entries of the folder whose names match the wildcard pattern ("*" and "?", letter case
// ignored, as the system matches them), in the order the system lists them; nothing when the
// folder cannot be listed.
std::optional<std::vector<FolderEntry>> ListFolder(std::wstring_view folder,
                                                   std::wstring_view pattern);

// The end of a file, read while nobody else may have it open: its size and its last bytes, at
// most maxBytes. Nothing when it is missing, a folder or held by another process.
struct FileTail {
    uint64_t size = 0;
    std::string bytes;
};
std::optional<FileTail> ReadFileTailExclusively(std::wstring_view path, uint64_t maxBytes);

// The file's last-write time as a local date and time, in whole seconds counted from
// 1970-01-01 00:00 of the local calendar (the daylight-saving rule of that date applied);
// nothing when it is missing, a folder or cannot be asked.
std::optional<int64_t> FileLastWriteLocalSeconds(std::wstring_view path);

// The start of a file, read while nobody else may have it open: its size and its first bytes,
// at most maxBytes. Nothing when it is missing, a folder or held by another process.
struct FileHead {
    uint64_t size = 0;
    std::string bytes;
};
std::optional<FileHead> ReadFileHeadExclusively(std::wstring_view path, uint64_t maxBytes);

}  // namespace idlewick::platform

// Files in a folder that every user's agent writes: who owns a file, and the rotation of a log
// that many writers append to.
#pragma once

#include <cstdint>
#include <string_view>

namespace idlewick::platform {

enum class FileOwner {
    CurrentUser,  // the user of this session: the file was made by one of the user's agents
    Other,        // another account, or an owner that cannot be read
    NotKept,      // the file system keeps no owners (FAT, some network storage)
};
// Who owns the file. A file that is missing or whose owner cannot be read counts as another's.
FileOwner OwnerOfFile(std::wstring_view path);

enum class RotateResult {
    NotDue,   // missing, or not larger than the limit
    Rotated,  // renamed over the previous generation
    Busy,     // another process has it open, or it cannot be reached: later, perhaps
    Denied,   // this user may not rename or replace it
};
// Renames the file to `previous`, replacing that, when it is larger than maxBytes. The size is
// read and the rename made through one handle that nobody else may share, so no writer is
// halfway through a line and two agents never rotate the same generation twice.
RotateResult RotateLargeFile(std::wstring_view path, std::wstring_view previous, uint64_t maxBytes);

}  // namespace idlewick::platform

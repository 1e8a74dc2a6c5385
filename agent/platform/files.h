// Files and folders by their Windows paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace idlewick::platform {

// True when a file or a folder of that name exists.
bool PathExists(std::wstring_view path);
// Size of a file; nothing when it does not exist or cannot be asked.
std::optional<uint64_t> FileSize(std::wstring_view path);
// Creates one folder level; the parent must exist.
bool MakeFolder(std::wstring_view path);
bool RemoveFile(std::wstring_view path);
bool RenameFile(std::wstring_view from, std::wstring_view to);
// The whole content of a file, opened so that others may go on reading and writing it;
// nothing when it cannot be opened or holds more than maxBytes.
std::optional<std::string> ReadWholeFile(std::wstring_view path, uint64_t maxBytes);
// Opens the file without sharing (creating it if needed), writes the bytes at its end and
// closes it. False when it cannot be opened, for example while another process holds it.
bool AppendToFile(std::wstring_view path, std::string_view bytes);

}  // namespace idlewick::platform

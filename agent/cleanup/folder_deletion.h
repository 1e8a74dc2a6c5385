// Deleting inside the folders that the cleanup owns, and never beyond them: a link met on the
// way (a symbolic link, a junction, any reparse point) is deleted as the link itself or left
// alone, and never entered. Everything is best effort: what cannot be deleted stays, silently.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace idlewick {

// Deletes everything inside the folder at any depth and keeps the folder.
void EmptyFolder(std::wstring_view folder);
// Deletes everything inside the folder, then the folder itself.
void RemoveFolder(std::wstring_view folder);
// Deletes the files whose names match the wildcard pattern, in the folder and all its
// subfolders; no folder goes.
void RemoveMatchingFiles(std::wstring_view folder, std::wstring_view pattern);
// Walks the subfolders of the base at any depth and removes each one whose name is on the
// list (whole names, letter case ignored) instead of walking into it. Files and the base itself
// stay.
void PruneFolders(std::wstring_view base, std::wstring_view names);
// Deletes one file; a folder of that name stays.
void DeleteOneFile(std::wstring_view path);

// The names of a ":"-separated list, empty fields included (they match no folder).
std::vector<std::wstring> PruneNames(std::wstring_view list);

}  // namespace idlewick

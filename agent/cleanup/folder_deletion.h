// Deleting inside the folders that the cleanup owns, and never beyond them. Every step acts on
// what it checked: a folder is walked only through a handle that holds the folder itself (not a
// link, and the very entry its parent listed), and everything in it is opened and deleted
// relative to that handle, so a name swapped for a link on the way is never followed. A link met
// on the way (a symbolic link, a junction, any reparse point) is deleted as the link itself or
// left alone. Everything is best effort: what cannot be deleted stays, silently.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_tree.h"

namespace idlewick {

// What the deletions of a cleanup came to: the files, links and folders deleted, and those
// left because another program had them open. Counted by every thread that deletes.
struct DeletionTally {
    std::atomic<uint64_t> deleted{0};
    std::atomic<uint64_t> inUse{0};
    void Count(platform::TreeDeletion result);
};

// Each takes the target opened by platform::OpenTreeItem, a final link not followed, and counts
// its deletions in the tally.

// Deletes everything inside the folder at any depth and keeps the folder; a link stays.
void EmptyFolder(const platform::TreeItem& folder, DeletionTally& tally);
// Deletes everything inside the folder, then the folder itself; a link goes as the link.
void RemoveFolder(const platform::TreeItem& folder, DeletionTally& tally);
// Deletes the files whose names match the wildcard pattern, in the folder and all its
// subfolders; no folder goes.
void RemoveMatchingFiles(const platform::TreeItem& folder, std::wstring_view pattern,
                         DeletionTally& tally);
// Walks the subfolders of the base at any depth and removes each one whose name is on the
// list (whole names, letter case ignored) instead of walking into it. Files and the base itself
// stay.
void PruneFolders(const platform::TreeItem& base, std::wstring_view names, DeletionTally& tally);
// Deletes one file (or a file link itself); a folder stays.
void DeleteOneFile(const platform::TreeItem& file, DeletionTally& tally);

// The names of a ":"-separated list, empty fields included (they match no folder).
std::vector<std::wstring> PruneNames(std::wstring_view list);

}  // namespace idlewick

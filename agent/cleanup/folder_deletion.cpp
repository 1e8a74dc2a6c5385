#include "folder_deletion.h"

#include <cstdint>
#include <functional>
#include <optional>

#include "cleanup/deletion_crew.h"
#include "core/text_case.h"
#include "platform/files.h"

namespace idlewick {

namespace {

using platform::TreeEntry;
using platform::TreeItem;

bool IsPlainFolder(const platform::TreeItemInfo& info) { return info.folder && !info.link; }

// The listed subfolder opened for walking, when the handle holds a folder itself and the very
// entry that was listed. A name swapped between the listing and the open is left alone: on
// Windows the handle then holds the link itself; a system whose open follows a link all the
// same (Wine) hands back the target, whose number is not the listed one.
std::optional<TreeItem> OpenListedFolder(const TreeItem& parent, const TreeEntry& entry) {
    std::optional<TreeItem> folder = platform::OpenTreeEntry(parent, entry.name);
    if (!folder || !IsPlainFolder(folder->info())) return std::nullopt;
    if (entry.fileId != 0 && folder->info().identity.file != entry.fileId) return std::nullopt;
    return folder;
}

// A file goes, and a link of either kind as the link, when the handle holds one.
void DeleteListedEntry(const TreeItem& parent, const TreeEntry& entry, DeletionTally& tally) {
    if (!entry.link) {
        tally.Count(platform::DeleteTreeFile(parent, entry));
        return;
    }
    const std::optional<TreeItem> link = platform::OpenTreeEntry(parent, entry.name);
    if (link && link->info().link) tally.Count(platform::DeleteTreeItem(*link));
}

// What a walk does in one opened folder; it returns the listed subfolders to walk into.
using VisitFolder = std::function<std::vector<TreeEntry>(const TreeItem& folder)>;
// What it does with a walked subfolder once everything below it is done.
using LeaveFolder = std::function<void(const TreeItem& folder)>;

// Walks the folders below the base depth first. Each subfolder is opened relative to its
// parent, which is still open, only when its turn comes, so no more handles are open than the
// depth and a folder's siblings ask for. The walk keeps its own stack: a cache tree may be
// deeper than the thread's stack would allow for recursion.
void Walk(const TreeItem& base, const VisitFolder& visit, const LeaveFolder& leave) {
    constexpr size_t kBase = SIZE_MAX;
    struct Pending {
        size_t parent;  // index on the stack of the folder it was listed in, or kBase
        TreeEntry entry;
        std::optional<TreeItem> folder;  // open once its turn has come
    };
    std::vector<Pending> stack;
    auto push = [&stack](size_t parent, std::vector<TreeEntry> subfolders) {
        for (TreeEntry& entry : subfolders) stack.push_back({parent, std::move(entry), {}});
    };
    push(kBase, visit(base));
    while (!stack.empty()) {
        const size_t index = stack.size() - 1;
        Pending& top = stack.back();
        if (top.folder) {  // everything below it is done
            leave(*top.folder);
            stack.pop_back();
            continue;
        }
        const TreeItem& parent = top.parent == kBase ? base : *stack[top.parent].folder;
        top.folder = OpenListedFolder(parent, top.entry);
        if (!top.folder) {
            stack.pop_back();
            continue;
        }
        push(index, visit(*top.folder));  // may move the stack: `top` is not used after
    }
}

std::vector<TreeEntry> Entries(const TreeItem& folder) {
    return platform::ListTreeFolder(folder).value_or(std::vector<TreeEntry>{});
}

// Deletes the folder's files and links; returns its subfolders.
std::vector<TreeEntry> DeleteFilesIn(const TreeItem& folder, DeletionCrew& crew) {
    std::vector<TreeEntry> subfolders;
    std::vector<TreeEntry> files;
    for (TreeEntry& entry : Entries(folder)) {
        if (entry.folder && !entry.link) {
            subfolders.push_back(std::move(entry));
        } else {
            files.push_back(std::move(entry));
        }
    }
    crew.DeleteAll(folder, files);
    return subfolders;
}

void DeleteContents(const TreeItem& folder, DeletionTally& tally) {
    DeletionCrew crew([&tally](const TreeItem& parent, const TreeEntry& entry) {
        DeleteListedEntry(parent, entry, tally);
    });
    Walk(
        folder, [&crew](const TreeItem& current) { return DeleteFilesIn(current, crew); },
        [&tally](const TreeItem& emptied) { tally.Count(platform::DeleteTreeItem(emptied)); });
}

void RemoveTree(const TreeItem& folder, DeletionTally& tally) {
    DeleteContents(folder, tally);
    tally.Count(platform::DeleteTreeItem(folder));
}

void StayAfterWalk(const TreeItem&) {}

bool IsOnList(std::wstring_view name, const std::vector<std::wstring>& lowerNames) {
    const std::wstring lower = AsciiLower(name);
    for (const std::wstring& listed : lowerNames) {
        if (lower == listed) return true;
    }
    return false;
}

}  // namespace

void DeletionTally::Count(platform::TreeDeletion result) {
    if (result == platform::TreeDeletion::Deleted) ++deleted;
    if (result == platform::TreeDeletion::InUse) ++inUse;
}

void EmptyFolder(const TreeItem& folder, DeletionTally& tally) {
    if (IsPlainFolder(folder.info())) DeleteContents(folder, tally);
}

void RemoveFolder(const TreeItem& folder, DeletionTally& tally) {
    if (!folder.info().folder) return;
    if (folder.info().link) {
        tally.Count(platform::DeleteTreeItem(folder));
    } else {
        RemoveTree(folder, tally);
    }
}

void RemoveMatchingFiles(const TreeItem& folder, std::wstring_view pattern, DeletionTally& tally) {
    if (!IsPlainFolder(folder.info())) return;
    const auto visit = [pattern, &tally](const TreeItem& current) {
        std::vector<TreeEntry> subfolders;
        for (TreeEntry& entry : Entries(current)) {
            if (entry.folder) {
                if (!entry.link) subfolders.push_back(std::move(entry));
            } else if (platform::NameMatchesPattern(entry.name, pattern)) {
                DeleteListedEntry(current, entry, tally);
            }
        }
        return subfolders;
    };
    Walk(folder, visit, StayAfterWalk);
}

void PruneFolders(const TreeItem& base, std::wstring_view names, DeletionTally& tally) {
    if (!IsPlainFolder(base.info())) return;
    std::vector<std::wstring> lowerNames;
    for (const std::wstring& name : PruneNames(names)) lowerNames.push_back(AsciiLower(name));
    const auto visit = [&lowerNames, &tally](const TreeItem& current) {
        std::vector<TreeEntry> subfolders;
        for (TreeEntry& entry : Entries(current)) {
            if (!entry.folder) continue;
            if (!IsOnList(entry.name, lowerNames)) {
                if (!entry.link) subfolders.push_back(std::move(entry));
            } else if (entry.link) {
                DeleteListedEntry(current, entry, tally);
            } else if (const std::optional<TreeItem> listed = OpenListedFolder(current, entry)) {
                RemoveTree(*listed, tally);
            }
        }
        return subfolders;
    };
    Walk(base, visit, StayAfterWalk);
}

void DeleteOneFile(const TreeItem& file, DeletionTally& tally) {
    if (!file.info().folder) tally.Count(platform::DeleteTreeItem(file));
}

std::vector<std::wstring> PruneNames(std::wstring_view list) {
    std::vector<std::wstring> names;
    size_t start = 0;
    for (;;) {
        const size_t end = list.find(L':', start);
        names.emplace_back(list.substr(start, end - start));
        if (end == std::wstring_view::npos) return names;
        start = end + 1;
    }
}

}  // namespace idlewick

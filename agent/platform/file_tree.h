// A tree of folders walked by handles, for deleting inside it: a folder is opened once without
// following a link, checked through its handle, listed through it, and its entries are opened
// and deleted relative to it. A name swapped for a link between two steps is never followed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace idlewick::platform {

// Which file or folder it is, whatever path named it: the volume's serial number and the file
// system's number for it on that volume.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// An entry of an opened folder as its listing shows it.
struct TreeEntry {
    std::wstring name;
    bool folder = false;
    // A symbolic link, junction or other reparse point: the entry itself, never its target.
    bool link = false;
    bool readOnly = false;
    uint64_t fileId = 0;  // the file system's number for the entry; 0 where it keeps none
};

// What an opened handle holds, asked of the handle and not of a name.
struct TreeItemInfo {
    bool folder = false;
    bool link = false;
    bool readOnly = false;
    FileIdentity identity;
};

// Whether the name is one step, as a listing gives it: anything else would reach beyond the
// folder it is opened in.
inline bool IsOneStepName(std::wstring_view name) {
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

// Closes a handle that OpenTreeItem or OpenTreeEntry gave.
void CloseTreeItem(uintptr_t handle);

// An opened file, folder or link, closed when its owner goes.
class TreeItem {
public:
    TreeItem(uintptr_t handle, const TreeItemInfo& info) : handle_(handle), info_(info) {}
    TreeItem(TreeItem&& other) noexcept : handle_(other.handle_), info_(other.info_) {
        other.handle_ = 0;
    }
    TreeItem& operator=(TreeItem&& other) noexcept {
        if (this != &other) {
            if (handle_ != 0) CloseTreeItem(handle_);
            handle_ = other.handle_;
            info_ = other.info_;
            other.handle_ = 0;
        }
        return *this;
    }
    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;
    ~TreeItem() {
        if (handle_ != 0) CloseTreeItem(handle_);
    }
    uintptr_t handle() const { return handle_; }
    const TreeItemInfo& info() const { return info_; }

private:
    uintptr_t handle_;
    TreeItemInfo info_;
};

// Opens what the full path names, a final link itself and not its target; nothing when it is
// missing or cannot be opened.
std::optional<TreeItem> OpenTreeItem(std::wstring_view path);
// Opens the entry of an opened folder by its name, relative to the folder's handle, a link
// itself and not its target; nothing when it is gone or cannot be opened.
std::optional<TreeItem> OpenTreeEntry(const TreeItem& folder, std::wstring_view name);
// The entries of an opened folder, listed through its handle; nothing when it cannot be listed.
std::optional<std::vector<TreeEntry>> ListTreeFolder(const TreeItem& folder);
enum class TreeDeletion {
    Deleted,
    InUse,  // stays: another program has it open without sharing its deletion
    Stays,  // for any other reason: gone already, no rights, a folder not empty, ...
};
// Deletes a listed file entry of an opened folder: opened relative to the folder as a file (a
// folder there now stays), a link itself, its read-only attribute reset first when the listing
// showed one.
TreeDeletion DeleteTreeFile(const TreeItem& folder, const TreeEntry& entry);
// Deletes what the handle holds: a file, a link itself or an empty folder, a read-only one's
// attribute reset first through the handle (never a link's).
TreeDeletion DeleteTreeItem(const TreeItem& item);
// The identity of the folder or file that the path names, links followed; nothing when it
// cannot be opened.
std::optional<FileIdentity> IdentityOfPath(std::wstring_view path);

}  // namespace idlewick::platform

// The tree walk by handles on real host files: an item is an O_PATH descriptor of the object
// itself (a symbolic link not followed), and entries are opened, listed and deleted relative to
// their folder's descriptor, so a swap on the way behaves as it would for Windows' handles.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "core/utf8.h"
#include "platform/file_tree.h"
#include "sim_state.h"

namespace idlewick::platform {

namespace fs = std::filesystem;

namespace {

struct SimItem {
    int fd = -1;        // the object itself
    int parentFd = -1;  // the folder it was opened in
    std::string name;   // its name there
    std::wstring path;  // the Windows path it was reached by
};

std::mutex itemsLock;
std::map<uintptr_t, SimItem> items;
uintptr_t nextItem = 1;

SimItem ItemOf(const TreeItem& item) {
    std::lock_guard<std::mutex> guard(itemsLock);
    const auto found = items.find(item.handle());
    return found == items.end() ? SimItem{} : found->second;
}

// The host path of a Windows path, after its swap actions and any stall of its share.
fs::path Reach(const std::wstring& path) {
    const fs::path host = sim::HostPath(path);
    sim::RunReachActions(host);
    sim::WaitWhileStalled(host);
    return host;
}

bool IsReadOnly(const fs::path& host) {
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.readOnly.count(host) != 0;
}

// Whether another process holds the file open; a folder is never held.
bool Held(const fs::path& host, bool folder) {
    if (folder) return false;
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return sim::RefusedByHolder(s, host);
}

// Takes the read-only attribute off for a delete that resets it; false when it stays on.
bool ResetForDelete(const fs::path& host, bool mayReset) {
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.readOnly.count(host) == 0) return true;
    if (!mayReset) return false;
    s.readOnly.erase(host);
    return true;
}

// The item opened at the name inside the folder descriptor, a link itself; its folder
// descriptor becomes the item's own.
std::optional<TreeItem> Open(int parentFd, const std::string& name, const std::wstring& path,
                             const fs::path& host) {
    const int fd = openat(parentFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat own;
    if (fd < 0 || fstat(fd, &own) != 0 || Held(host, S_ISDIR(own.st_mode))) {
        if (fd >= 0) close(fd);
        close(parentFd);
        return std::nullopt;
    }
    TreeItemInfo info;
    info.link = S_ISLNK(own.st_mode);
    struct stat target;
    info.folder = info.link ? fstatat(parentFd, name.c_str(), &target, 0) == 0 &&
                                  S_ISDIR(target.st_mode)
                            : S_ISDIR(own.st_mode);
    info.readOnly = IsReadOnly(host);
    info.identity = {static_cast<uint64_t>(own.st_dev), static_cast<uint64_t>(own.st_ino)};
    std::lock_guard<std::mutex> guard(itemsLock);
    const uintptr_t handle = nextItem++;
    items[handle] = {fd, parentFd, name, path};
    return TreeItem(handle, info);
}

std::wstring PathIn(const std::wstring& folder, std::wstring_view name) {
    return folder + L"\\" + std::wstring(name);
}

}  // namespace

void CloseTreeItem(uintptr_t handle) {
    std::lock_guard<std::mutex> guard(itemsLock);
    const auto found = items.find(handle);
    if (found == items.end()) return;
    close(found->second.fd);
    close(found->second.parentFd);
    items.erase(found);
}

std::optional<TreeItem> OpenTreeItem(std::wstring_view path) {
    const std::wstring windowsPath(path);
    sim::Record("OpenTreeItem", windowsPath);
    const fs::path host = Reach(windowsPath);
    if (sim::Failing("OpenTreeItem") || !host.has_parent_path()) return std::nullopt;
    const int parentFd = open(host.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return std::nullopt;
    return Open(parentFd, host.filename().string(), windowsPath, host);
}

std::optional<TreeItem> OpenTreeEntry(const TreeItem& folder, std::wstring_view name) {
    const SimItem parent = ItemOf(folder);
    const std::wstring path = PathIn(parent.path, name);
    sim::Record("OpenTreeEntry", path);
    if (!IsOneStepName(name)) return std::nullopt;
    const fs::path host = Reach(path);
    const int parentFd = fcntl(parent.fd, F_DUPFD_CLOEXEC, 0);
    if (parentFd < 0) return std::nullopt;
    return Open(parentFd, Utf8FromWide(name), path, host);
}

std::optional<std::vector<TreeEntry>> ListTreeFolder(const TreeItem& folder) {
    const SimItem item = ItemOf(folder);
    sim::Record("ListTreeFolder", item.path);
    sim::WaitWhileStalled(sim::HostPath(item.path));
    if (sim::Failing("ListTreeFolder")) return std::nullopt;
    // A link's descriptor is no folder to list: opening "." through it fails.
    const int listFd = openat(item.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return std::nullopt;
    DIR* const listing = fdopendir(listFd);
    if (listing == nullptr) {
        close(listFd);
        return std::nullopt;
    }
    std::vector<TreeEntry> entries;
    while (const dirent* record = readdir(listing)) {
        const std::string name = record->d_name;
        if (name == "." || name == "..") continue;
        struct stat own, target;
        if (fstatat(listFd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
        TreeEntry entry;
        entry.name = WideFromUtf8(name);
        entry.link = S_ISLNK(own.st_mode);
        entry.folder = S_ISDIR(own.st_mode) ||
                       (entry.link && fstatat(listFd, name.c_str(), &target, 0) == 0 &&
                        S_ISDIR(target.st_mode));
        entry.readOnly = IsReadOnly(sim::HostPath(PathIn(item.path, entry.name)));
        entry.fileId = static_cast<uint64_t>(own.st_ino);
        entries.push_back(std::move(entry));
    }
    closedir(listing);
    return entries;
}

TreeDeletion DeleteTreeFile(const TreeItem& folder, const TreeEntry& entry) {
    const SimItem parent = ItemOf(folder);
    const std::wstring path = PathIn(parent.path, entry.name);
    sim::Record("DeleteTreeFile", path);
    if (!IsOneStepName(entry.name) || sim::Failing("DeleteTreeFile")) return TreeDeletion::Stays;
    const fs::path host = Reach(path);
    const std::string name = Utf8FromWide(entry.name);
    struct stat own;
    if (fstatat(parent.fd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(own.st_mode)) {
        return TreeDeletion::Stays;
    }
    if (Held(host, false)) return TreeDeletion::InUse;
    if (!ResetForDelete(host, entry.readOnly && !entry.link)) return TreeDeletion::Stays;
    return unlinkat(parent.fd, name.c_str(), 0) == 0 ? TreeDeletion::Deleted : TreeDeletion::Stays;
}

// The host can delete by name only: the name must still hold the object the handle holds.
TreeDeletion DeleteTreeItem(const TreeItem& item) {
    const SimItem opened = ItemOf(item);
    sim::Record("DeleteTreeItem", opened.path);
    if (sim::Failing("DeleteTreeItem")) return TreeDeletion::Stays;
    const fs::path host = sim::HostPath(opened.path);
    struct stat own, named;
    if (fstat(opened.fd, &own) != 0 ||
        fstatat(opened.parentFd, opened.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        own.st_dev != named.st_dev || own.st_ino != named.st_ino ||
        !ResetForDelete(host, !item.info().link)) {
        return TreeDeletion::Stays;
    }
    const bool deleted = unlinkat(opened.parentFd, opened.name.c_str(),
                                  S_ISDIR(own.st_mode) ? AT_REMOVEDIR : 0) == 0;
    return deleted ? TreeDeletion::Deleted : TreeDeletion::Stays;
}

std::optional<FileIdentity> IdentityOfPath(std::wstring_view path) {
    const std::wstring windowsPath(path);
    sim::Record("IdentityOfPath", windowsPath);
    struct stat data;
    if (stat(Reach(windowsPath).c_str(), &data) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(data.st_dev), static_cast<uint64_t>(data.st_ino)};
}

}  // namespace idlewick::platform

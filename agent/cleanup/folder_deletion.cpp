#include "folder_deletion.h"

#include <optional>

#include "core/text_case.h"
#include "platform/files.h"

namespace idlewick {

namespace {

using platform::FolderEntry;

std::wstring PathIn(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    path += name;
    return path;
}

// A link goes as the link: RemoveDirectoryW takes a folder link without touching its target,
// DeleteFileW a file link. Its attributes are left alone, as changing them may reach the
// target.
void DeleteLink(const std::wstring& path, const FolderEntry& entry) {
    if (entry.folder) {
        platform::RemoveEmptyFolder(path);
    } else {
        platform::RemoveFile(path);
    }
}

// The listing already tells which files are read-only, so only those cost a second call.
void DeleteListedFile(const std::wstring& path, const FolderEntry& entry) {
    if (entry.link) return DeleteLink(path, entry);
    if (entry.readOnly) platform::ClearAttributes(path);
    platform::RemoveFile(path);
}

void RemoveEmptied(const std::wstring& path, bool readOnly) {
    if (readOnly) platform::ClearAttributes(path);
    platform::RemoveEmptyFolder(path);
}

// Everything inside the folder, each subfolder removed after its content. The walk keeps its
// own stack: a cache tree may be deeper than the thread's stack would allow for recursion.
void DeleteContents(std::wstring_view folder) {
    struct Pending {
        std::wstring path;
        bool readOnly = false;
        bool listed = false;
    };
    std::vector<Pending> stack{{std::wstring(folder)}};
    while (!stack.empty()) {
        if (stack.back().listed) {
            // The folder at the bottom is the one being emptied, which stays.
            if (stack.size() > 1) RemoveEmptied(stack.back().path, stack.back().readOnly);
            stack.pop_back();
            continue;
        }
        stack.back().listed = true;
        const std::wstring current = stack.back().path;  // the stack may grow and move below
        const auto entries = platform::ListFolder(current, L"*");
        if (!entries) continue;
        for (const FolderEntry& entry : *entries) {
            const std::wstring path = PathIn(current, entry.name);
            if (entry.folder && !entry.link) {
                stack.push_back({path, entry.readOnly});
            } else {
                DeleteListedFile(path, entry);
            }
        }
    }
}

void RemoveTree(const std::wstring& path, const FolderEntry& entry) {
    if (entry.link) return DeleteLink(path, entry);
    DeleteContents(path);
    RemoveEmptied(path, entry.readOnly);
}

// The target of a row, when it is a folder the cleanup may enter: not a link, whose target
// lies elsewhere.
std::optional<FolderEntry> EnterableFolder(std::wstring_view path) {
    std::optional<FolderEntry> entry = platform::LookUpPath(path);
    if (!entry || !entry->folder || entry->link) return std::nullopt;
    return entry;
}

bool IsOnList(std::wstring_view name, const std::vector<std::wstring>& lowerNames) {
    const std::wstring lower = AsciiLower(name);
    for (const std::wstring& listed : lowerNames) {
        if (lower == listed) return true;
    }
    return false;
}

}  // namespace

void EmptyFolder(std::wstring_view folder) {
    if (EnterableFolder(folder)) DeleteContents(folder);
}

void RemoveFolder(std::wstring_view folder) {
    const std::optional<FolderEntry> entry = platform::LookUpPath(folder);
    if (entry && entry->folder) RemoveTree(std::wstring(folder), *entry);
}

void RemoveMatchingFiles(std::wstring_view folder, std::wstring_view pattern) {
    if (!EnterableFolder(folder)) return;
    std::vector<std::wstring> folders{std::wstring(folder)};
    while (!folders.empty()) {
        const std::wstring current = std::move(folders.back());
        folders.pop_back();
        for (const FolderEntry& entry :
             platform::ListFolder(current, L"*").value_or(std::vector<FolderEntry>{})) {
            const std::wstring path = PathIn(current, entry.name);
            if (entry.folder) {
                if (!entry.link) folders.push_back(path);
            } else if (platform::NameMatchesPattern(entry.name, pattern)) {
                DeleteListedFile(path, entry);
            }
        }
    }
}

void PruneFolders(std::wstring_view base, std::wstring_view names) {
    if (!EnterableFolder(base)) return;
    std::vector<std::wstring> lowerNames;
    for (const std::wstring& name : PruneNames(names)) lowerNames.push_back(AsciiLower(name));
    std::vector<std::wstring> folders{std::wstring(base)};
    while (!folders.empty()) {
        const std::wstring current = std::move(folders.back());
        folders.pop_back();
        for (const FolderEntry& entry :
             platform::ListFolder(current, L"*").value_or(std::vector<FolderEntry>{})) {
            if (!entry.folder) continue;
            const std::wstring path = PathIn(current, entry.name);
            if (IsOnList(entry.name, lowerNames)) {
                RemoveTree(path, entry);
            } else if (!entry.link) {
                folders.push_back(path);
            }
        }
    }
}

void DeleteOneFile(std::wstring_view path) {
    const std::optional<FolderEntry> entry = platform::LookUpPath(path);
    if (!entry || entry->folder) return;
    DeleteListedFile(std::wstring(path), *entry);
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

#include "tree_copy.h"

namespace admxdeploy {

bool CopyTree(FileSystem& files, std::wstring source, std::wstring target) {
    if (source.empty() || target.empty()) return false;
    if (target.back() == L'\\') target.pop_back();
    if (source.back() != L'\\') source.push_back(L'\\');
    // "\" alone names no folder that could be created or filled.
    if (target.empty()) return false;

    const bool bare_drive = target.back() == L':';
    if (!bare_drive && !files.Exists(target) && !files.CreateFolder(target)) return false;

    const auto entries = files.List(source + L"*.*");
    if (!entries) return false;

    // Every entry is tried even after a failure, so a store gets all that can be copied.
    bool copied = true;
    for (const FolderEntry& entry : *entries) {
        if (entry.is_folder) {
            if (entry.name == L"." || entry.name == L"..") continue;
            copied = CopyTree(files, source + entry.name, target + L'\\' + entry.name) && copied;
        } else if (files.NameMatches(entry.name, L"*.*")) {
            copied = files.CopyFileOver(source + entry.name, target + L'\\' + entry.name) && copied;
        }
    }
    return copied;
}

}  // namespace admxdeploy

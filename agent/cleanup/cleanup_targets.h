// What the profile cleanup deletes: its table of targets, the base folders they hang from, and
// the folders that no target may ever be or contain.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_tree.h"

namespace idlewick {

enum class CleanupBase { None, Temp, InternetCache, LocalData, RoamingData };

enum class CleanupAction {
    EmptyRecycleBins,
    Empty,           // the content goes, the folder stays
    Remove,          // the folder goes with its content
    RemoveMatching,  // files matching the argument's pattern, at every depth
    Prune,           // subfolders named on the argument's ":"-list, at every depth
    DeleteFile,
    DisableTemplateDownload,  // the path is a registry key
};

struct CleanupRow {
    CleanupBase base;
    std::wstring_view path;  // below the base, starting with "\"
    CleanupAction action;
    std::wstring_view argument;
};

// The targets, in the order they are cleaned.
std::span<const CleanupRow> CleanupRows();

// The base folders, as the system gives them; empty when unknown.
struct CleanupBases {
    std::wstring temp;
    std::wstring internetCache;
    std::wstring localData;
    std::wstring roamingData;
};
// Looked up anew at every run, without creating them.
CleanupBases LookUpCleanupBases();

// The folders whose loss would take the user's or the system's data with it: the Windows
// folder, the profile, ProgramData, the application-data folders, the documents and desktop
// folders and the home folder (a home share included).
struct ProtectedFolders {
    std::vector<std::wstring> paths;  // compared form: lower case, no trailing backslash
    // Each folder and every folder above it, as the file system identifies them: a target with
    // one of these identities is a protected folder or contains one, however it was spelled
    // ("\\?\", a UNC path to the same disk, a substituted drive).
    std::vector<platform::FileIdentity> identities;
};
ProtectedFolders LookUpProtectedFolders(const CleanupBases& bases);

// The full path of a folder or file row; empty when its base is unknown, or when the path is
// not a full path, is a drive root, or is one of the protected folders or lies above one.
std::wstring CleanupTarget(const CleanupRow& row, const CleanupBases& bases,
                           const ProtectedFolders& protectedFolders);

// Whether the opened target is a protected folder or contains one.
bool IsProtected(const platform::FileIdentity& target, const ProtectedFolders& protectedFolders);

}  // namespace idlewick

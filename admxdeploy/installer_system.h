// What the installer needs from the system, as two small interfaces: the Win32 program and the
// host tests each bring their own implementation. No operation throws; failures are results.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace admxdeploy {

struct FolderEntry {
    std::wstring name;
    bool is_folder = false;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The entries that a listing such as "C:\ADMX\*.*" finds, "." and ".." included as the
    // system reports them; nothing when the listing cannot start (the folder does not exist).
    virtual std::optional<std::vector<FolderEntry>> List(const std::wstring& pattern) = 0;
    // Creates one folder; its parent must exist.
    virtual bool CreateFolder(const std::wstring& path) = 0;
    // Copies a file, replacing an existing target without changing its attributes: a read-only
    // target makes the copy fail.
    virtual bool CopyFileOver(const std::wstring& from, const std::wstring& to) = 0;
    virtual bool Exists(const std::wstring& path) = 0;
    // Whether a file name matches a wildcard pattern by the shell's rules ("*.*" matches every
    // name, with or without a dot).
    virtual bool NameMatches(const std::wstring& name, const std::wstring& pattern) = 0;
};

class Machine {
public:
    virtual ~Machine() = default;
    // The full path of the running program; empty when it cannot be learnt.
    virtual std::wstring ProgramPath() = 0;
    // The text with its %NAME% references to set variables replaced; references to unset
    // variables stay as they are. The text unchanged when the expansion fails.
    virtual std::wstring ExpandEnvironment(const std::wstring& text) = 0;
    // The Windows folder shared by all users (on a terminal server too), without a trailing
    // backslash; empty when it cannot be learnt.
    virtual std::wstring WindowsFolder() = 0;
    // An information box with an OK button; returns once the user has closed it.
    virtual void ShowBox(const std::wstring& title, const std::wstring& text) = 0;
};

}  // namespace admxdeploy

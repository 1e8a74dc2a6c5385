// The installer's system on Windows.
#pragma once

#include "installer_system.h"

namespace admxdeploy::win32 {

// Passes each call to the matching Win32 function with the path as given, so results follow
// Windows rules: List reports "." and ".." as FindFirstFileW finds them, and NameMatches uses
// PathMatchSpecW.
class Win32FileSystem : public FileSystem {
public:
    std::optional<std::vector<FolderEntry>> List(const std::wstring& pattern) override;
    bool CreateFolder(const std::wstring& path) override;
    bool CopyFileOver(const std::wstring& from, const std::wstring& to) override;
    bool Exists(const std::wstring& path) override;
    bool NameMatches(const std::wstring& name, const std::wstring& pattern) override;
};

// Reads the program's path, the shared Windows folder and the environment through Win32, and shows
// the box with MessageBoxW, which returns once the user has closed it.
class Win32Machine : public Machine {
public:
    std::wstring ProgramPath() override;
    std::wstring ExpandEnvironment(const std::wstring& text) override;
    std::wstring WindowsFolder() override;
    void ShowBox(const std::wstring& title, const std::wstring& text) override;
};

}  // namespace admxdeploy::win32

// The installer's system on the host, for tests: Windows paths map to a folder tree under a
// root ("C:\x" to ROOT/C/x, "\\server\share\x" to ROOT/unc/server/share/x, a path without a
// drive or server to ROOT/nodrive/...), and the machine is a set of plain fields.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "installer.h"
#include "installer_system.h"

namespace admxdeploy::host {

class HostFileSystem : public FileSystem {
public:
    explicit HostFileSystem(std::filesystem::path root) : root_(std::move(root)) {}

    std::filesystem::path ToHost(const std::wstring& windows_path) const;
    // The host runs as root in the tests, where permissions are not enforced: read-only files
    // are a list of their own.
    void MarkReadOnly(const std::wstring& windows_path) { read_only_.insert(ToHost(windows_path)); }

    std::optional<std::vector<FolderEntry>> List(const std::wstring& pattern) override;
    bool CreateFolder(const std::wstring& path) override;
    bool CopyFileOver(const std::wstring& from, const std::wstring& to) override;
    bool Exists(const std::wstring& path) override;
    bool NameMatches(const std::wstring& name, const std::wstring& pattern) override;

private:
    std::filesystem::path root_;
    std::set<std::filesystem::path> read_only_;
};

class HostMachine : public Machine {
public:
    std::wstring program_path;
    std::wstring windows_folder;
    // Variable names in upper case; the lookup ignores case, as Windows does.
    std::map<std::wstring, std::wstring> environment;
    std::vector<Box> boxes;

    std::wstring ProgramPath() override { return program_path; }
    std::wstring ExpandEnvironment(const std::wstring& text) override;
    std::wstring WindowsFolder() override { return windows_folder; }
    void ShowBox(const std::wstring& title, const std::wstring& text) override {
        boxes.push_back({title, text});
    }
};

}  // namespace admxdeploy::host

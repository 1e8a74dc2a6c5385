// The installer's run: the policy definition files beside the program go into the machine's
// local store and the domain's central store, and a box reports the outcome.
#pragma once

#include <string>

#include "installer_system.h"

namespace admxdeploy {

// The domain's central store on SYSVOL, before the environment is expanded.
inline constexpr std::wstring_view kDomainStoreTemplate =
    L"\\\\%userdnsdomain%\\SYSVOL\\%userdnsdomain%\\Policies\\PolicyDefinitions\\";

// The folder "ADMX" beside the program, ending in a backslash; empty when the program's path
// has no folder.
std::wstring SourceFolder(const std::wstring& program_path);

// The "PolicyDefinitions" folder of the Windows folder, ending in a backslash; empty when the
// Windows folder is unknown.
std::wstring LocalStore(const std::wstring& windows_folder);

struct Box {
    std::wstring title;
    std::wstring text;
    bool operator==(const Box&) const = default;
};

// The box for the outcome: its title and first line tell the domain copy's result; a failed
// local copy adds a line that names the local store (an empty `local_store`: the Windows
// folder was unknown).
Box ResultBox(bool domain_copied, const std::wstring& domain_store, bool local_copied,
              const std::wstring& local_store);

// The whole program: copies to the local store, then to the domain store, shows the box and
// returns the exit code, which is always 0.
int RunInstaller(FileSystem& files, Machine& machine);

}  // namespace admxdeploy

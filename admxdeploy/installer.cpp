/*
 * Derives the source folder, the domain store and the local store from the Machine. It copies the
 * ADMX tree first to the local store, then to the domain store, and reports both results in one
 * box. The domain store's path is the expanded template: with the variable unset it still holds
 * the %...% text, and the copy to it is attempted anyway.
 */
#include "installer.h"

#include "tree_copy.h"

namespace admxdeploy {

std::wstring SourceFolder(const std::wstring& program_path) {
    const auto slash = program_path.rfind(L'\\');
    if (slash == std::wstring::npos) return {};
    // "C:\Tools\admxdeploy.exe" gives "C:\Tools\ADMX\".
    return program_path.substr(0, slash + 1) + L"ADMX\\";
}

std::wstring LocalStore(const std::wstring& windows_folder) {
    if (windows_folder.empty()) return {};
    std::wstring store = windows_folder;
    // "C:\Windows" and "C:\Windows\" both give "C:\Windows\PolicyDefinitions\".
    if (store.back() != L'\\') store.push_back(L'\\');
    return store + L"PolicyDefinitions\\";
}

Box ResultBox(bool domain_copied, const std::wstring& domain_store, bool local_copied,
              const std::wstring& local_store) {
    Box box{L"Success", L"Policy definitions for Idlewick are copied to " + domain_store};
    // A failed domain copy replaces both the title and the first line.
    if (!domain_copied) {
        box = {L"Failed", L"Cannot copy Idlewick policy definitions to " + domain_store};
    }
    // The title stays the domain copy's, so that whoever looks for "Success" or "Failed" still
    // finds it; a local store left behind is said on a line of its own.
    if (local_copied) return box;
    if (local_store.empty()) {
        box.text += L"\n\nThe local store could not be updated: the Windows folder is unknown.";
    } else {
        box.text += L"\n\nThe local store " + local_store + L" could not be updated.";
    }
    return box;
}

int RunInstaller(FileSystem& files, Machine& machine) {
    const std::wstring source = SourceFolder(machine.ProgramPath());
    const std::wstring domain_store = machine.ExpandEnvironment(std::wstring(kDomainStoreTemplate));
    const std::wstring local_store = LocalStore(machine.WindowsFolder());

    // An empty local store skips the copy and counts as not copied; a failed local copy does not
    // stop the domain copy.
    const bool local_copied = !local_store.empty() && CopyTree(files, source, local_store);
    const bool domain_copied = CopyTree(files, source, domain_store);

    const Box box = ResultBox(domain_copied, domain_store, local_copied, local_store);
    machine.ShowBox(box.title, box.text);
    // The exit code is 0 whatever the copies gave.
    return 0;
}

}  // namespace admxdeploy

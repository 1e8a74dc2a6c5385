/*
 * Answers identity and folder queries from the shared simulated state that tests fill in.
 */
#include "platform/identity.h"
#include "sim_state.h"

namespace idlewick::platform {

std::wstring CurrentUserName() {
    // A forced failure shows up as an empty name rather than as an error.
    return sim::Failing("CurrentUserName") ? L"" : sim::TheState().userName;
}

std::wstring LocalComputerName() { return sim::TheState().computerName; }

bool SameComputerName(std::wstring_view a, std::wstring_view b) {
    // Lengths are compared first, then each character through sim::UpperCase, so names that differ
    // only in case are equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (sim::UpperCase(a[i]) != sim::UpperCase(b[i])) return false;
    }
    return true;
}

std::wstring OwnProgramPath() { return sim::TheState().programPath; }

// An unknown csidl gives an empty string. This is the only lookup here that takes the lock.
std::wstring SpecialFolder(int csidl) {
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    const auto found = s.specialFolders.find(csidl);
    return found == s.specialFolders.end() ? std::wstring() : found->second;
}

std::wstring TempFolder() { return sim::TheState().tempFolder; }

std::wstring SystemFolder() { return sim::TheState().systemFolder; }

std::wstring WindowsFolder() { return sim::TheState().windowsFolder; }

}  // namespace idlewick::platform

/*
 * Simulates two shared-folder file calls: who owns a file, and size-based rotation of a file to a
 * previous name. Both record the call and wait out a stalled folder before touching state. Owners
 * live in the state's fileOwners map, keyed by host path, and a rotation carries the owner entry
 * over to the new name.
 */
#include "platform/shared_folder.h"
#include "sim_state.h"

namespace idlewick::platform {

namespace fs = std::filesystem;

FileOwner OwnerOfFile(std::wstring_view path) {
    sim::Record("OwnerOfFile", std::wstring(path));
    const fs::path host = sim::HostPath(path);
    sim::WaitWhileStalled(host);
    sim::State& s = sim::TheState();
    std::error_code error;
    // Checked before taking the lock; a missing file counts as owned by another account.
    if (!fs::exists(host, error)) return FileOwner::Other;
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.ownersKept) return FileOwner::NotKept;
    const auto found = s.fileOwners.find(host);
    // A file without an owner entry belongs to the user.
    return found == s.fileOwners.end() || found->second == s.userName ? FileOwner::CurrentUser
                                                                      : FileOwner::Other;
}

RotateResult RotateLargeFile(std::wstring_view path, std::wstring_view previous,
                             uint64_t maxBytes) {
    sim::Record("RotateLargeFile", std::wstring(path));
    const fs::path host = sim::HostPath(path);
    const fs::path previousHost = sim::HostPath(previous);
    sim::WaitWhileStalled(host);
    std::error_code error;
    if (!fs::is_regular_file(host, error)) return RotateResult::NotDue;
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Checks in this order: held open by another process, then a simulated failure, then size. A
    // holder with a count loses one refusal here. failing is read directly because the lock is
    // already held.
    if (sim::RefusedByHolder(s, host) || s.openFiles.count(host) != 0) return RotateResult::Busy;
    if (s.failing.count("RotateLargeFile") != 0) return RotateResult::Denied;
    if (fs::file_size(host, error) <= maxBytes || error) return RotateResult::NotDue;
    fs::rename(host, previousHost, error);
    if (error) return RotateResult::Denied;
    // The rename replaced any earlier previous file, so its owner entry is dropped before the
    // moved file's entry takes its place.
    s.fileOwners.erase(previousHost);
    if (const auto owner = s.fileOwners.extract(host)) {
        s.fileOwners[previousHost] = owner.mapped();
    }
    return RotateResult::Rotated;
}

}  // namespace idlewick::platform

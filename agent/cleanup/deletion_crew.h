// A folder's files deleted by a few threads at once. Each deletion is a few calls into the
// system that mostly wait on it (under Wine, on its single server), so a second thread keeps
// the system busy while the first waits; a browser cache of many thousands of small files then
// goes in about three quarters of the time. The helpers start with the first folder that has
// enough files to share and end with the crew.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file_tree.h"

namespace idlewick {

class DeletionCrew {
public:
    // What deletes one listed entry of an opened folder.
    using DeleteEntry = std::function<void(const platform::TreeItem& folder,
                                           const platform::TreeEntry& entry)>;

    explicit DeletionCrew(DeleteEntry deleteEntry);
    ~DeletionCrew();
    DeletionCrew(const DeletionCrew&) = delete;
    DeletionCrew& operator=(const DeletionCrew&) = delete;

    // Deletes each entry of the folder, shared with the helpers when there are many; returns
    // once all are done, so the folder may go next.
    void DeleteAll(const platform::TreeItem& folder,
                   const std::vector<platform::TreeEntry>& entries);

private:
    void StartHelpers();
    void Help();
    void TakeTurns();

    const DeleteEntry deleteEntry_;
    std::vector<std::thread> helpers_;
    bool helpersStarted_ = false;

    std::mutex lock_;
    std::condition_variable wake_;  // a new batch, or the end
    std::condition_variable done_;  // the last helper is through the batch
    uint64_t batch_ = 0;
    unsigned busy_ = 0;  // helpers not yet through the current batch
    bool ending_ = false;
    const platform::TreeItem* folder_ = nullptr;
    const std::vector<platform::TreeEntry>* entries_ = nullptr;
    std::atomic<size_t> next_{0};
};

}  // namespace idlewick

#include "deletion_crew.h"

#include <system_error>

namespace idlewick {

namespace {

// Fewer entries than this are deleted by the caller alone: waking a helper costs more.
constexpr size_t kShareFrom = 32;
// One helper took as much off as three: the system, not the caller, is what they wait on.
constexpr unsigned kHelpers = 1;

}  // namespace

DeletionCrew::DeletionCrew(DeleteEntry deleteEntry) : deleteEntry_(std::move(deleteEntry)) {}

DeletionCrew::~DeletionCrew() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        ending_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

void DeletionCrew::DeleteAll(const platform::TreeItem& folder,
                             const std::vector<platform::TreeEntry>& entries) {
    if (entries.size() >= kShareFrom) StartHelpers();
    if (helpers_.empty() || entries.size() < kShareFrom) {
        for (const platform::TreeEntry& entry : entries) deleteEntry_(folder, entry);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        folder_ = &folder;
        entries_ = &entries;
        next_ = 0;
        busy_ = static_cast<unsigned>(helpers_.size());
        ++batch_;
    }
    wake_.notify_all();
    TakeTurns();
    std::unique_lock<std::mutex> guard(lock_);
    done_.wait(guard, [this] { return busy_ == 0; });
}

// A helper that cannot be started leaves the work to those that could, the caller at least.
void DeletionCrew::StartHelpers() {
    if (helpersStarted_) return;
    helpersStarted_ = true;
    for (unsigned i = 0; i < kHelpers; ++i) {
        try {
            helpers_.emplace_back([this] { Help(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

// Every helper goes through every batch, if only to find it taken, so a batch cannot start
// while one of them is still in the last.
void DeletionCrew::Help() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        wake_.wait(guard, [this, seen] { return ending_ || batch_ != seen; });
        if (ending_) return;
        seen = batch_;
        guard.unlock();
        TakeTurns();
        guard.lock();
        if (--busy_ == 0) done_.notify_one();
    }
}

void DeletionCrew::TakeTurns() {
    const std::vector<platform::TreeEntry>& entries = *entries_;
    for (size_t i = next_++; i < entries.size(); i = next_++) deleteEntry_(*folder_, entries[i]);
}

}  // namespace idlewick

#include "cleanup/deletion_crew.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace idlewick {
namespace {

// Batches of every size around the point where the crew starts sharing, one after another as
// a walk hands them over: each entry of a batch is deleted exactly once and before DeleteAll
// returns, never one of another batch, and nothing runs after the crew is gone.
TEST(DeletionCrew, EveryEntryOfEachBatchIsDeletedOnceBeforeTheCallReturns) {
    std::mutex lock;
    std::map<std::wstring, int> deleted;
    {
        DeletionCrew crew([&](const platform::TreeItem&, const platform::TreeEntry& entry) {
            // Slow enough now and then for the helper and the caller to overlap.
            if (entry.name.back() == L'7') std::this_thread::sleep_for(std::chrono::microseconds(50));
            std::lock_guard<std::mutex> guard(lock);
            ++deleted[entry.name];
        });
        const platform::TreeItem folder(0, {});
        for (int batch = 0; batch < 120; ++batch) {
            std::vector<platform::TreeEntry> entries;
            for (int i = 0; i < batch; ++i) {
                entries.push_back({std::to_wstring(batch) + L"/" + std::to_wstring(i)});
            }
            crew.DeleteAll(folder, entries);
            std::lock_guard<std::mutex> guard(lock);
            ASSERT_EQ(deleted.size(), static_cast<size_t>(batch * (batch + 1) / 2))
                << "after batch " << batch;
            for (const platform::TreeEntry& entry : entries) {
                ASSERT_EQ(deleted[entry.name], 1) << "entry " << std::string(entry.name.begin(), entry.name.end());
            }
        }
    }
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(deleted.size(), static_cast<size_t>(119 * 120 / 2));
}

}  // namespace
}  // namespace idlewick

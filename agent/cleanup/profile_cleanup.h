// The profile cleanup: browser caches, temporary folders and the recycle bin, with a marker
// file that tells later settings loads that a first cleanup has been done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace idlewick {

// Cleans the user's profile, row by row of the targets, then writes the marker. Runs on a
// worker thread; its starter counts it in CleanupBusy. The argument of the thread start is
// ignored.
void CleanProfile(int argument);

// The text of the event that ends a cleanup.
std::wstring CleanupEndedText(uint64_t deleted, uint64_t inUse, int64_t elapsedMs);

// The marker's path below the local application-data folder.
inline constexpr std::wstring_view kCleanupMarker = L"\\Idlewick2\\Cleanup.dat";

}  // namespace idlewick

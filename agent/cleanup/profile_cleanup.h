// The profile cleanup: browser caches, temporary folders and the recycle bin.
#pragma once

namespace idlewick {

// Cleans the user's profile; runs on a worker thread and announces itself through CleanupBusy.
void CleanProfile(int argument);

}  // namespace idlewick

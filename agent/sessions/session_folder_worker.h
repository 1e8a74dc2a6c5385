// The session folder is usually a share, and a share can stall for many seconds. Its file work
// runs here, off the main thread, one piece after another in the order it was asked for, on
// one worker thread at a time; results come back to the main thread as replies
// (ReplyToMainThread in core/worker_threads).
#pragma once

#include <functional>

namespace idlewick {

// Queues the work; a worker thread starts when none is running and ends when the queue is
// empty, so no thread is left waiting at exit. Without a thread the work runs at once.
void RunInSessionFolder(std::function<void()> work);

// True while work is queued or running.
bool SessionFolderBusy();

// Back to the state at process start: nothing queued. Only while no worker runs.
void ResetSessionFolderWork();

}  // namespace idlewick

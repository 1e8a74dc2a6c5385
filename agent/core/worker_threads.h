// Worker threads, and their results handed back to the main thread.
//
// Counted workers are those the main loop waits for. The starter raises the worker's busy
// counter before the thread exists, so the main loop can never see the end of the session
// requested while a worker has not yet announced itself; the worker lowers it when its work is
// done and wakes the main loop. Counters, not flags: two workers of one kind may overlap.
//
// Other workers do file work that may stall on a share; the main loop never waits for them, and
// they hand their results back as replies, which the main loop runs after every wait.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace idlewick {

// False when no thread could be started; the counter is then as it was.
bool StartCountedWorker(std::atomic<int>& busy, std::function<void()> work);

void RaiseBusy(std::atomic<int>& busy);
// Lowers the counter and wakes the main loop, which may now be free to leave.
void LowerBusy(std::atomic<int>& busy);

// Runs the work on a worker thread that nobody waits for but the exit (within its limit);
// without a thread, at once.
void StartWorker(std::function<void()> work);

// Queues a reply for the main thread and wakes it.
void ReplyToMainThread(std::function<void()> reply);
// Runs the replies that have arrived; the main loop calls it after every wait.
void RunMainThreadReplies();
// Back to the state at process start: no replies. Only while no worker runs.
void ResetMainThreadReplies();

}  // namespace idlewick

// Worker threads that the main loop waits for. The starter raises the worker's busy counter
// before the thread exists, so the main loop can never see the end of the session requested
// while a worker has not yet announced itself; the worker lowers it when its work is done and
// wakes the main loop. Counters, not flags: two workers of one kind may overlap.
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

}  // namespace idlewick

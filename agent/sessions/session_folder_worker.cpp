/*
 * Queues folder work and drains it in order on at most one thread. The call that finds
 * workerRunning false sets it and starts RunQueuedWork, or runs it itself if no thread starts. The
 * drainer pops items until it sees the queue empty.
 */
#include "session_folder_worker.h"

#include <deque>
#include <mutex>

#include "platform/process.h"

namespace idlewick {

namespace {

std::mutex queueLock;
std::deque<std::function<void()>> queuedWork;
bool workerRunning = false;

void RunQueuedWork(intptr_t) {
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard<std::mutex> guard(queueLock);
            if (queuedWork.empty()) {
                // Cleared under the lock that saw the queue empty, so work pushed afterwards
                // always starts a new drainer.
                workerRunning = false;
                return;
            }
            work = std::move(queuedWork.front());
            queuedWork.pop_front();
        }
        work();
    }
}

}  // namespace

void RunInSessionFolder(std::function<void()> work) {
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        queuedWork.push_back(std::move(work));
        if (workerRunning) return;
        workerRunning = true;
    }
    if (!platform::StartWorkerThread(RunQueuedWork, 0)) RunQueuedWork(0);
}

bool SessionFolderBusy() {
    const std::lock_guard<std::mutex> guard(queueLock);
    return workerRunning;
}

void ResetSessionFolderWork() {
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        queuedWork.clear();
        workerRunning = false;
    }
}

}  // namespace idlewick

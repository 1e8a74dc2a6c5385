/*
 * Starts worker threads that each take ownership of their heap-held work, optionally counted on an
 * atomic busy counter. It also queues the closures that workers hand back for the main thread. A
 * worker's argument is the raw pointer to its work, which the starter releases only once the
 * thread exists and the worker deletes after running it. Replies wait in a mutex-guarded queue
 * that the main thread drains in arrival order.
 */
#include "worker_threads.h"

#include <deque>
#include <mutex>

#include "platform/event_window.h"
#include "platform/process.h"

namespace idlewick {

namespace {

struct CountedWork {
    std::atomic<int>* busy;
    std::function<void()> work;
};

void RunCountedWork(intptr_t argument) {
    std::unique_ptr<CountedWork> counted(reinterpret_cast<CountedWork*>(argument));
    counted->work();
    LowerBusy(*counted->busy);
}

void RunWork(intptr_t argument) {
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(argument));
    (*work)();
}

struct ReplyQueue {
    std::mutex lock;
    std::deque<std::function<void()>> replies;
};

// Never destroyed: a worker that a stalled share holds past the exit's wait may still reply
// while the runtime tears its statics down.
ReplyQueue& Replies() {
    static auto* const queue = new ReplyQueue;
    return *queue;
}

}  // namespace

void RaiseBusy(std::atomic<int>& busy) { ++busy; }

void LowerBusy(std::atomic<int>& busy) {
    --busy;
    platform::WakeMainLoop();
}

bool StartCountedWorker(std::atomic<int>& busy, std::function<void()> work) {
    // The counter is raised before the thread is started, so a failed start must lower it again,
    // and that also wakes the main loop.
    RaiseBusy(busy);
    auto counted = std::make_unique<CountedWork>(CountedWork{&busy, std::move(work)});
    if (!platform::StartWorkerThread(RunCountedWork, reinterpret_cast<intptr_t>(counted.get()))) {
        LowerBusy(busy);
        return false;
    }
    counted.release();  // the worker owns it now
    return true;
}

void StartWorker(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    if (platform::StartWorkerThread(RunWork, reinterpret_cast<intptr_t>(owned.get()))) {
        owned.release();  // the worker owns it now
        return;
    }
    (*owned)();
}

void ReplyToMainThread(std::function<void()> reply) {
    ReplyQueue& queue = Replies();
    {
        const std::lock_guard<std::mutex> guard(queue.lock);
        queue.replies.push_back(std::move(reply));
    }
    platform::WakeMainLoop();
}

void RunMainThreadReplies() {
    ReplyQueue& queue = Replies();
    for (;;) {
        std::function<void()> reply;
        {
            const std::lock_guard<std::mutex> guard(queue.lock);
            if (queue.replies.empty()) return;
            reply = std::move(queue.replies.front());
            queue.replies.pop_front();
        }
        // Each reply runs outside the lock, so it may queue further replies. Those also run within
        // this call, because the loop repeats until the queue is empty.
        reply();
    }
}

void ResetMainThreadReplies() {
    ReplyQueue& queue = Replies();
    const std::lock_guard<std::mutex> guard(queue.lock);
    queue.replies.clear();
}

}  // namespace idlewick

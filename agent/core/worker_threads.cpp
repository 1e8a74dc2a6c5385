#include "worker_threads.h"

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

}  // namespace

void RaiseBusy(std::atomic<int>& busy) { ++busy; }

void LowerBusy(std::atomic<int>& busy) {
    --busy;
    platform::WakeMainLoop();
}

bool StartCountedWorker(std::atomic<int>& busy, std::function<void()> work) {
    RaiseBusy(busy);
    auto counted = std::make_unique<CountedWork>(CountedWork{&busy, std::move(work)});
    if (!platform::StartWorkerThread(RunCountedWork, reinterpret_cast<intptr_t>(counted.get()))) {
        LowerBusy(busy);
        return false;
    }
    counted.release();  // the worker owns it now
    return true;
}

}  // namespace idlewick

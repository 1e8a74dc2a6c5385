/*
 * Simulates process services: the command line, the single-instance mutex, hidden child processes,
 * worker threads, session and shutdown settings, and waiting on other processes. Most calls only
 * record themselves and answer from the shared state. Workers run inline, or, when
 * workersInParallel is set, as real threads counted in runningWorkers so that WaitForWorkerThreads
 * can wait for them. Waiting on processes moves the virtual clock forward instead of sleeping.
 */
#include <algorithm>
#include <chrono>

#include "platform/process.h"
#include "sim_state.h"

namespace idlewick::platform {

std::vector<std::wstring> CommandLineParameters() { return sim::TheState().commandLine; }

InstanceClaim ClaimInstanceMutex(std::wstring_view name) {
    sim::Record("ClaimInstanceMutex", std::wstring(name));
    sim::State& s = sim::TheState();
    // A forced failure is checked before the running flag, so it takes priority and the agent runs
    // unprotected.
    if (sim::Failing("ClaimInstanceMutex")) return InstanceClaim::Unprotected;
    if (s.agentAlreadyRunning) return InstanceClaim::AlreadyRunning;
    // The mutex is marked as held only on a first claim.
    s.mutexClaimed = true;
    return InstanceClaim::First;
}

bool StartHiddenProcess(std::wstring_view program, std::wstring_view parameters, uint32_t waitMs) {
    // The wait appears in the record only when it is nonzero.
    sim::Record("StartHiddenProcess",
                std::wstring(program) + L" " + std::wstring(parameters) +
                    (waitMs != 0 ? L" (waited " + std::to_wstring(waitMs) + L" ms)" : L""));
    // Nothing is started; the result follows only the failure switch.
    return !sim::Failing("StartHiddenProcess");
}

bool SetWorkingFolder(std::wstring_view path) {
    sim::Record("SetWorkingFolder", std::wstring(path));
    sim::TheState().workingFolder = path;
    return true;
}

bool StartWorkerThread(void (*work)(intptr_t), intptr_t argument) {
    sim::Record("StartWorkerThread", std::to_wstring(argument));
    if (sim::Failing("StartWorkerThread")) return false;
    sim::State& s = sim::TheState();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // The count is raised under the lock before the thread starts, so a waiter never sees zero
        // while work is still pending.
        if (s.workersInParallel) {
            ++s.runningWorkers;
            s.workers.emplace_back([&s, work, argument] {
                work(argument);
                // The count drops under the lock after the work returns, and waiters are woken to
                // check it again.
                std::lock_guard<std::mutex> done(s.lock);
                --s.runningWorkers;
                s.workersChanged.notify_all();
            });
            return true;
        }
    }
    // Inline, so that tests stay deterministic; the caller may not rely on running in parallel.
    work(argument);
    return true;
}

bool WaitForWorkerThreads(uint32_t maxWaitMs) {
    sim::Record("WaitForWorkerThreads", std::to_wstring(maxWaitMs));
    sim::State& s = sim::TheState();
    std::unique_lock<std::mutex> guard(s.lock);
    // This returns true as soon as no worker is running, which is at once if none were started.
    // Otherwise it returns false after maxWaitMs.
    return s.workersChanged.wait_for(guard, std::chrono::milliseconds(maxWaitMs),
                                     [&] { return s.runningWorkers == 0; });
}

bool RegisterRestartAfterUpdate(std::wstring_view parameters) {
    sim::Record("RegisterRestartAfterUpdate", std::wstring(parameters));
    return true;
}

std::optional<uint32_t> OwnSessionId() {
    sim::Record("OwnSessionId");
    if (sim::Failing("OwnSessionId")) return std::nullopt;
    return sim::kOwnSessionId;
}

bool SetShutdownPriority(uint32_t level, uint32_t flags) {
    sim::Record("SetShutdownPriority", std::to_wstring(level) + L" " + std::to_wstring(flags));
    return true;
}

// Worker threads run inline, so every call comes from one thread; a fixed identifier (Windows'
// are multiples of 4) keeps the tests repeatable.
uint32_t CurrentThreadId() { return 0x1F4C; }

std::wstring ProcessImagePath(uint32_t processId) {
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    const auto found = s.processes.find(processId);
    // A process counts as ended once the virtual clock reaches its end time; then, as for an
    // unknown id, the path is empty.
    if (found == s.processes.end() || found->second.endsAtMs <= s.nowMs) return {};
    return found->second.imagePath;
}

// The virtual clock moves on to the last end, or by the whole wait when one runs on.
bool WaitForProcessesToEnd(std::span<const uint32_t> processIds, uint32_t maxWaitMs) {
    sim::State& s = sim::TheState();
    std::wstring detail;
    int64_t lastEnd = s.nowMs;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        for (const uint32_t id : processIds) {
            detail += (detail.empty() ? L"" : L" ") + std::to_wstring(id);
            const auto found = s.processes.find(id);
            // Unknown ids do not lengthen the wait.
            if (found != s.processes.end()) lastEnd = std::max(lastEnd, found->second.endsAtMs);
        }
    }
    sim::Record("WaitForProcessesToEnd", detail + L" " + std::to_wstring(maxWaitMs));
    // At nowMs 1000 with the last end at 1500 and a 300 ms wait, 500 is more than 300, so the
    // clock moves to 1300 and the result is false.
    const bool ended = lastEnd - s.nowMs <= maxWaitMs;
    s.nowMs = ended ? lastEnd : s.nowMs + maxWaitMs;
    return ended;
}

std::wstring SystemErrorMessage(uint32_t code) {
    // A few of the system's texts, enough to show the shape of the real ones.
    switch (code) {
        case 2: return L"The system cannot find the file specified.\r\n";
        case 5: return L"Access is denied.\r\n";
        case 32:
            return L"The process cannot access the file because it is being used by another "
                   L"process.\r\n";
        // Codes not listed give an empty text.
        default: return L"";
    }
}

}  // namespace idlewick::platform

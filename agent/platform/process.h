// The agent's own process: its command line, its single-instance mutex, starting helper
// programs and its place in the system's shutdown order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace idlewick::platform {

// The program's parameters, split by the system's command-line rules, without the program
// name itself.
std::vector<std::wstring> CommandLineParameters();

enum class InstanceClaim {
    First,           // the mutex is new: this is the only agent in the logon session
    AlreadyRunning,  // another agent of this logon session holds the mutex
    Unprotected,     // the mutex could not be created
};
// Creates (and keeps until process exit) the named mutex with initial ownership.
InstanceClaim ClaimInstanceMutex(std::wstring_view name);

// Starts a program with a hidden window. With a wait, returns once the program has ended or
// the wait is over; the program's outcome is not reported either way.
bool StartHiddenProcess(std::wstring_view program, std::wstring_view parameters,
                        uint32_t waitMs = 0);

bool SetWorkingFolder(std::wstring_view path);

// Runs the work on a new thread; false when no thread could be started. The platform keeps the
// thread so that the exit can wait for it.
bool StartWorkerThread(void (*work)(intptr_t argument), intptr_t argument);
// Waits until every worker thread started so far has ended, at most the given time; false
// when some still run.
bool WaitForWorkerThreads(uint32_t maxWaitMs);

bool SetShutdownPriority(uint32_t level, uint32_t flags);
// Asks the system to start the program again, with these parameters, after an installer has
// had Restart Manager close it; not after a crash, a hang or a restart of the computer, when
// the logon starts it anyway. False when the system cannot.
bool RegisterRestartAfterUpdate(std::wstring_view parameters);
// The number of the logon session the agent runs in; nothing when the system cannot tell.
std::optional<uint32_t> OwnSessionId();

// The full path of a running process's program file; empty when it has ended or cannot be
// asked.
std::wstring ProcessImagePath(uint32_t processId);
// Waits until every one of the processes has ended, at most the given time; true when they all
// have (a process that cannot be found has ended).
bool WaitForProcessesToEnd(std::span<const uint32_t> processIds, uint32_t maxWaitMs);

// The system's identifier of the calling thread.
uint32_t CurrentThreadId();

// The system's message text for an error code, as the system gives it (with its final line
// break); empty when the system has none.
std::wstring SystemErrorMessage(uint32_t code);

}  // namespace idlewick::platform

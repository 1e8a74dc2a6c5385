// The flags and operation codes that cross modules. Everything else lives in the module that
// owns it.
#pragma once

#include <atomic>

namespace idlewick {

// What the agent is doing to the session or the machine (PendingOperation) and which end of
// the session the system accepted (StartedOperation).
namespace operation {
constexpr int None = 0;
constexpr int Lock = 2;
constexpr int Disconnect = 4;
constexpr int Standby = 6;
constexpr int Logoff = 8;
constexpr int ForcedLogoff = 9;
constexpr int Shutdown = 10;
constexpr int ForcedShutdown = 11;
constexpr int Restart = 12;
constexpr int ForcedRestart = 13;
constexpr int SystemEnd = 14;  // restart or shutdown announced by the system
}  // namespace operation

// Raised when the session is to end; the main loop leaves once no worker is busy.
extern std::atomic<int> QuitRequested;
// Each busy flag has one writer (its worker thread); the main loop only reads it.
extern std::atomic<int> LogoffTasksBusy;
extern std::atomic<int> CleanupBusy;
extern std::atomic<int> UserEventLogBusy;

// Main thread only.
extern int StartedOperation;
extern int PendingOperation;
extern bool LogWindowEnabled;

// Back to the values at process start.
void ResetAgentState();

}  // namespace idlewick

// The agent's process from its first step to its exit: start-up, main loop, exit sequence.
#pragma once

namespace idlewick {

// Runs the agent until the session ends; returns the process exit code, always 0.
int RunAgent();

// The forced end repeated at exit when ForceQuit is on, chosen by StartedOperation.
struct ForcedEnd {
    int pendingOperation;  // the forced operation code
    enum class Kind { Logoff, Restart, PowerOff } kind;
};
ForcedEnd ForcedEndFor(int startedOperation);

}  // namespace idlewick

#include "platform/session_control.h"
#include "sim_state.h"

namespace idlewick::platform {

namespace {

// Records the request; the simulated system accepts it unless the test made the call fail.
bool Request(const char* name, std::wstring detail = {}) {
    sim::Record(name, std::move(detail));
    return !sim::Failing(name);
}

}  // namespace

bool AdjustShutdownPrivilege() { return Request("AdjustShutdownPrivilege"); }

bool DisconnectThisSession() { return Request("DisconnectThisSession"); }

bool RequestStandby() { return Request("RequestStandby"); }

void LockThisWorkstation() { Request("LockThisWorkstation"); }

bool RequestExitWindows(uint32_t flags) {
    return Request("RequestExitWindows", std::to_wstring(flags));
}

bool RequestShutdown(uint32_t flags) { return Request("RequestShutdown", std::to_wstring(flags)); }

}  // namespace idlewick::platform

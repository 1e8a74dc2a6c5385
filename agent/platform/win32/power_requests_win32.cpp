#include <windows.h>

#include <wtsapi32.h>

#include "dynamic_function_win32.h"
#include "handles_win32.h"
#include "platform/power_requests.h"

namespace idlewick::platform {

namespace {

using CallNtPowerInformationFunction = LONG WINAPI(POWER_INFORMATION_LEVEL, PVOID, ULONG, PVOID,
                                                   ULONG);

// Looked up once, at the first question, and kept: a load and a release every second would
// cost more than the question itself.
struct PowerLibrary {
    win32::UniqueModule module{win32::LoadSystemLibrary(L"powrprof.dll")};
    CallNtPowerInformationFunction* call =
        module ? reinterpret_cast<CallNtPowerInformationFunction*>(reinterpret_cast<void*>(
                     GetProcAddress(module.get(), "CallNtPowerInformation")))
               : nullptr;
};

}  // namespace

std::optional<uint32_t> SystemExecutionState() {
    static const PowerLibrary library;
    if (library.call == nullptr) return std::nullopt;
    ULONG state = 0;
    // STATUS_SUCCESS is 0; anything else leaves the state unknown.
    if (library.call(::SystemExecutionState, nullptr, 0, &state, sizeof(state)) != 0) {
        return std::nullopt;
    }
    return state;
}

std::optional<std::vector<TerminalSession>> TerminalSessions() {
    const win32::DynamicFunction<decltype(WTSEnumerateSessionsW)> enumerate(
        L"wtsapi32.dll", "WTSEnumerateSessionsW");
    const win32::DynamicFunction<decltype(WTSFreeMemory)> release(L"wtsapi32.dll", "WTSFreeMemory");
    if (!enumerate || !release) return std::nullopt;
    WTS_SESSION_INFOW* info = nullptr;
    DWORD count = 0;
    if (!enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &info, &count)) return std::nullopt;
    // The list belongs to the system's allocator until WTSFreeMemory takes it back.
    struct Listing {
        const win32::DynamicFunction<decltype(WTSFreeMemory)>& release;
        WTS_SESSION_INFOW* info;
        ~Listing() {
            if (info != nullptr) release(info);
        }
    } const listing{release, info};
    std::vector<TerminalSession> sessions;
    if (listing.info == nullptr) return sessions;
    sessions.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        sessions.push_back(
            {listing.info[i].SessionId, static_cast<uint32_t>(listing.info[i].State)});
    }
    return sessions;
}

}  // namespace idlewick::platform

#include <windows.h>

#include <shellapi.h>
#include <string>

#include "handles_win32.h"
#include "platform/process.h"

namespace idlewick::platform {

namespace {
// Held until the process ends; the system releases the mutex then.
win32::UniqueKernelHandle instanceMutex;
}  // namespace

std::vector<std::wstring> CommandLineParameters() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return {};
    win32::UniqueLocalMemory owner(reinterpret_cast<HLOCAL>(arguments));
    std::vector<std::wstring> parameters;
    for (int i = 1; i < count; ++i) parameters.emplace_back(arguments[i]);
    return parameters;
}

InstanceClaim ClaimInstanceMutex(std::wstring_view name) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, std::wstring(name).c_str());
    if (mutex == nullptr) return InstanceClaim::Unprotected;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    instanceMutex.reset(mutex);
    return existed ? InstanceClaim::AlreadyRunning : InstanceClaim::First;
}

bool StartHiddenProcess(std::wstring_view program, std::wstring_view parameters, uint32_t waitMs) {
    std::wstring commandLine = L"\"";
    commandLine += program;
    commandLine += L"\" ";
    commandLine += parameters;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    win32::UniqueKernelHandle processHandle(process.hProcess);
    win32::UniqueKernelHandle threadHandle(process.hThread);
    if (waitMs != 0) WaitForSingleObject(processHandle.get(), waitMs);
    return true;
}

bool SetWorkingFolder(std::wstring_view path) {
    return SetCurrentDirectoryW(std::wstring(path).c_str()) != 0;
}

namespace {

struct WorkerStart {
    void (*work)(intptr_t);
    intptr_t argument;
};

DWORD WINAPI RunWorker(void* parameter) {
    const WorkerStart start = *static_cast<WorkerStart*>(parameter);
    delete static_cast<WorkerStart*>(parameter);
    start.work(start.argument);
    return 0;
}

}  // namespace

bool StartWorkerThread(void (*work)(intptr_t), intptr_t argument) {
    auto* start = new WorkerStart{work, argument};
    win32::UniqueKernelHandle thread(CreateThread(nullptr, 0, RunWorker, start, 0, nullptr));
    if (!thread) {
        delete start;
        return false;
    }
    return true;  // the handle is closed at once: nobody waits for the worker
}

bool SetShutdownPriority(uint32_t level, uint32_t flags) {
    return SetProcessShutdownParameters(level, flags) != 0;
}

std::wstring SystemErrorMessage(uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    win32::UniqueLocalMemory owner(buffer);
    if (length == 0 || buffer == nullptr) return {};
    return std::wstring(buffer, length);
}

}  // namespace idlewick::platform

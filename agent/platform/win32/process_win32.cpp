/*
 * Wraps the Win32 process and thread calls the agent needs. These cover the command line, a named
 * single-instance mutex, hidden child processes, worker threads, restart registration, session and
 * image-path queries, waits on other processes, and system error text. Worker threads are kept in
 * a locked list of handles: StartWorkerThread adds to it and prunes ended threads, and
 * WaitForWorkerThreads drains it against a deadline. The instance mutex sits in a file-level
 * handle so it stays held until the process ends. Owning wrappers release handles and system
 * buffers on every return.
 */
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "dynamic_function_win32.h"
#include "handles_win32.h"
#include "platform/process.h"

namespace idlewick::platform {

namespace {
// Held until the process ends; the system releases the mutex then.
win32::UniqueKernelHandle instanceMutex;
}  // namespace

// Starts at index 1 to skip argument 0, the program path, and gives an empty list if parsing
// fails.
std::vector<std::wstring> CommandLineParameters() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return {};
    // Frees the array on every return, after its strings have been copied into parameters.
    win32::UniqueLocalMemory owner(reinterpret_cast<HLOCAL>(arguments));
    std::vector<std::wstring> parameters;
    for (int i = 1; i < count; ++i) parameters.emplace_back(arguments[i]);
    return parameters;
}

// The handle is kept whether or not the name already existed, so later runs see it as taken while
// this process lives. Only a failed create yields Unprotected.
InstanceClaim ClaimInstanceMutex(std::wstring_view name) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, std::wstring(name).c_str());
    if (mutex == nullptr) return InstanceClaim::Unprotected;
    // Must be read right after CreateMutexW, before any other call can change the last error. For
    // an existing mutex, CreateMutexW opens a handle but does not own it.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    instanceMutex.reset(mutex);
    return existed ? InstanceClaim::AlreadyRunning : InstanceClaim::First;
}

// Quotes the program so spaces in its path stay one token, then starts it with its window hidden.
// With waitMs 0 it returns at once. Otherwise it waits up to waitMs for the child to end, and
// returns true either way once the child started.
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
    // CreateProcessW may write into the command line, so it gets the string's writable buffer.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // Both handles close on return; closing them does not stop the child.
    win32::UniqueKernelHandle processHandle(process.hProcess);
    win32::UniqueKernelHandle threadHandle(process.hThread);
    if (waitMs != 0) WaitForSingleObject(processHandle.get(), waitMs);
    return true;
}

bool SetWorkingFolder(std::wstring_view path) {
    return SetCurrentDirectoryW(std::wstring(path).c_str()) != 0;
}

namespace {

// Allocated on the heap by StartWorkerThread and passed to the new thread, which frees it.
struct WorkerStart {
    void (*work)(intptr_t);
    intptr_t argument;
};

// Copies the block and frees it before running work, so the free does not wait on a long job. If
// CreateThread fails, the starter frees the block instead.
DWORD WINAPI RunWorker(void* parameter) {
    const WorkerStart start = *static_cast<WorkerStart*>(parameter);
    delete static_cast<WorkerStart*>(parameter);
    start.work(start.argument);
    return 0;
}

// Threads that may still run, so that the exit can wait for them before the runtime tears
// down what they use. Workers are started from several threads, hence the lock.
std::mutex workersLock;
std::vector<win32::UniqueKernelHandle> workers;

// Must be called with workersLock held. A zero-timeout wait tells whether a thread has ended, and
// erasing its entry closes the handle.
void ForgetEndedWorkers() {
    std::erase_if(workers, [](const win32::UniqueKernelHandle& thread) {
        return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0;
    });
}

}  // namespace

// Prunes ended threads before each push so the list does not grow with every start.
bool StartWorkerThread(void (*work)(intptr_t), intptr_t argument) {
    auto* start = new WorkerStart{work, argument};
    win32::UniqueKernelHandle thread(CreateThread(nullptr, 0, RunWorker, start, 0, nullptr));
    if (!thread) {
        delete start;
        return false;
    }
    const std::lock_guard<std::mutex> guard(workersLock);
    ForgetEndedWorkers();
    workers.push_back(std::move(thread));
    return true;
}

// Waits on one live worker at a time and returns true only once the list is empty. Example: with
// maxWaitMs 500 and a worker that never ends, it waits about 500 ms, then finds now >= deadline
// and returns false.
bool WaitForWorkerThreads(uint32_t maxWaitMs) {
    const ULONGLONG deadline = GetTickCount64() + maxWaitMs;
    for (;;) {
        // A copy of the handle to wait on: a worker starting another one may close the
        // original meanwhile, once it has ended.
        win32::UniqueKernelHandle next;
        {
            const std::lock_guard<std::mutex> guard(workersLock);
            ForgetEndedWorkers();
            if (workers.empty()) return true;
            HANDLE copy = nullptr;
            // SYNCHRONIZE is enough access to wait on the copy.
            if (!DuplicateHandle(GetCurrentProcess(), workers.front().get(), GetCurrentProcess(),
                                 &copy, SYNCHRONIZE, FALSE, 0)) {
                return false;
            }
            next.reset(copy);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // The wait result is ignored; the next pass rechecks both the list and the deadline.
        WaitForSingleObject(next.get(), static_cast<DWORD>(deadline - now));
    }
}

bool SetShutdownPriority(uint32_t level, uint32_t flags) {
    return SetProcessShutdownParameters(level, flags) != 0;
}

// Looked up at run time, so it returns false where kernel32 lacks the export. The flags exclude
// restarts after a crash, a hang or a reboot.
bool RegisterRestartAfterUpdate(std::wstring_view parameters) {
    // Windows Vista and later.
    using Register = HRESULT WINAPI(PCWSTR, DWORD);
    const win32::DynamicFunction<Register> registerRestart(L"kernel32.dll",
                                                           "RegisterApplicationRestart");
    if (!registerRestart) return false;
    const std::wstring text(parameters);
    return SUCCEEDED(registerRestart(text.c_str(),
                                     RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT));
}

std::optional<uint32_t> OwnSessionId() {
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session)) return std::nullopt;
    return session;
}

uint32_t CurrentThreadId() { return GetCurrentThreadId(); }

// A buffer of 32768 characters fits the longest extended path. The size is passed in and out and
// comes back as the characters written without the NUL, so the resize trims the buffer. Returns an
// empty string if the open or the query fails.
std::wstring ProcessImagePath(uint32_t processId) {
    const win32::UniqueKernelHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) return {};
    path.resize(size);
    return path;
}

// Ids that cannot be opened count as ended. Example: 70 open processes wait as a batch of 64 and
// then a batch of 6. The second batch gets only the time the first left, and a left of 0 just
// polls.
bool WaitForProcessesToEnd(std::span<const uint32_t> processIds, uint32_t maxWaitMs) {
    std::vector<win32::UniqueKernelHandle> processes;
    for (const uint32_t id : processIds) {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
        if (process != nullptr) processes.emplace_back(process);  // else it has ended
    }
    const ULONGLONG deadline = GetTickCount64() + maxWaitMs;
    // One wait takes at most MAXIMUM_WAIT_OBJECTS handles; the rest wait in the time left.
    for (size_t first = 0; first < processes.size(); first += MAXIMUM_WAIT_OBJECTS) {
        const size_t count = std::min<size_t>(processes.size() - first, MAXIMUM_WAIT_OBJECTS);
        HANDLE batch[MAXIMUM_WAIT_OBJECTS];
        for (size_t i = 0; i < count; ++i) batch[i] = processes[first + i].get();
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(count), batch, TRUE, left);
        // With a wait for all, success is below WAIT_OBJECT_0 + count. A timeout or a failed wait
        // lands at or above it and returns false.
        if (result >= WAIT_OBJECT_0 + count) return false;
    }
    return true;
}

// With FORMAT_MESSAGE_ALLOCATE_BUFFER, the system allocates the text and stores its address
// through the cast pointer, and owner frees it. A code with no message gives an empty string.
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

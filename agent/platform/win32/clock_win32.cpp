/*
 * Reads the host's clocks through Win32: local wall time, UTC milliseconds via the shared
 * file-time conversion, the performance counter and its frequency, and the tick count.
 */
#include <windows.h>

#include <string>

#include "file_time_win32.h"
#include "platform/clock.h"

namespace idlewick::platform {

LocalTime LocalTimeNow() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

int64_t UtcNowMs() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return win32::UtcMsFromFileTime(now);
}

int64_t PerformanceFrequency() {
    LARGE_INTEGER frequency;
    // A failed query gives 0 instead of an unset value, for the frequency and the counter alike.
    if (!QueryPerformanceFrequency(&frequency)) return 0;
    return frequency.QuadPart;
}

int64_t PerformanceCounter() {
    LARGE_INTEGER counter;
    if (!QueryPerformanceCounter(&counter)) return 0;
    return counter.QuadPart;
}

int64_t SystemTickCountMs() { return static_cast<int64_t>(GetTickCount64()); }

void SleepMs(uint32_t ms) { Sleep(ms); }

}  // namespace idlewick::platform

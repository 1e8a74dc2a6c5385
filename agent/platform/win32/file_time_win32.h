// FILETIME (100 ns since 1601 UTC) to and from the seam's milliseconds since 1970 UTC.
#pragma once

#include <windows.h>

#include <cstdint>

namespace idlewick::win32 {

constexpr int64_t kUnixEpochFileTime = 116444736000000000;  // 1970-01-01 in 100 ns units
constexpr int64_t kFileTimePerMs = 10000;

inline int64_t UtcMsFromFileTime(const FILETIME& time) {
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                               time.dwLowDateTime);
    return (ticks - kUnixEpochFileTime) / kFileTimePerMs;
}

inline FILETIME FileTimeFromUtcMs(int64_t utcMs) {
    const uint64_t ticks = static_cast<uint64_t>(utcMs * kFileTimePerMs + kUnixEpochFileTime);
    return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace idlewick::win32

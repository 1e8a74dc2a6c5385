// Names of session files in the shared session folder: prefix, user, "." start time as 14
// digits, "." computer, for example "_anna.20250303080509.PC17".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace idlewick {

// Files with this prefix take part in the session limit.
inline constexpr std::wstring_view kLimitPrefix = L"_";

std::wstring SessionFileName(std::wstring_view prefix, std::wstring_view user,
                             const platform::LocalTime& start, std::wstring_view computer);

struct SessionName {
    int64_t startSeconds = 0;  // local wall-clock seconds since 1970, no time-zone conversion
    std::wstring computer;
};

// The start and computer of a session file of this user, or nothing: only the exact form
// prefix + user + "." + 14 digits of a real local time + "." + a computer name counts. Prefix
// and user are compared ignoring ASCII letter case, as the system compares file names, and the
// user's name is taken whole, so "_anna.b.20250303080509.PC17" is not a session of anna and a
// dot inside a user's name shifts nothing.
std::optional<SessionName> ParseSessionFileName(std::wstring_view name, std::wstring_view prefix,
                                                std::wstring_view user);

// Seconds since 1970-01-01 00:00:00 of the wall-clock time, counted without time zone.
int64_t WallClockSeconds(const platform::LocalTime& time);

}  // namespace idlewick

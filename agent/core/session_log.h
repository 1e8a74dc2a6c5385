// The agent's diagnostic log, Session.log, in the user's local application-data folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/event_log.h"
#include "platform/clock.h"

namespace idlewick {

// A file strictly larger than this is rotated before the next line.
constexpr uint64_t kSessionLogRotationBytes = 524288;

// Appends one time-stamped line. Callable from any thread; never fails towards the caller.
void LogLine(std::wstring_view text);
// The same line, also reported to the Windows Event Log as the event.
void LogLine(std::wstring_view text, AgentEvent event);

// The system's message text for a Win32 error code, without its final line break; empty when
// the system has none.
std::wstring ErrorText(uint32_t code);

// The folder Session.log lives in; empty when neither the local application-data folder nor
// the temporary folder can be determined.
std::wstring SessionLogFolder();

// "yyyy-mm-dd hh:ii:ss", local time, every number zero-padded.
std::wstring FormatTimeStamp(const platform::LocalTime& time);
// The time stamp, a blank and the text.
std::wstring FormatLogLine(const platform::LocalTime& time, std::wstring_view text);

}  // namespace idlewick

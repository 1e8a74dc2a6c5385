// The Windows Event Log: reports under the agent's event source.
#pragma once

#include <cstdint>
#include <string_view>

namespace idlewick::platform {

enum class EventType { Information, Warning, Error };

// Reports one event with the text as its one insertion string, under the source in the
// Application log; false when the source cannot be opened or the report is refused. The call
// waits for the system's Event Log service: not for the main thread.
bool ReportToEventLog(std::wstring_view source, EventType type, uint32_t eventId,
                      std::wstring_view text);

}  // namespace idlewick::platform

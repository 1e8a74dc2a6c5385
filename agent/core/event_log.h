// Reports to the Windows Event Log, where administrators collect them centrally, under the
// source "Idlewick". Each event's message in the program's message table is its one insertion
// string, so an event carries its whole text whether or not the source is registered.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/event_log.h"
#include "platform/resources.h"

namespace idlewick {

constexpr std::wstring_view kEventSource = L"Idlewick";

// An event ID and its level. The IDs are stable: administrators filter on them, and the admin
// guide and the message table (platform/win32/events.mc) list them.
struct AgentEvent {
    uint32_t id;
    platform::EventType type;
};

namespace agent_event {
using enum platform::EventType;
inline constexpr AgentEvent Started{100, Information};
inline constexpr AgentEvent IdleAction{200, Information};
inline constexpr AgentEvent SessionLimitLogoff{300, Information};
inline constexpr AgentEvent OrderSent{301, Information};
inline constexpr AgentEvent CleanupEnded{400, Information};
inline constexpr AgentEvent HooksReinstalled{500, Warning};
inline constexpr AgentEvent UserEventGivenUp{600, Error};
inline constexpr AgentEvent UserEventsNotRotated{601, Warning};
inline constexpr AgentEvent FileOwnersNotKept{602, Warning};
inline constexpr AgentEvent ShutdownFailed{700, Error};
inline constexpr AgentEvent RestartFailed{701, Error};
inline constexpr AgentEvent SessionNumberUnknown{800, Error};
inline constexpr AgentEvent ProgramNameRefused{801, Error};
}  // namespace agent_event

// Every event the agent reports.
std::span<const AgentEvent> AgentEvents();

// Hands the event to the reporting thread and returns at once: a report waits for the Event
// Log service, which must never hold the tick or the hooks. Nothing while reporting is off.
// Any thread.
void ReportAgentEvent(AgentEvent event, std::wstring_view text);
// The EventLog setting, as the last settings load left it.
void SetEventLogReporting(bool on);
// Back to the state at process start: reporting on, nothing queued. Only while no worker runs.
void ResetEventLog();

// The start's event text: version, the build's bitness and the settings' sources.
std::wstring StartedEventText(const std::optional<platform::FileVersion>& version, int bits,
                              std::span<const std::wstring> sources);

}  // namespace idlewick

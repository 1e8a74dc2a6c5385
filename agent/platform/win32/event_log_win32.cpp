#include <windows.h>

#include <string>

#include "handles_win32.h"
#include "platform/event_log.h"

namespace idlewick::platform {

namespace {

WORD TypeOf(EventType type) {
    switch (type) {
        case EventType::Warning: return EVENTLOG_WARNING_TYPE;
        case EventType::Error: return EVENTLOG_ERROR_TYPE;
        case EventType::Information: break;
    }
    return EVENTLOG_INFORMATION_TYPE;
}

}  // namespace

bool ReportToEventLog(std::wstring_view source, EventType type, uint32_t eventId,
                      std::wstring_view text) {
    // Registered or not, the source opens: without the registration the event keeps its
    // string, which the viewer then shows after its note that the description is missing.
    const win32::UniqueEventSource log(RegisterEventSourceW(nullptr, std::wstring(source).c_str()));
    if (!log) return false;
    const std::wstring insertion(text);
    LPCWSTR strings[] = {insertion.c_str()};
    return ReportEventW(log.get(), TypeOf(type), 0, eventId, nullptr, 1, 0, strings, nullptr) != 0;
}

}  // namespace idlewick::platform

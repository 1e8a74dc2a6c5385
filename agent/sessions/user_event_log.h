// UserEvents.log in the session folder: one shared, append-only, tab-separated log of the
// logins and session ends of all users and computers.
#pragma once

#include <string_view>

#include "sessions/session_registry.h"

namespace idlewick {

// A log strictly larger than this is rotated at the next login.
constexpr uint64_t kUserEventRotationBytes = 2097152;

// Main thread: records the end of this session (the session file is deleted and the event
// line appended, on the session-folder worker). UserEventLogBusy stays up until it is done.
// From then on the session's end has begun: no session check registers the session again.
void RecordUserEvent(std::wstring_view eventText);
// Main thread: whether this session's end has begun, so that it must not be registered again.
bool SessionEndBegun();
// Main thread: the system cancelled the end; the session goes on, and the next check
// registers it anew.
void ResumeAfterCancelledEnd();

// Worker: the "Login" line, after rotating a log grown past kUserEventRotationBytes.
void RecordLogin(const SessionFolderContext& context);
// Worker: the end of the session, recorded once.
void RecordSessionEnd(const SessionFolderContext& context, std::wstring_view eventText);

// Back to the state at process start.
void ResetUserEventLog();

}  // namespace idlewick

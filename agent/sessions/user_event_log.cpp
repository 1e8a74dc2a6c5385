#include "user_event_log.h"

#include "config/settings.h"
#include "core/agent_state.h"
#include "core/session_log.h"
#include "core/utf8.h"
#include "core/worker_threads.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shared_folder.h"
#include "sessions/session_folder_worker.h"
#include "sessions/session_limit.h"
#include "sessions/shared_append.h"

namespace idlewick {

namespace {

// Main thread: set when the end of the session begins. Until the logoff tasks and the cleanup
// let the session go, the tick goes on; a check then would make a new session file after the
// old one was deleted, and that ghost would count as a live session for half an hour.
bool EndBegun = false;

// Worker: the session log has said that this user may not rotate UserEvents.log.
bool RotationDeniedNoted = false;

// Worker: set once this session's end is recorded. Deleting the session file keeps the line
// single as well, but a file that could not be deleted must not cost the line, so the agent
// also remembers.
bool SessionEndRecorded = false;

void AppendEventLine(const SessionFolderContext& context, std::wstring_view eventText,
                     platform::FileSharing sharing) {
    std::wstring line = FormatTimeStamp(platform::LocalTimeNow());
    line += L'\t';
    line += eventText;
    line += L'\t';
    line += context.computer;
    line += L'\t';
    line += context.user;
    line += L"\r\n";
    if (AppendWithBackOff(PathInFolder(context, L"UserEvents.log"), Utf8FromWide(line), sharing))
        return;
    // The shared log is the administrator's record of who was logged on where: a line missing
    // from it needs an explanation, whether the log stayed busy or the folder was away.
    LogLine(L"UserEvents.log could not be written; event not recorded: " + std::wstring(eventText),
            agent_event::UserEventGivenUp);
}

}  // namespace

void RecordUserEvent(std::wstring_view eventText) {
    EndBegun = true;
    if (Settings.SessionDataPath.empty()) return;
    HideLimitDialog();
    RaiseBusy(UserEventLogBusy);
    RunInSessionFolder([context = CurrentSessionFolderContext(), text = std::wstring(eventText)] {
        RecordSessionEnd(context, text);
        LowerBusy(UserEventLogBusy);
    });
}

bool SessionEndBegun() { return EndBegun; }

void ResumeAfterCancelledEnd() { EndBegun = false; }

void RecordLogin(const SessionFolderContext& context) {
    const platform::RotateResult rotation = platform::RotateLargeFile(
        PathInFolder(context, L"UserEvents.log"), PathInFolder(context, L"UserEvents~.log"),
        kUserEventRotationBytes);
    // Where users may not rename the log (so that nobody can erase what others wrote), the
    // administrator rotates it; the agent appends to it as it is.
    if (rotation == platform::RotateResult::Denied && !RotationDeniedNoted) {
        RotationDeniedNoted = true;
        LogLine(L"UserEvents.log not rotated: this user may not rename or replace it",
                agent_event::UserEventsNotRotated);
    }
    SessionEndRecorded = false;  // a new session file: its end is still to come
    AppendEventLine(context, L"Login", platform::FileSharing::All);
}

void RecordSessionEnd(const SessionFolderContext& context, std::wstring_view eventText) {
    if (OwnSessionFile.empty() || SessionEndRecorded) return;
    // A file already gone means the end was recorded, by this agent or by another agent of
    // this session that shared the file.
    if (platform::RemoveFile(OwnSessionFile) == platform::RemoveResult::Missing) return;
    SessionEndRecorded = true;
    AppendEventLine(context, eventText, platform::FileSharing::Read);
}

void ResetUserEventLog() {
    EndBegun = false;
    RotationDeniedNoted = false;
    SessionEndRecorded = false;
}

}  // namespace idlewick

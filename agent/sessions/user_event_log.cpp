#include "user_event_log.h"

#include "config/settings.h"
#include "core/agent_state.h"
#include "core/session_log.h"
#include "core/utf8.h"
#include "core/worker_threads.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sessions/session_folder_worker.h"
#include "sessions/session_limit.h"
#include "sessions/shared_append.h"

namespace idlewick {

namespace {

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
    // An unreachable folder is silent, as everywhere; a line lost in a folder that is there is
    // worth a note.
    if (platform::PathExists(context.folder)) {
        LogLine(L"UserEvents.log could not be written; event not recorded: " +
                std::wstring(eventText));
    }
}

}  // namespace

void RecordUserEvent(std::wstring_view eventText) {
    if (Settings.SessionDataPath.empty()) return;
    HideLimitDialog();
    RaiseBusy(UserEventLogBusy);
    RunInSessionFolder([context = CurrentSessionFolderContext(), text = std::wstring(eventText)] {
        RecordSessionEnd(context, text);
        LowerBusy(UserEventLogBusy);
    });
}

void RecordLogin(const SessionFolderContext& context) {
    const std::wstring current = PathInFolder(context, L"UserEvents.log");
    if (platform::FileSize(current).value_or(0) > kUserEventRotationBytes) {
        const std::wstring previous = PathInFolder(context, L"UserEvents~.log");
        platform::RemoveFile(previous);
        platform::RenameFile(current, previous);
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

void ResetUserEventLog() { SessionEndRecorded = false; }

}  // namespace idlewick

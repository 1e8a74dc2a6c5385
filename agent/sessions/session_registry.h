// The registry of the user's logon sessions: one file per session in the shared session
// folder, named by user, start time and computer. Everything here runs on the session-folder
// worker (session_folder_worker.h); the main thread sees only the replies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace idlewick {

// A session file not refreshed for three session checks (11 minutes apart) was left behind by
// a computer that crashed or lost power: it is no live session.
constexpr int64_t kSessionStaleMs = 33LL * 60 * 1000;
// Orders are short lines; a session file is read no further back than this from its end.
constexpr uint64_t kMaxOrderBytes = 64 * 1024;

// What the folder work needs, copied on the main thread, so that the worker never reads state
// that the main thread may change meanwhile.
struct SessionFolderContext {
    std::wstring folder;
    std::wstring user;
    std::wstring computer;
    bool limitEnabled = false;  // the files take the limit prefix
};
SessionFolderContext CurrentSessionFolderContext();
// folder + "\" + name.
std::wstring PathInFolder(const SessionFolderContext& context, std::wstring_view name);

struct SessionEntry {
    int64_t start = 0;  // local wall-clock seconds since 1970
    std::wstring computer;
    std::wstring file;  // the name without the folder
};

// Worker state.
extern std::wstring OwnSessionFile;            // full path, or empty
extern std::vector<SessionEntry> SessionList;  // live prefixed sessions, oldest first
extern std::optional<size_t> OldestOtherSession;

// Makes sure this session has its file, adopting one of this user and computer if there is
// one, and refreshes the file's last-write time; a new file gets a "Login" line.
void RegisterSession(const SessionFolderContext& context);
// Rebuilds SessionList and OldestOtherSession from the folder.
void ListSessions(const SessionFolderContext& context);
// The number of valid "logoff" orders in this session's file, without those that were
// already in a stale file when this agent adopted it.
int ReadLogoffOrders();
// Appends a signed order to another session's file if that file still exists.
bool SendOrder(const SessionFolderContext& context, std::wstring_view file,
               std::wstring_view payload);

// Back to the state at process start.
void ResetSessionRegistry();

}  // namespace idlewick

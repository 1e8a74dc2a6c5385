#include "session_registry.h"

#include <algorithm>

#include "config/settings.h"
#include "core/session_log.h"
#include "core/utf8.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/identity.h"
#include "platform/shared_folder.h"
#include "sessions/session_names.h"
#include "sessions/signed_record.h"
#include "sessions/user_event_log.h"

namespace idlewick {

std::wstring OwnSessionFile;
std::vector<SessionEntry> SessionList;
std::optional<size_t> OldestOtherSession;

namespace {

// The bytes at the start of this session's file whose orders are void: those that were in a
// stale file when this agent adopted it.
uint64_t VoidOrderBytes = 0;
// The folder's file system was found to keep no owners, and the session log says so.
bool OwnersNotKeptNoted = false;

// Refreshed within the last three checks. A time ahead of now is as far off as one behind: a
// computer whose clock is a few minutes fast still counts, a file stamped into the future
// does not stay live for ever.
bool IsLive(const platform::FolderEntry& entry, int64_t nowMs) {
    const int64_t age = nowMs - entry.lastWriteUtcMs;
    return age <= kSessionStaleMs && age >= -kSessionStaleMs;
}

// Every user may create files in the folder, so a name proves nothing: only a file that one of
// the user's own agents made is a session of the user. Where the file system keeps no owners,
// names are all there is, and the session log says so once.
bool BelongsToUser(const std::wstring& path) {
    switch (platform::OwnerOfFile(path)) {
        case platform::FileOwner::CurrentUser: return true;
        case platform::FileOwner::Other: return false;
        case platform::FileOwner::NotKept: break;
    }
    if (!OwnersNotKeptNoted) {
        OwnersNotKeptNoted = true;
        LogLine(
            L"The session folder keeps no file owners: session files count by their names "
            L"alone",
            agent_event::FileOwnersNotKept);
    }
    return true;
}

}  // namespace

std::wstring PathInFolder(const SessionFolderContext& context, std::wstring_view name) {
    std::wstring path = context.folder;
    path += L'\\';
    path += name;
    return path;
}

SessionFolderContext CurrentSessionFolderContext() {
    return {Settings.SessionDataPath, platform::CurrentUserName(), platform::LocalComputerName(),
            Settings.EnableSessionLimit != 0};
}

void RegisterSession(const SessionFolderContext& context) {
    const std::wstring_view prefix = context.limitEnabled ? kLimitPrefix : std::wstring_view();
    std::wstring pattern(prefix);
    pattern += context.user + L".*." + context.computer;
    std::optional<platform::FolderEntry> found;
    for (const platform::FolderEntry& entry : platform::ListFolder(context.folder, pattern)
                                                  .value_or(std::vector<platform::FolderEntry>{})) {
        if (entry.folder) continue;
        const std::optional<SessionName> name =
            ParseSessionFileName(entry.name, prefix, context.user);
        if (!name || !platform::SameComputerName(name->computer, context.computer)) continue;
        // The file this agent made or adopted at an earlier check stays its own even where
        // its owner cannot be read: a new file and a new "Login" line at every check would be
        // worse than a session the limit does not count.
        const std::wstring path = PathInFolder(context, entry.name);
        if (path == OwnSessionFile || BelongsToUser(path)) found = entry;  // the last one listed
    }

    const int64_t nowMs = platform::UtcNowMs();
    std::wstring path;
    if (found) {
        path = PathInFolder(context, found->name);
        if (path != OwnSessionFile) {
            // Orders that waited in a dead session's file were meant for that session.
            VoidOrderBytes = IsLive(*found, nowMs) ? 0 : platform::FileSize(path).value_or(0);
        }
    } else {
        const std::wstring made = PathInFolder(
            context,
            SessionFileName(prefix, context.user, platform::LocalTimeNow(), context.computer));
        if (platform::EnsureFile(made)) path = made;
        VoidOrderBytes = 0;
        RecordLogin(context);
    }
    // The refresh tells every agent that this session is alive; name and content stay.
    if (!path.empty()) platform::SetLastWriteTime(path, nowMs);
    OwnSessionFile = path;
}

void ListSessions(const SessionFolderContext& context) {
    SessionList.clear();
    OldestOtherSession.reset();
    const int64_t nowMs = platform::UtcNowMs();
    std::wstring pattern(kLimitPrefix);
    pattern += context.user + L".*";
    for (const platform::FolderEntry& entry : platform::ListFolder(context.folder, pattern)
                                                  .value_or(std::vector<platform::FolderEntry>{})) {
        if (entry.folder || !IsLive(entry, nowMs)) continue;
        std::optional<SessionName> name =
            ParseSessionFileName(entry.name, kLimitPrefix, context.user);
        if (!name || !BelongsToUser(PathInFolder(context, entry.name))) continue;
        SessionList.push_back({name->startSeconds, std::move(name->computer), entry.name});
    }
    std::stable_sort(
        SessionList.begin(), SessionList.end(),
        [](const SessionEntry& a, const SessionEntry& b) { return a.start < b.start; });
    for (size_t i = 0; i < SessionList.size(); ++i) {
        if (!platform::SameComputerName(SessionList[i].computer, context.computer)) {
            OldestOtherSession = i;
            break;
        }
    }
}

int ReadLogoffOrders() {
    if (OwnSessionFile.empty()) return 0;
    // One byte more than the orders read: the byte before them tells whether they start a line.
    const std::optional<platform::FileTail> tail =
        platform::ReadFileTailExclusively(OwnSessionFile, kMaxOrderBytes + 1);
    if (!tail || tail->size == 0) return 0;
    // A file shorter than its void part was replaced: all of it is new.
    if (VoidOrderBytes > tail->size) VoidOrderBytes = 0;
    const uint64_t tailStart = tail->size - tail->bytes.size();
    size_t from = static_cast<size_t>(std::max(VoidOrderBytes, tailStart) - tailStart);
    if (from == 0 && tailStart > VoidOrderBytes) {
        // The tail starts inside the file: its first line is whole only after a line end.
        const size_t lineEnd = tail->bytes.find('\n');
        from = lineEnd == std::string::npos ? tail->bytes.size() : lineEnd + 1;
    }
    int orders = 0;
    const std::string_view text = std::string_view(tail->bytes).substr(from);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (VerifyRecord(WideFromUtf8(line)) == L"logoff") ++orders;
        start = end + 1;
    }
    return orders;
}

bool SendOrder(const SessionFolderContext& context, std::wstring_view file,
               std::wstring_view payload) {
    const std::wstring record = SignRecord(payload);
    const std::wstring path = PathInFolder(context, file);
    if (record.empty() || !BelongsToUser(path)) return false;
    // Only to a session that still has its file: a new file would count as a live session and
    // log off the user's next, unrelated logon there. The file keeps its time, so that only
    // its own agent's checks keep it live: a crashed computer's file still ages out.
    return platform::AppendToFile(path, Utf8FromWide(record) + "\r\n", platform::FileSharing::None,
                                  platform::FileCreation::ExistingOnly, platform::WriteStamp::Keep);
}

void ResetSessionRegistry() {
    OwnSessionFile.clear();
    SessionList.clear();
    OldestOtherSession.reset();
    VoidOrderBytes = 0;
    OwnersNotKeptNoted = false;
}

}  // namespace idlewick

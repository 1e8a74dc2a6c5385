/*
 * Carries out the platform file calls on the host file system for the simulated desktop. Most
 * calls first turn the Windows path into a host path through Reach, which also runs any swap
 * actions for that path and waits while its share is stalled. The standard filesystem library then
 * does the work. A test can force most calls to fail by name. Calls that read or replace a file
 * take the shared state's lock to ask whether another holder refuses it, and the exclusive reads
 * also ask whether an append currently has it claimed. Write times are the simulation's own
 * stamps, kept through StampFile and StampOf.
 */
#include <fstream>
#include <thread>

#include "core/utf8.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "sim_state.h"

namespace idlewick::platform {

namespace fs = std::filesystem;

namespace {

// The host path of a Windows path, after its swap actions and any stall of its share.
fs::path Reach(std::wstring_view path) {
    // The path is mapped first because the swap actions and the stall both take the host path, and
    // both finish before the caller makes its own checks.
    fs::path host = sim::HostPath(path);
    sim::RunReachActions(host);
    sim::WaitWhileStalled(host);
    return host;
}

// "*" any run, "?" any one character, letters compared without case.
bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern) {
    // The match is greedy with one backtrack point: starP holds the last star and starN the name
    // position where that star began. Example: name "ab.log" with pattern "*.log" sees the star at
    // p 0; 'a' and then 'b' fail against '.', so each time the star takes one more character, and
    // ".log" then matches from n 2.
    size_t n = 0, p = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == L'?' || sim::UpperCase(pattern[p]) == sim::UpperCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            // On a mismatch the star takes one more character and matching restarts just after the
            // star.
            p = starP + 1;
            n = ++starN;
        } else {
            // If no star has been seen, the first mismatch ends the match.
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    // Trailing stars match an empty rest, so "a*" matches "a", while "a?" leaves '?' unmatched
    // against "a" and fails.
    return p == pattern.size();
}

// Whether another opener keeps the agent out; claims the file for the agent's write if not.
bool ClaimForWriting(std::wstring_view path, const fs::path& host) {
    // The check and the insert happen in one hold of the lock, so two appends to the same path
    // cannot both claim it.
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The call is logged here inside the lock, with the virtual clock's time, instead of through
    // sim::Record.
    s.calls.push_back({"AppendToFile", std::wstring(path), s.nowMs.load()});
    if (sim::RefusedByHolder(s, host) || s.openFiles.count(host) != 0) return false;
    // The forced failure is checked after logging, so a failed append still appears in the call
    // list.
    if (s.failing.count("AppendToFile") != 0) return false;
    s.openFiles.insert(host);
    return true;
}

// An entry as a Windows listing shows it: a link to a folder is a folder.
FolderEntry EntryOf(const fs::path& host, std::wstring name) {
    std::error_code error;
    // Errors are discarded, so a broken link lists as not a folder, and a file without a stamp
    // shows time 0.
    return {std::move(name), fs::is_directory(host, error), sim::StampOf(host).value_or(0)};
}

}  // namespace

bool PathExists(std::wstring_view path) {
    std::error_code error;
    // A missing path and an unreadable path both give false.
    return fs::exists(Reach(path), error);
}

std::optional<uint64_t> FileSize(std::wstring_view path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(Reach(path), error);
    // A folder or missing path makes file_size fail, and that failure becomes nullopt instead of
    // the error size.
    if (error) return std::nullopt;
    return size;
}

std::optional<std::string> ReadWholeFile(std::wstring_view path, uint64_t maxBytes) {
    const fs::path host = Reach(path);
    std::error_code error;
    // Folders, missing paths and a forced failure all return nullopt before any lock is taken.
    if (!fs::is_regular_file(host, error) || sim::Failing("ReadWholeFile")) return std::nullopt;
    {
        sim::State& s = sim::TheState();
        std::lock_guard<std::mutex> guard(s.lock);
        // The lock covers only the holder check, and the read below runs without it.
        if (sim::RefusedByHolder(s, host)) return std::nullopt;
    }
    // A file larger than maxBytes is refused whole rather than cut short.
    if (fs::file_size(host, error) > maxBytes || error) return std::nullopt;
    std::ifstream in(host, std::ios::binary);
    if (!in) return std::nullopt;
    // Binary mode returns the bytes exactly as stored, with no line-ending conversion.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool MakeFolder(std::wstring_view path) {
    sim::Record("MakeFolder", std::wstring(path));
    if (sim::Failing("MakeFolder")) return false;
    std::error_code error;
    // This call skips Reach, so no swap action or stall runs. create_directory gives false when
    // the folder already exists or its parent is missing.
    return fs::create_directory(sim::HostPath(path), error);
}

// A link to a file is deleted itself, as on Windows; a link to a folder is not a file.
RemoveResult RemoveFile(std::wstring_view path) {
    sim::Record("RemoveFile", std::wstring(path));
    std::error_code error;
    const fs::path host = Reach(path);
    // symlink_status looks at the link itself, while is_directory follows it. A link therefore
    // counts as a file link unless its target is a folder, and a dangling link counts as one too.
    const bool fileLink =
        fs::is_symlink(fs::symlink_status(host, error)) && !fs::is_directory(host, error);
    // Folders and anything else that is not a file or a file link are reported as Missing.
    if (!fileLink && !fs::is_regular_file(host, error)) return RemoveResult::Missing;
    {
        sim::State& s = sim::TheState();
        std::lock_guard<std::mutex> guard(s.lock);
        // A holder, a forced failure or a read-only mark refuses the delete before anything is
        // removed.
        if (sim::RefusedByHolder(s, host) || s.failing.count("RemoveFile") != 0 ||
            s.readOnly.count(host) != 0) {
            return RemoveResult::Refused;
        }
    }
    // remove deletes the link, not its target, and a host failure here is also reported as
    // Refused.
    return fs::remove(host, error) ? RemoveResult::Removed : RemoveResult::Refused;
}

bool RenameFile(std::wstring_view from, std::wstring_view to) {
    sim::Record("RenameFile", std::wstring(from) + L" -> " + std::wstring(to));
    std::error_code error;
    // The target is reached before the source, so its swap actions and stall run first.
    const fs::path target = Reach(to);
    if (fs::exists(target, error)) return false;  // MoveFile does not replace
    // Any host error, such as a missing source, gives false.
    fs::rename(Reach(from), target, error);
    return !error;
}

bool WriteWholeFile(std::wstring_view path, std::string_view bytes) {
    sim::Record("WriteWholeFile", std::wstring(path));
    const fs::path host = Reach(path);
    std::error_code error;
    // The parent folder must already exist, because this call never creates folders.
    if (sim::Failing("WriteWholeFile") || !fs::is_directory(host.parent_path(), error)) {
        return false;
    }
    {
        sim::State& s = sim::TheState();
        std::lock_guard<std::mutex> guard(s.lock);
        if (sim::RefusedByHolder(s, host)) return false;
    }
    // trunc discards any earlier content, so afterwards the file holds exactly bytes.
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed write returns before stamping, so the earlier stamp stays.
    if (!out) return false;
    out.close();
    sim::StampFile(host, UtcNowMs());
    return true;
}

bool EmptyRecycleBins() {
    sim::Record("EmptyRecycleBins");
    // Nothing is deleted: the call is recorded, and the result follows only the failure switch.
    return !sim::Failing("EmptyRecycleBins");
}

bool NameMatchesPattern(std::wstring_view name, std::wstring_view pattern) {
    return MatchesWildcard(name, pattern);
}

// The simulated desktop refuses any second opener, whatever the sharing: the tests of sharing
// between writers run under Wine.
bool AppendToFile(std::wstring_view path, std::string_view bytes, FileSharing,
                  FileCreation creation, WriteStamp stamp) {
    const fs::path host = Reach(path);
    // Every path after a successful claim reaches the erase at the end, including the cases where
    // nothing is written.
    if (!ClaimForWriting(path, host)) return false;
    bool written = false;
    std::error_code error;
    const bool exists = fs::is_regular_file(host, error);
    // The old stamp is read before writing so that WriteStamp::Keep can put it back.
    const std::optional<int64_t> before = sim::StampOf(host);
    // An existing file is appended to, and a missing one is created only under CreateIfMissing. A
    // folder at the path is left alone, and written stays false.
    if (exists || (creation == FileCreation::CreateIfMissing && !fs::exists(host, error))) {
        std::ofstream out(host, std::ios::binary | std::ios::app);
        if (out) {
            // Two writes with a pause between make an unlocked caller's overlap visible.
            const size_t half = bytes.size() / 2;
            // For 5 bytes, the first write carries 2 and the second carries 3.
            out.write(bytes.data(), static_cast<std::streamsize>(half));
            out.flush();
            std::this_thread::yield();
            out.write(bytes.data() + half, static_cast<std::streamsize>(bytes.size() - half));
            written = static_cast<bool>(out);
        }
    }
    if (written) {
        // Keep reuses the old stamp only if one existed, so a newly created file gets the current
        // time.
        sim::StampFile(host, stamp == WriteStamp::Keep && before ? *before : UtcNowMs());
    }
    sim::State& s = sim::TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The claim is released even when nothing was written, so a failed append never leaves the
    // file held.
    s.openFiles.erase(host);
    return written;
}

bool EnsureFile(std::wstring_view path) {
    sim::Record("EnsureFile", std::wstring(path));
    const fs::path host = Reach(path);
    std::error_code error;
    if (sim::Failing("EnsureFile")) return false;
    // An existing file counts as success, and its content and stamp are left untouched.
    if (fs::is_regular_file(host, error)) return true;
    // The call fails if a folder or any other object is at the path, or if the parent is missing.
    if (fs::exists(host, error) || !fs::is_directory(host.parent_path(), error)) return false;
    // The temporary stream creates an empty file and closes it straight away.
    std::ofstream(host, std::ios::binary);
    sim::StampFile(host, UtcNowMs());
    // Success is judged by checking the file again, not by the stream's state.
    return fs::is_regular_file(host, error);
}

bool SetLastWriteTime(std::wstring_view path, int64_t utcMs) {
    sim::Record("SetLastWriteTime", std::wstring(path));
    const fs::path host = Reach(path);
    std::error_code error;
    // Only regular files can be stamped; folders and missing paths fail.
    if (sim::Failing("SetLastWriteTime") || !fs::is_regular_file(host, error)) return false;
    sim::StampFile(host, utcMs);
    return true;
}

std::optional<std::vector<FolderEntry>> ListFolder(std::wstring_view folder,
                                                   std::wstring_view pattern) {
    // The record joins the two with a backslash, so folder C:\Logs with pattern *.txt is logged as
    // C:\Logs\*.txt.
    sim::Record("ListFolder", std::wstring(folder) + L"\\" + std::wstring(pattern));
    const fs::path host = Reach(folder);
    std::error_code error;
    if (sim::Failing("ListFolder") || !fs::is_directory(host, error)) return std::nullopt;
    std::vector<FolderEntry> entries;
    // Entries come in the host's directory order and are not sorted.
    for (const fs::directory_entry& entry : fs::directory_iterator(host, error)) {
        // Host names are UTF-8 and are converted to wide text before matching, so patterns compare
        // against the Windows form.
        const std::wstring name = WideFromUtf8(entry.path().filename().string());
        if (!MatchesWildcard(name, pattern)) continue;
        entries.push_back(EntryOf(entry.path(), name));
    }
    // An error opening the folder gives nullopt rather than an empty list.
    if (error) return std::nullopt;
    return entries;
}

std::optional<FileTail> ReadFileTailExclusively(std::wstring_view path, uint64_t maxBytes) {
    sim::Record("ReadFileTailExclusively", std::wstring(path));
    const fs::path host = Reach(path);
    std::error_code error;
    if (sim::Failing("ReadFileTailExclusively") || !fs::is_regular_file(host, error)) {
        return std::nullopt;
    }
    {
        sim::State& s = sim::TheState();
        std::lock_guard<std::mutex> guard(s.lock);
        // The read is also refused while an append has the file claimed, which makes this open
        // exclusive.
        if (sim::RefusedByHolder(s, host) || s.openFiles.count(host) != 0) return std::nullopt;
    }
    FileTail tail;
    tail.size = fs::file_size(host, error);
    if (error) return std::nullopt;
    // Only the last bytes are read. A 10-byte file with maxBytes 4 seeks to offset 6 and returns
    // bytes 6 to 9, and size stays 10.
    const uint64_t wanted = std::min(tail.size, maxBytes);
    std::ifstream in(host, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(tail.size - wanted));
    tail.bytes.resize(static_cast<size_t>(wanted));
    in.read(tail.bytes.data(), static_cast<std::streamsize>(wanted));
    // The buffer is trimmed to what was actually read, in case fewer bytes arrived than the size
    // promised.
    tail.bytes.resize(static_cast<size_t>(in.gcount()));
    return tail;
}

// The simulated desktop's time zone is UTC.
std::optional<int64_t> FileLastWriteLocalSeconds(std::wstring_view path) {
    sim::Record("FileLastWriteLocalSeconds", std::wstring(path));
    const fs::path host = Reach(path);
    std::error_code error;
    if (sim::Failing("FileLastWriteLocalSeconds") || !fs::is_regular_file(host, error)) {
        return std::nullopt;
    }
    const std::optional<int64_t> ms = sim::StampOf(host);
    if (!ms) return std::nullopt;
    // Division rounds toward minus infinity: 1999 ms gives 1, and -1 ms gives -1 where plain
    // division would give 0.
    return *ms >= 0 ? *ms / 1000 : -((-*ms + 999) / 1000);
}

std::optional<FileHead> ReadFileHeadExclusively(std::wstring_view path, uint64_t maxBytes) {
    sim::Record("ReadFileHeadExclusively", std::wstring(path));
    const fs::path host = Reach(path);
    std::error_code error;
    if (sim::Failing("ReadFileHeadExclusively") || !fs::is_regular_file(host, error)) {
        return std::nullopt;
    }
    {
        sim::State& s = sim::TheState();
        std::lock_guard<std::mutex> guard(s.lock);
        if (sim::RefusedByHolder(s, host) || s.openFiles.count(host) != 0) return std::nullopt;
    }
    FileHead head;
    head.size = fs::file_size(host, error);
    if (error) return std::nullopt;
    std::ifstream in(host, std::ios::binary);
    // size is always the whole file's length. A 10-byte file with maxBytes 4 returns its first 4
    // bytes and size 10.
    head.bytes.resize(static_cast<size_t>(std::min(head.size, maxBytes)));
    in.read(head.bytes.data(), static_cast<std::streamsize>(head.bytes.size()));
    head.bytes.resize(static_cast<size_t>(in.gcount()));
    return head;
}

}  // namespace idlewick::platform

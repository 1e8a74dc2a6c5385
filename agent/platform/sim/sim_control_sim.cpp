/*
 * Implements the simulated desktop behind the test controls. One process-wide State holds the
 * virtual clock, identity, folders, registry, windows and every recorded call, and Reset restores
 * its defaults. Windows paths map to real files under a fresh numbered folder per Reset, inside a
 * temporary folder made once per process and removed at exit. Functions that worker threads can
 * reach take the state's mutex; RefusedByHolder expects its caller to hold it already.
 * RunReachActions and the join functions release the mutex before running code that may take it
 * again.
 */
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/text_case.h"
#include "core/utf8.h"
#include "platform/clock.h"
#include "sim_state.h"

namespace idlewick::sim {

// Allocated on first use and never freed, so no destructor runs for it at exit and any later call
// in the process still finds it.
State& TheState() {
    static State* state = new State;
    return *state;
}

std::string Narrow(std::wstring_view text) { return Utf8FromWide(text); }

void Record(std::string name, std::wstring detail) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Stamps the call with the virtual clock at the moment it is recorded; the lock lets worker
    // threads record calls too.
    s.calls.push_back({std::move(name), std::move(detail), s.nowMs.load()});
}

bool Failing(const std::string& name) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.failing.count(name) != 0;
}

void WaitWhileStalled(const std::filesystem::path& host) {
    State& s = TheState();
    std::unique_lock<std::mutex> guard(s.lock);
    // A host path is stalled when a stalled folder is a whole-component prefix of it. Folder
    // .../C/share covers .../C/share/log.txt and the folder itself, but not .../C/share2.
    auto stalled = [&] {
        for (const std::filesystem::path& folder : s.stalledFolders) {
            auto [end, ignored] =
                std::mismatch(folder.begin(), folder.end(), host.begin(), host.end());
            if (end == folder.end()) return true;
        }
        return false;
    };
    if (!stalled()) return;
    // The count and the notification let a test thread see, through StalledCalls, that this call
    // is now blocked. The wait releases the lock until the stall is cleared.
    ++s.stalledCalls;
    s.stallChanged.notify_all();
    s.stallChanged.wait(guard, [&] { return !stalled(); });
    --s.stalledCalls;
}

// Takes the actions registered for exactly this host path out of the list under the lock. It runs
// them with the lock released, since an action may call simulator functions that lock the
// non-recursive mutex again. Each action therefore runs at most once.
void RunReachActions(const std::filesystem::path& host) {
    State& s = TheState();
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto& actions = s.reachActions;
        for (auto it = actions.begin(); it != actions.end();) {
            if (it->first == host) {
                due.push_back(std::move(it->second));
                it = actions.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& action : due) action();
}

void StampFile(const std::filesystem::path& host, int64_t utcMs) {
    using namespace std::chrono;
    std::error_code ignored;
    // Converts milliseconds since 1970 through the system clock to the file clock; errors are
    // ignored, so stamping a missing file does nothing.
    std::filesystem::last_write_time(
        host, file_clock::from_sys(sys_time<milliseconds>(milliseconds(utcMs))), ignored);
}

std::optional<int64_t> StampOf(const std::filesystem::path& host) {
    using namespace std::chrono;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(host, error);
    if (error) return std::nullopt;
    // Converts back to milliseconds since 1970; a file whose time cannot be read gives nothing.
    return duration_cast<milliseconds>(file_clock::to_sys(time).time_since_epoch()).count();
}

// Clears every stall first, so workers blocked in WaitWhileStalled can finish. The thread list is
// swapped out under the lock and joined without it, since a finishing worker may need the lock.
void EndStallAndJoinWorkers() {
    State& s = TheState();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.stalledFolders.clear();
        s.stallChanged.notify_all();
        workers.swap(s.workers);
    }
    for (std::thread& worker : workers) worker.join();
}

void StallFolder(std::wstring_view windowsFolder) {
    State& s = TheState();
    const std::filesystem::path host = HostPath(windowsFolder);
    std::lock_guard<std::mutex> guard(s.lock);
    s.stalledFolders.insert(host);
}

void EndStall() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Clears all stalled folders at once; waiting calls re-check and continue.
    s.stalledFolders.clear();
    s.stallChanged.notify_all();
}

int StalledCalls() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.stalledCalls;
}

void SetFileLastWrite(std::wstring_view windowsPath, int64_t utcMs) {
    StampFile(HostPath(windowsPath), utcMs);
}

std::optional<int64_t> FileLastWrite(std::wstring_view windowsPath) {
    return StampOf(HostPath(windowsPath));
}

void RunWorkersInParallel() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.workersInParallel = true;
}

// Unlike Reset, it leaves stalls in place, so a worker blocked in a stall keeps this waiting until
// another thread ends the stall.
void JoinWorkers() {
    State& s = TheState();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        workers.swap(s.workers);
    }
    for (std::thread& worker : workers) worker.join();
}

namespace {

// The process's folder for the file roots of all its desktops, made at the first Reset.
std::filesystem::path baseFolder;
// The process id that made baseFolder; only that process deletes it.
pid_t baseOwner = 0;

// Registered with atexit, so it also runs after failed tests (gtest ends normally then). A
// forked child inherits the folder's name but leaves the folder to the process that made it.
void RemoveBaseFolder() {
    if (baseFolder.empty() || getpid() != baseOwner) return;
    std::error_code ignored;
    std::filesystem::remove_all(baseFolder, ignored);
}

}  // namespace

void Reset() {
    // Runs before the lock is taken, because joining while holding it could wait on a worker that
    // needs the lock.
    EndStallAndJoinWorkers();
    State& s = TheState();
    if (baseFolder.empty()) {
        char pattern[] = "/tmp/idlewick-sim-XXXXXX";
        const char* made = mkdtemp(pattern);
        // The base folder is made once per process; if it cannot be made, the process prints the
        // error and aborts.
        if (made == nullptr) {
            std::perror("idlewick sim: mkdtemp");
            std::abort();
        }
        baseFolder = made;
        baseOwner = getpid();
        std::atexit(RemoveBaseFolder);
    }
    const std::filesystem::path& base = baseFolder;
    std::lock_guard<std::mutex> guard(s.lock);
    static int generation = 0;
    std::error_code ignored;
    if (!s.root.empty()) std::filesystem::remove_all(s.root, ignored);
    // Each Reset gets a new numbered root (1, 2, ...) and deletes the previous one, so files do
    // not carry over from one test to the next.
    s.root = base / std::to_string(++generation);
    std::filesystem::create_directories(s.root);

    s.nowMs = 0;
    // Thirty days of virtual time: 30 x 24 x 3600 x 1000 = 2,592,000,000 ms.
    s.runLimitMs = 30LL * 24 * 3600 * 1000;
    s.localTime = {2026, 12, 12, 8, 30, 0};
    s.localTimeSetMs = 0;
    // Ten million counts per second.
    s.performanceFrequency = 10'000'000;
    s.scheduled.clear();
    s.userName = L"jdoe";
    s.computerName = L"DESK-042";
    s.programPath = L"C:\\Program Files\\Idlewick\\idlewick.exe";
    s.specialFolders = {{26, L"C:\\Users\\jdoe\\AppData\\Roaming"},
                        {28, L"C:\\Users\\jdoe\\AppData\\Local"},
                        {32, L"C:\\Users\\jdoe\\AppData\\Local\\Microsoft\\Windows\\INetCache"},
                        {35, L"C:\\ProgramData"},
                        {40, L"C:\\Users\\jdoe"}};
    s.tempFolder = L"C:\\Users\\jdoe\\AppData\\Local\\Temp\\";
    s.systemFolder = L"C:\\Windows\\system32";
    s.windowsFolder = L"C:\\Windows";
    s.readOnly.clear();
    s.processes.clear();
    s.heldFiles.clear();
    s.openFiles.clear();
    s.stalledFolders.clear();
    s.stalledCalls = 0;
    s.wakePending = false;
    s.workersInParallel = false;
    s.runningWorkers = 0;
    s.failing.clear();
    s.fileOwners.clear();
    s.ownersKept = true;
    s.registry.clear();
    s.openKeys.clear();
    s.openKeyNames.clear();
    s.registryOpens.clear();
    s.registryQueries.clear();
    s.environment = {{L"username", L"jdoe"},
                     {L"systemroot", L"C:\\Windows"},
                     {L"userprofile", L"C:\\Users\\jdoe"},
                     {L"appdata", L"C:\\Users\\jdoe\\AppData\\Roaming"}};
    s.commandLine.clear();
    s.agentAlreadyRunning = false;
    s.mutexClaimed = false;
    s.workingFolder.clear();
    s.pixelsPerInch = {96, 96};
    s.windowsVersion = {10, 0, platform::kProductWorkstation};
    s.dpiAware = false;
    s.liveFonts.clear();
    s.eventWindow = false;
    s.eventHandler = nullptr;
    s.timerHandler = nullptr;
    s.timerPeriodMs = 0;
    s.keyboardHook = nullptr;
    s.mouseHook = nullptr;
    s.lastSystemInputMs = 0;
    s.inputTarget = platform::InputTarget::WithinReach;
    s.screenSaverRunning = false;
    s.executionState = kExecutionStateUserPresent;
    s.terminalSessions = {{0, kSessionDisconnected}, {kOwnSessionId, kSessionActive}};
    // One 1920 x 1080 monitor with the shell's desktop in front.
    s.monitors = {{0, 0, 1920, 1080}};
    // The first monitor less a 40-pixel taskbar: 1080 - 40 = 1040.
    s.workArea = {0, 0, 1920, 1040};
    s.desktopWindow = 0x10010;
    s.shellWindow = 0x10020;
    // The shell window is the only window, and the next line makes it the foreground window too.
    s.windows = {{s.shellWindow, {L"Progman", {0, 0, 1920, 1080}, L"Program Manager"}}};
    s.foregroundWindow = s.shellWindow;
    s.messageWindows.clear();
    s.nextMessageWindow = 0x20000;
    s.logWindowText.clear();
    s.logWindowStatus.clear();
    s.logWindowLayout = {};
    s.logClientWidth = s.logClientHeight = 0;
    s.logResize = nullptr;
    // Called with the lock held; it only fills the map and takes no lock itself.
    LoadEmbeddedFiles(s);
    s.programVersion = ProgramVersionOfBuild();
    s.reportedEvents.clear();
    s.calls.clear();
    s.reachActions.clear();

    // Folders that exist on every desktop.
    for (const auto& [csidl, path] : s.specialFolders) {
        // Made after the defaults are set, under the new root, so the agent finds its usual
        // folders on disk.
        std::filesystem::create_directories(HostPath(path));
    }
    std::filesystem::create_directories(HostPath(s.tempFolder));
}

// Maps a Windows path to a host path under the current root. Each part between backslashes or
// slashes becomes one folder level, a drive "C:" becomes "C", and empty, "." and ".." parts are
// dropped rather than resolved. For example, "C:\Users\x\..\y" gives root/C/Users/x/y.
std::filesystem::path HostPath(std::wstring_view windowsPath) {
    // The long forms "\\?\C:\..." and "\\?\UNC\server\..." name what the short ones do.
    std::wstring unprefixed;
    if (windowsPath.starts_with(L"\\\\?\\UNC\\")) {
        // The first eight characters, "\\?\UNC\", give way to two backslashes: "\\?\UNC\srv\share"
        // becomes "\\srv\share".
        unprefixed = L"\\\\" + std::wstring(windowsPath.substr(8));
        windowsPath = unprefixed;
    } else if (windowsPath.starts_with(L"\\\\?\\")) {
        windowsPath.remove_prefix(4);
    }
    std::filesystem::path result = TheState().root;
    std::wstring part;
    auto flush = [&] {
        if (part.empty()) return;
        if (part.size() == 2 && part[1] == L':') part.pop_back();  // "C:" -> "C"
        // Parts are converted to UTF-8 for the host path.
        if (part != L"." && part != L"..") result /= Narrow(part);
        part.clear();
    };
    for (wchar_t c : windowsPath) {
        if (c == L'\\' || c == L'/')
            flush();
        else
            part += c;
    }
    flush();
    return result;
}

int64_t NowMs() { return TheState().nowMs; }
// Only moves the clock; actions planned with At run inside the agent's wait, not here.
void AdvanceMs(int64_t ms) { TheState().nowMs += ms; }
void SetLocalTime(const platform::LocalTime& time) {
    TheState().localTime = time;
    // Remembering the clock reading lets the local time advance with the virtual clock from here
    // on.
    TheState().localTimeSetMs = TheState().nowMs;
}
void SetPerformanceFrequency(int64_t countsPerSecond) {
    TheState().performanceFrequency = countsPerSecond;
}
void At(int64_t ms, std::function<void()> action) {
    State& s = TheState();
    s.scheduled.push_back({ms, s.scheduledOrder++, std::move(action)});
}

void SetUserName(std::wstring name) { TheState().userName = std::move(name); }
void SetProgramPath(std::wstring path) { TheState().programPath = std::move(path); }
void SetSpecialFolder(int csidl, std::wstring path) {
    TheState().specialFolders[csidl] = std::move(path);
}
void SetTempFolder(std::wstring path) { TheState().tempFolder = std::move(path); }
void SetComputerName(std::wstring name) { TheState().computerName = std::move(name); }
void SetSystemFolder(std::wstring path) { TheState().systemFolder = std::move(path); }

void HoldFileOpen(std::wstring_view windowsPath, int refusals) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // A refusal count of -1 (the default) refuses every open until ReleaseHeldFile; a positive
    // count runs down in RefusedByHolder.
    s.heldFiles[HostPath(windowsPath)] = refusals;
}

void SetFileOwner(std::wstring_view windowsPath, std::wstring owner) {
    State& s = TheState();
    const std::filesystem::path host = HostPath(windowsPath);
    std::lock_guard<std::mutex> guard(s.lock);
    s.fileOwners[host] = std::move(owner);
}

void KeepNoFileOwners() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.ownersKept = false;
}

void SetReadOnly(std::wstring_view windowsPath) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.readOnly.insert(HostPath(windowsPath));
}

void MakeLink(std::wstring_view windowsLink, std::wstring_view windowsTarget) {
    const std::filesystem::path link = HostPath(windowsLink);
    const std::filesystem::path target = HostPath(windowsTarget);
    std::filesystem::create_directories(link.parent_path());
    // The link kind follows the target as it is now, so a missing target or a file gives a file
    // link. These filesystem calls throw on failure.
    if (std::filesystem::is_directory(target)) {
        std::filesystem::create_directory_symlink(target, link);
    } else {
        std::filesystem::create_symlink(target, link);
    }
}

void WhenReached(std::wstring_view windowsPath, std::function<void()> action) {
    State& s = TheState();
    std::filesystem::path host = HostPath(windowsPath);
    std::lock_guard<std::mutex> guard(s.lock);
    // RunReachActions matches it against a file call by exact host path; several actions may wait
    // on one path.
    s.reachActions.emplace_back(std::move(host), std::move(action));
}

void SetEnvironmentVariable(std::wstring_view name, std::wstring value) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (value.empty()) {
        // Names are stored lowercased, as ExpandEnvironmentVariables looks them up.
        s.environment.erase(AsciiLower(name));
    } else {
        s.environment[AsciiLower(name)] = std::move(value);
    }
}

void AddFolderAlias(std::wstring_view windowsAlias, std::wstring_view windowsFolder) {
    const std::filesystem::path alias = HostPath(windowsAlias);
    std::filesystem::create_directories(alias.parent_path());
    // The alias is a folder symlink on the host, so a path under it, such as "\\localhost\C$\x",
    // reaches x inside the folder.
    std::filesystem::create_directory_symlink(HostPath(windowsFolder), alias);
}

// Expects the caller to hold the state lock. A positive count drops by one per refusal, and the
// hold ends at 0: with 2, the first two opens are refused and the third gets through. A count of 0
// or below never runs down.
bool RefusedByHolder(State& state, const std::filesystem::path& host) {
    const auto held = state.heldFiles.find(host);
    if (held == state.heldFiles.end()) return false;
    if (held->second > 0 && --held->second == 0) state.heldFiles.erase(held);
    return true;
}

void ReleaseHeldFile(std::wstring_view windowsPath) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.heldFiles.erase(HostPath(windowsPath));
}

void WriteFile(std::wstring_view windowsPath, std::string_view bytes) {
    const std::filesystem::path host = HostPath(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    {
        // The stream is closed in its own scope before stamping; otherwise writing and closing it
        // could set the last-write time after the stamp.
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Stamped with the time the platform clock reports, so written files carry the virtual wall
    // clock.
    StampFile(host, platform::UtcNowMs());
}

std::optional<std::string> ReadFile(std::wstring_view windowsPath) {
    std::ifstream in(HostPath(windowsPath), std::ios::binary);
    // A file that cannot be opened, such as a missing one, gives nothing.
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void FailCall(std::string name) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The names match the strings that the seam functions check through Failing or the failing
    // set.
    s.failing.insert(std::move(name));
}

void HealCall(const std::string& name) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.failing.erase(name);
}

void SetCommandLine(std::vector<std::wstring> parameters) {
    TheState().commandLine = std::move(parameters);
}
void SetAgentAlreadyRunning(bool running) { TheState().agentAlreadyRunning = running; }
std::wstring WorkingFolder() { return TheState().workingFolder; }

void SetPixelsPerInch(int x, int y) { TheState().pixelsPerInch = {x, y}; }
void SetWindowsVersion(uint32_t major, uint32_t minor, uint32_t productType) {
    TheState().windowsVersion = {major, minor, productType};
}
void SetProcessDpiAware(std::optional<bool> aware) { TheState().dpiAware = aware; }
int LiveFontCount() { return static_cast<int>(TheState().liveFonts.size()); }

bool TimerRunning() { return TheState().timerHandler != nullptr; }

std::optional<platform::MessageReply> SendToEventWindow(uint32_t message, uintptr_t wParam,
                                                        intptr_t lParam) {
    // Copied first and then called; with no handler set, nothing is sent.
    const platform::EventHandler handler = TheState().eventHandler;
    if (handler == nullptr) return std::nullopt;
    return handler({message, wParam, lParam});
}

namespace {
// Only input within reach is passed to the hooks.
bool HooksHear(const State& s) { return s.inputTarget == platform::InputTarget::WithinReach; }
}  // namespace

void KeyEvent(uint32_t message, uint32_t virtualKey, uint32_t flags, int code) {
    State& s = TheState();
    // The last-input time moves even when no hook hears the event.
    s.lastSystemInputMs = s.nowMs;
    platform::KeyboardEvent event;
    event.virtualKey = virtualKey;
    event.flags = flags;
    // Keeps the low 32 bits of the virtual clock, so the time wraps after 4,294,967,296 ms (about
    // 49.7 days); the default run limit of 30 days stays below that.
    event.time = static_cast<uint32_t>(s.nowMs);
    if (s.keyboardHook != nullptr && HooksHear(s)) s.keyboardHook(code, message, event);
}

void MouseEvent(uint32_t message, int32_t x, int32_t y, uint32_t flags, uintptr_t extraInfo,
                int code) {
    State& s = TheState();
    s.lastSystemInputMs = s.nowMs;
    platform::MouseEvent event;
    event.x = x;
    event.y = y;
    event.flags = flags;
    event.time = static_cast<uint32_t>(s.nowMs);
    event.extraInfo = extraInfo;
    if (s.mouseHook != nullptr && HooksHear(s)) s.mouseHook(code, message, event);
}

void DropHooksSilently() {
    TheState().keyboardHook = nullptr;
    TheState().mouseHook = nullptr;
}
void SetInputTarget(platform::InputTarget target) { TheState().inputTarget = target; }
bool KeyboardHookInstalled() { return TheState().keyboardHook != nullptr; }
bool MouseHookInstalled() { return TheState().mouseHook != nullptr; }

void AddWindow(platform::WindowHandle window, std::wstring className,
               const platform::ScreenRect& clientOnScreen) {
    // operator[] adds the window or updates an existing one and keeps fields other setters filled,
    // such as the title from AddTitledWindow.
    SimWindow& w = TheState().windows[window];
    w.className = std::move(className);
    w.clientOnScreen = clientOnScreen;
}
void SetForegroundWindow(platform::WindowHandle window) { TheState().foregroundWindow = window; }
void SetScreenSaverRunning(bool running) { TheState().screenSaverRunning = running; }
void SetShellWindow(platform::WindowHandle window) { TheState().shellWindow = window; }
void SetDesktopWindow(platform::WindowHandle window) { TheState().desktopWindow = window; }
void AddTitledWindow(platform::WindowHandle window, std::wstring title, bool visible, bool own,
                     bool closesOnRequest) {
    SimWindow& w = TheState().windows[window];
    w.title = std::move(title);
    w.visible = visible;
    w.own = own;
    w.closesOnRequest = closesOnRequest;
}
void AddProcess(uint32_t processId, std::wstring imagePath, int64_t endsAtMs) {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.processes[processId] = {std::move(imagePath), endsAtMs};
}

void SetWindowProcess(platform::WindowHandle window, uint32_t processId) {
    // Adds a bare window entry if the handle was not added before.
    TheState().windows[window].processId = processId;
}

void SetMonitors(std::vector<platform::ScreenRect> monitors) {
    TheState().monitors = std::move(monitors);
}
void SetWorkArea(const platform::ScreenRect& area) { TheState().workArea = area; }

std::wstring LogWindowText() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.logWindowText;
}
std::wstring LogWindowStatus() { return TheState().logWindowStatus; }
platform::LogWindowLayout LogWindowControls() { return TheState().logWindowLayout; }
std::pair<int, int> LogWindowClientSize() {
    return {TheState().logClientWidth, TheState().logClientHeight};
}
void ResizeLogWindow(int clientWidth, int clientHeight) {
    State& s = TheState();
    s.logClientWidth = clientWidth;
    s.logClientHeight = clientHeight;
    // The agent's resize handler, if any, runs after the new size is stored, so
    // LogWindowClientSize already reports it.
    if (s.logResize != nullptr) s.logResize(clientWidth, clientHeight);
}

namespace {

// Copies the list under the lock so callers can filter it without holding the lock.
std::vector<Call> Calls() {
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

}  // namespace

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const Call& call : Calls()) names.push_back(call.name);
    return names;
}

std::vector<Call> CallsNamed(std::string_view name) {
    std::vector<Call> matching;
    for (const Call& call : Calls()) {
        if (call.name == name) matching.push_back(call);
    }
    return matching;
}

}  // namespace idlewick::sim

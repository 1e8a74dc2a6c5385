// Internal state of the simulated desktop, shared by its backend files.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/desktop.h"
#include "platform/display.h"
#include "platform/input_hooks.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "sim_control.h"

namespace idlewick::sim {

struct ScheduledAction {
    int64_t atMs;
    uint64_t order;
    std::function<void()> action;
};

struct RegistryValueState {
    uint32_t type = 0;
    std::string data;
    long queryError = 0;
};

struct RegistryKeyState {
    bool denied = false;
    std::map<std::wstring, RegistryValueState> values;  // by lower-case name
};

struct SimWindow {
    std::wstring className;
    platform::ScreenRect clientOnScreen;
    std::wstring title;
    bool visible = true;
    bool own = false;
    bool closesOnRequest = true;  // hides on the first SC_CLOSE; false: a prompt keeps it
    uint32_t processId = 0;
};

struct SimProcess {
    std::wstring imagePath;
    int64_t endsAtMs = 0;  // on the virtual clock
};

struct State {
    std::mutex lock;  // guards calls, files and identity against worker threads

    std::atomic<int64_t> nowMs{0};
    int64_t runLimitMs = 0;
    platform::LocalTime localTime;  // at localTimeSetMs on the virtual clock
    int64_t localTimeSetMs = 0;
    int64_t performanceFrequency = 0;
    std::vector<ScheduledAction> scheduled;
    uint64_t scheduledOrder = 0;

    std::filesystem::path root;
    std::wstring userName;
    std::wstring computerName;
    std::wstring programPath;
    std::map<int, std::wstring> specialFolders;
    std::wstring tempFolder;
    std::wstring systemFolder;
    std::wstring windowsFolder;
    // Held by "another process": the number of opens it still refuses, -1 for all.
    std::map<std::filesystem::path, int> heldFiles;
    std::set<std::filesystem::path> readOnly;   // files and folders with the read-only attribute
    std::set<std::filesystem::path> openFiles;  // being written by the agent right now
    std::set<std::filesystem::path> stalledFolders;  // file calls under these wait
    int stalledCalls = 0;
    std::condition_variable stallChanged;
    std::set<std::string> failing;
    // Owners of files other than the user (whose files are all the others); none at all on
    // a file system that keeps no owners.
    std::map<std::filesystem::path, std::wstring> fileOwners;
    bool ownersKept = true;

    std::map<std::wstring, RegistryKeyState> registry;  // by normalised full key path
    std::map<platform::RegistryKeyHandle, std::wstring> openKeys;
    std::map<platform::RegistryKeyHandle, std::wstring> openKeyNames;  // as the agent spelled them
    std::vector<std::wstring> registryOpens;
    std::vector<RegistryQuery> registryQueries;
    platform::RegistryKeyHandle nextKey = 1;
    std::map<std::wstring, std::wstring> environment;  // by lower-case name

    std::vector<std::wstring> commandLine;
    bool agentAlreadyRunning = false;
    bool mutexClaimed = false;
    std::wstring workingFolder;

    platform::PixelsPerInch pixelsPerInch;
    platform::WindowsVersion windowsVersion;
    std::optional<bool> dpiAware;
    uintptr_t nextFont = 1;
    std::set<uintptr_t> liveFonts;

    bool eventWindow = false;
    platform::EventHandler eventHandler = nullptr;
    platform::TimerHandler timerHandler = nullptr;
    uint32_t timerPeriodMs = 0;
    int64_t timerNextMs = 0;
    // A worker woke the main loop: its next wait returns at once, as Windows' does on the event.
    std::atomic<bool> wakePending{false};
    platform::KeyboardHandler keyboardHook = nullptr;
    platform::MouseHandler mouseHook = nullptr;
    int64_t lastSystemInputMs = 0;
    platform::InputTarget inputTarget = platform::InputTarget::WithinReach;
    bool screenSaverRunning = false;
    uint32_t executionState = 0;
    std::vector<platform::TerminalSession> terminalSessions;

    platform::WindowHandle foregroundWindow = 0;
    platform::WindowHandle shellWindow = 0;
    platform::WindowHandle desktopWindow = 0;
    std::map<platform::WindowHandle, SimWindow> windows;
    std::map<uint32_t, SimProcess> processes;
    std::vector<platform::ScreenRect> monitors;
    platform::ScreenRect workArea;

    std::map<platform::WindowHandle, SimMessageWindow> messageWindows;
    platform::WindowHandle nextMessageWindow = 0;

    std::wstring logWindowText;
    std::wstring logWindowStatus;
    platform::LogWindowLayout logWindowLayout;
    int logClientWidth = 0;
    int logClientHeight = 0;
    platform::ResizeHandler logResize = nullptr;

    std::map<int, std::string> embedded;  // the program's embedded data by resource id
    std::optional<platform::FileVersion> programVersion;
    std::vector<ReportedEvent> reportedEvents;

    std::vector<Call> calls;
    // Run once, each just before the first file call that reaches its host path.
    std::vector<std::pair<std::filesystem::path, std::function<void()>>> reachActions;

    bool workersInParallel = false;
    std::vector<std::thread> workers;
    int runningWorkers = 0;
    std::condition_variable workersChanged;
};

// Never destroyed, so that static destructors of the agent's modules may still call the seam.
State& TheState();

void Record(std::string name, std::wstring detail = {});
bool Failing(const std::string& name);
// Whether another process's hold refuses this open; a limited hold counts the refusal. The
// caller holds the state's lock.
bool RefusedByHolder(State& state, const std::filesystem::path& host);
// Blocks the calling file operation while a stalled folder holds the path.
void WaitWhileStalled(const std::filesystem::path& host);
// Runs the actions that wait for a file call to reach the path, taking them off the list.
void RunReachActions(const std::filesystem::path& host);
// File times through the host's file clock, in the seam's milliseconds since 1970 UTC.
void StampFile(const std::filesystem::path& host, int64_t utcMs);
std::optional<int64_t> StampOf(const std::filesystem::path& host);
// Ends every stall and waits for the worker threads that run in parallel.
void EndStallAndJoinWorkers();
std::string Narrow(std::wstring_view text);
// A letter in capitals, as Windows folds the letter case of file and computer names; ASCII and
// Latin-1 are as far as the tests go.
inline wchar_t UpperCase(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    return c;
}
// The agent's message window of the class, or null.
SimMessageWindow* FindMessageWindow(std::wstring_view windowClass);
// Sizes the window's client area and calls its resized event when the size changed.
void SizeClientArea(SimMessageWindow& window, int clientWidth, int clientHeight);
// The registry map's key for a root and a subkey: canonical root name, lower-case path.
std::wstring RegistryMapKey(platform::RegistryRoot root, std::wstring_view subKey);
// The same for a full key path as tests write it; empty when the root is unknown.
std::wstring RegistryMapKey(std::wstring_view keyPath);
// Loads the program's embedded data from the files in the source tree that the program embeds.
void LoadEmbeddedFiles(State& state);
// The version the build puts into the real program's version resource.
platform::FileVersion ProgramVersionOfBuild();

}  // namespace idlewick::sim

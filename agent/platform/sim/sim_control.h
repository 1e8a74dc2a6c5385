// The simulated desktop: test-only controls and observations for the host build. The clock
// is virtual, files are real files under a temporary root, and every action the agent asks of
// the system is recorded in order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/display.h"
#include "platform/event_log.h"
#include "platform/event_window.h"
#include "platform/input_hooks.h"
#include "platform/log_window.h"
#include "platform/message_window.h"
#include "platform/power_requests.h"
#include "platform/resources.h"

namespace idlewick::sim {

struct Call {
    std::string name;     // the seam function, such as "StartHiddenProcess"
    std::wstring detail;  // its main arguments as text
    int64_t atMs = 0;     // the virtual clock when it was made
};

// A fresh desktop: default identity and folders, clock at 0, no calls, an empty file root.
void Reset();

// --- clock
int64_t NowMs();
void AdvanceMs(int64_t ms);
// The local time now; from here on it moves with the virtual clock.
void SetLocalTime(const platform::LocalTime& time);
// 0 simulates a system without a high-resolution counter.
void SetPerformanceFrequency(int64_t countsPerSecond);
// Runs the action inside the agent's wait once the virtual clock reaches the time.
void At(int64_t ms, std::function<void()> action);

// --- identity, folders and files
void SetUserName(std::wstring name);
void SetComputerName(std::wstring name);
void SetProgramPath(std::wstring path);
// An empty path means the shell cannot determine the folder.
void SetSpecialFolder(int csidl, std::wstring path);
void SetTempFolder(std::wstring path);
// An empty path means the system folder is unknown.
void SetSystemFolder(std::wstring path);
// Where a Windows path lives on the host.
std::filesystem::path HostPath(std::wstring_view windowsPath);
// Simulates another process holding the file open without sharing; with a number of
// refusals, it lets go after refusing that many opens.
void HoldFileOpen(std::wstring_view windowsPath, int refusals = -1);
void ReleaseHeldFile(std::wstring_view windowsPath);
// Writes a whole file by its Windows path, creating its folders.
void WriteFile(std::wstring_view windowsPath, std::string_view bytes);
// The account that owns a file; by default the user owns every file. Renames carry it along.
void SetFileOwner(std::wstring_view windowsPath, std::wstring owner);
// From now on the file system keeps no owners, as FAT or some network storage.
void KeepNoFileOwners();
// Gives a file or folder the read-only attribute, which Windows' deletes respect.
void SetReadOnly(std::wstring_view windowsPath);
// A symbolic link (standing for any reparse point: a junction behaves the same) at the first
// path, pointing at the second; a folder link when the target is a folder.
void MakeLink(std::wstring_view windowsLink, std::wstring_view windowsTarget);
// Reads a whole file by its Windows path; nothing when it does not exist.
std::optional<std::string> ReadFile(std::wstring_view windowsPath);
// A share that stops answering: every file call under the folder waits until EndStall.
void StallFolder(std::wstring_view windowsFolder);
void EndStall();
// File calls waiting in a stall right now.
int StalledCalls();
// Sets a file's last-write time (milliseconds since 1970 UTC); the simulated desktop stamps
// the files that it or the agent writes with the virtual wall clock.
void SetFileLastWrite(std::wstring_view windowsPath, int64_t utcMs);
std::optional<int64_t> FileLastWrite(std::wstring_view windowsPath);
// Runs the action once, just before the agent's next file call that reaches the path, by its
// name or by its name inside a folder the agent opened: the moment to swap a folder for a link.
void WhenReached(std::wstring_view windowsPath, std::function<void()> action);
// Another name for a folder, as a substituted drive or an administrative share
// ("\\localhost\C$") gives one: paths through the alias reach the folder.
void AddFolderAlias(std::wstring_view windowsAlias, std::wstring_view windowsFolder);
// Sets a variable of the agent's environment (an empty value removes it).
void SetEnvironmentVariable(std::wstring_view name, std::wstring value);
// Makes every later call of the named seam function fail.
void FailCall(std::string name);
// Lets the named seam function succeed again.
void HealCall(const std::string& name);

// --- registry: key paths with a root such as "HKCU" or "HKEY_LOCAL_MACHINE"
void SetRegistryValue(std::wstring_view keyPath, std::wstring_view name, uint32_t type,
                      std::string_view data);
void SetRegistryString(std::wstring_view keyPath, std::wstring_view name, std::wstring_view text,
                       uint32_t type = 1);
void SetRegistryDword(std::wstring_view keyPath, std::wstring_view name, uint32_t value);
void DeleteRegistryValue(std::wstring_view keyPath, std::wstring_view name);
// An empty key, with every key along its path.
void AddRegistryKey(std::wstring_view keyPath);
struct RegistryData {
    uint32_t type = 0;
    std::string data;
};
std::optional<RegistryData> RegistryValue(std::wstring_view keyPath, std::wstring_view name);
bool RegistryKeyExists(std::wstring_view keyPath);
// Opening the key is refused with "access denied".
void DenyRegistryKey(std::wstring_view keyPath);
// Querying the value answers with this error code (the value exists but cannot be read).
void SetRegistryQueryError(std::wstring_view keyPath, std::wstring_view name, long error);
// Keys the agent has opened and not yet closed.
int OpenRegistryKeyCount();
// Every key the agent has tried to open or create since Reset, in order, whether it existed or
// not: "hklm", "hkcu", ... and the subkey as the agent spelled it.
std::vector<std::wstring> RegistryKeysOpened();
struct RegistryQuery {
    std::wstring keyPath;  // as RegistryKeysOpened gives it
    std::wstring name;     // the value's name as the agent spelled it
};
// Every value the agent has asked for since Reset, in order, whether it existed or not.
std::vector<RegistryQuery> RegistryQueries();
// UTF-16 little-endian bytes of a text, with or without its terminating NUL.
std::string Utf16Bytes(std::wstring_view text, bool terminate = true);

// --- process
// Worker threads run on threads of their own from now on (by default they run inline, at
// their start, so that tests stay deterministic); Reset waits for them.
void RunWorkersInParallel();
// Waits, in real time, until no worker thread that runs in parallel is left.
void JoinWorkers();
// The logon session the simulated agent runs in.
constexpr uint32_t kOwnSessionId = 2;
void SetCommandLine(std::vector<std::wstring> parameters);
// Another agent of this logon session already holds the single-instance mutex.
void SetAgentAlreadyRunning(bool running);
std::wstring WorkingFolder();

// --- power requests and logon sessions
// What the system's execution state is after Reset: ES_USER_PRESENT alone, as under Wine.
constexpr uint32_t kExecutionStateUserPresent = 0x4;
// WTS_CONNECTSTATE_CLASS values of the sessions' states.
constexpr uint32_t kSessionActive = 0;
constexpr uint32_t kSessionConnected = 1;
constexpr uint32_t kSessionDisconnected = 4;
constexpr uint32_t kSessionListen = 6;
// The execution state (ES_ flags) that the programs of all sessions ask for, from now on.
void SetExecutionState(uint32_t flags);
// The computer's logon sessions from now on; after Reset the services' session 0
// (disconnected, as on Windows since Vista) and the agent's own, active.
void SetTerminalSessions(std::vector<platform::TerminalSession> sessions);

// --- display
void SetPixelsPerInch(int x, int y);
void SetWindowsVersion(uint32_t major, uint32_t minor,
                       uint32_t productType = platform::kProductWorkstation);
// Nothing simulates a system without IsProcessDPIAware.
void SetProcessDpiAware(std::optional<bool> aware);
int LiveFontCount();

// --- event window
bool TimerRunning();
// Sends a message to the event window as the system would; nothing when no handler is set.
std::optional<platform::MessageReply> SendToEventWindow(uint32_t message, uintptr_t wParam,
                                                        intptr_t lParam);

// --- input: the system sees each event (its last-input time moves) and hands it to the hook
// that is installed, if any; the hook code is 0 (HC_ACTION)
void KeyEvent(uint32_t message, uint32_t virtualKey, uint32_t flags = 0, int code = 0);
void MouseEvent(uint32_t message, int32_t x, int32_t y, uint32_t flags = 0, uintptr_t extraInfo = 0,
                int code = 0);
// The system removes both hooks without telling the agent, as Windows does with a hook that
// answered too slowly.
void DropHooksSilently();
// Where input goes from now on; out of the hooks' reach, the system sees it and the hooks
// hear nothing, as on Windows.
void SetInputTarget(platform::InputTarget target);
bool KeyboardHookInstalled();
bool MouseHookInstalled();

// --- desktop windows and monitors (handles are any non-zero numbers the test picks)
void AddWindow(platform::WindowHandle window, std::wstring className,
               const platform::ScreenRect& clientOnScreen);
void SetForegroundWindow(platform::WindowHandle window);
void SetScreenSaverRunning(bool running);
void SetShellWindow(platform::WindowHandle window);
void SetDesktopWindow(platform::WindowHandle window);
void SetMonitors(std::vector<platform::ScreenRect> monitors);
// The primary monitor's work area; after Reset the first monitor less a 40-pixel taskbar at
// its bottom.
void SetWorkArea(const platform::ScreenRect& area);
// A top-level window as a program shows it: its title, whether it is visible, whether it is the
// agent's own, and whether it hides when asked to close (false: it asks the user and stays).
void AddTitledWindow(platform::WindowHandle window, std::wstring title, bool visible = true,
                     bool own = false, bool closesOnRequest = true);

// A program that runs until the virtual clock reaches endsAtMs, and the window it owns.
void AddProcess(uint32_t processId, std::wstring imagePath, int64_t endsAtMs = INT64_MAX);
void SetWindowProcess(platform::WindowHandle window, uint32_t processId);

// --- log window
std::wstring LogWindowText();
std::wstring LogWindowStatus();
platform::LogWindowLayout LogWindowControls();
std::pair<int, int> LogWindowClientSize();
// Resizes the client area as the user would by dragging the border.
void ResizeLogWindow(int clientWidth, int clientHeight);

// --- embedded data: Reset loads the real files that the program embeds, from the source tree
// Replaces the bytes of one resource (or adds it); spans handed out before become invalid.
void SetEmbeddedData(int resourceId, std::string_view bytes);
// The program has no resource of this id.
void RemoveEmbeddedData(int resourceId);
// The file version of the program's version resource; after Reset the one the build gives
// the real program (from VERSION, its fourth number 0); nothing: the program has none.
void SetProgramFileVersion(std::optional<platform::FileVersion> version);

// --- the Windows Event Log: what the agent reported, in order (a report that the test made
// fail with FailCall("ReportToEventLog") is not kept)
struct ReportedEvent {
    std::wstring source;
    platform::EventType type = platform::EventType::Information;
    uint32_t eventId = 0;
    std::wstring text;
};
std::vector<ReportedEvent> ReportedEvents();

// --- message windows (the simulated frame is kSimFrame wide on each side, kSimCaption high)
constexpr int kSimFrame = 3;
constexpr int kSimCaption = 26;
// Text is measured in a fixed-pitch way: every character kSimCharWidth wide, every line
// kSimLineHeight high, lines broken at CR LF and word-wrapped at blanks (a word longer than a
// line broken where the line ends). Edges and the scroll bar have fixed sizes.
constexpr int kSimCharWidth = 7;
constexpr int kSimLineHeight = 16;
constexpr int kSimEdge = 2;
constexpr int kSimScrollBar = 17;
struct SimControl {
    platform::ControlDesign design;  // rect and text as they are now
    int progress = 0;
    bool scrollBar = false;  // ScrollableLabel only
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::vector<uint32_t> picture;
};
struct SimMessageWindow {
    platform::MessageWindowDesign design;  // client size as it is now
    std::vector<SimControl> controls;
    platform::ScreenRect rect;  // outer rectangle
    bool shown = false;
    bool topmost = false;
    uint32_t timerPeriodMs = 0;  // 0: no timer
    int64_t timerNextMs = 0;
    // Destroyed at the agent's exit; the last state stays readable. A call for it afterwards
    // is recorded as "MessageWindowUsedAfterDestroy".
    bool destroyed = false;
};
// The agent's message window of the class; nothing before the agent creates it.
std::optional<SimMessageWindow> MessageWindowOfClass(std::wstring_view windowClass);
// The system sizes the client area.
void ResizeMessageWindow(std::wstring_view windowClass, int clientWidth, int clientHeight);
// The user clicks the close box or presses Alt+F4 (only windows with a close box hear it).
void RequestMessageWindowClose(std::wstring_view windowClass);
void ClickMessageWindowButton(std::wstring_view windowClass, int control);
// The user presses Enter (the default button) or Esc (the close box, in a window that has one)
// in the window, as the Win32 backend's dialog navigation answers them.
enum class DialogKey { Enter, Escape };
void PressMessageWindowKey(std::wstring_view windowClass, DialogKey key);

// --- what the agent did
std::vector<std::string> CallNames();
std::vector<Call> CallsNamed(std::string_view name);

}  // namespace idlewick::sim

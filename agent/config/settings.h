// The one record of effective settings, written only by LoadSettings on the main thread and
// read everywhere. Durations are milliseconds, times of day seconds after midnight.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace idlewick {

struct IdleLevel {
    int64_t timeMs = 0;
    int64_t action = 0;
};

constexpr size_t kLevelSlots = 10;
using LevelTable = std::array<IdleLevel, kLevelSlots>;

struct AgentSettings {
    // General
    int64_t Cleanup = 0;
    int64_t ForceDisconnect = 0;
    int64_t ForceQuit = 0;
    // On unless a source switches it off, in an INI file only where the key is written.
    int64_t EventLog = 1;
    // IdleActions
    std::wstring IdleMessage;
    std::wstring IdleEndPrograms;
    int64_t IgnoreFullScreen = 0;
    int64_t KioskMode = 0;
    int64_t IncludeInjectedInput = 0;
    int64_t HoldForDisplayRequests = 0;
    int64_t DisplayHoldLimit = 0;  // milliseconds; 0 or less: no limit
    int64_t EnableIdleActions = 0;
    LevelTable Levels{};
    int64_t StartTime = 0;
    int64_t EndTime = 0;
    // Sessions
    std::wstring SessionDataPath;
    int64_t EnableSessionLimit = 0;
    int64_t SessionLimit = 0;
    std::wstring SessionLimitMessage;
    std::wstring LogoffButtonText;
    std::wstring ContinueButtonText;
    // Notifications
    int64_t EnableNotificationMessage = 0;
    std::wstring NotificationMessageFilePath;
    std::wstring NotificationContinueButtonText;
    // RestBreaks
    int64_t EnableRestBreaks = 0;
    int64_t BreakPeriod = 0;
    int64_t WorkingPeriod = 0;
    std::wstring RestBreakMessage;
};

extern AgentSettings Settings;

// The sources that the last load found (an INI file that exists, a registry key that exists),
// in the order they were read.
extern std::vector<std::wstring> SettingsSources;

// Reads the six configuration sources in order of precedence, logs the effective settings and,
// with Cleanup on, starts the first profile cleanup until its marker exists. The start-up's
// load: it waits for the INI files, wherever they are.
void LoadSettings();

// The periodic load: the INI files, which may lie on a share that stalls (the program's folder,
// a redirected roaming folder), are read on a worker, and the load completes on the main
// thread when they have arrived. A reload still waiting for its files is not started again.
void ReloadSettings();
// True from a reload's start until its result has been applied. Main thread only.
extern bool SettingsReloadInFlight;

// The bytes of the two INI files, the program's and the roaming one; nothing for a file that is
// missing, unreadable or not configuration. File work only: any thread.
struct IniFiles {
    std::optional<std::string> program;
    std::optional<std::string> roaming;
};
IniFiles ReadIniFiles();
// The load with the INI files already read: they, then the registry keys, into Settings; the
// summary and the first cleanup. Main thread.
void ApplySettings(const IniFiles& files);

// Reads one INI file into Settings; false (and nothing changed) when it cannot be opened.
bool ReadIniSettings(std::wstring_view path);
// One INI file's bytes into Settings.
void ApplyIniSettings(std::string_view bytes);
// One INI file's bytes; nothing when it cannot be opened or is too large to be configuration.
std::optional<std::string> ReadIniFile(std::wstring_view path);
// Reads one registry key (with its subkeys General, IdleActions, ...) into Settings.
void ReadRegistrySettings(std::wstring_view keyPath);

// The effective settings as "key<TAB>value" lines, each ending in CR LF.
std::wstring SettingsSummary(const AgentSettings& settings, std::wstring_view userName,
                             std::wstring_view computerName);

}  // namespace idlewick

// The one record of effective settings, written only by LoadSettings on the main thread and
// read everywhere. Durations are milliseconds, times of day seconds after midnight.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
    // IdleActions
    std::wstring IdleMessage;
    std::wstring IdleEndPrograms;
    int64_t IgnoreFullScreen = 0;
    int64_t KioskMode = 0;
    int64_t IncludeInjectedInput = 0;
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

// Reads the six configuration sources in order of precedence, logs the effective settings and,
// with Cleanup on, starts the first profile cleanup until its marker exists.
void LoadSettings();

// Reads one INI file into Settings; false (and nothing changed) when it cannot be opened.
bool ReadIniSettings(std::wstring_view path);
// Reads one registry key (with its subkeys General, IdleActions, ...) into Settings.
void ReadRegistrySettings(std::wstring_view keyPath);

// The effective settings as "key<TAB>value" lines, each ending in CR LF.
std::wstring SettingsSummary(const AgentSettings& settings, std::wstring_view userName,
                             std::wstring_view computerName);

}  // namespace idlewick

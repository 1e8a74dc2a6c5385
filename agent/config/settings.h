// The one record of effective settings, written only by LoadSettings on the main thread and
// read everywhere. Durations are milliseconds, times of day seconds after midnight.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// Reads the configuration sources in order of precedence and logs the effective settings.
void LoadSettings();

}  // namespace idlewick

/*
 * Reads an INI file under a size cap and copies its five sections into the global Settings. Plain
 * keys are assigned unconditionally from ini.Number and ini.Text. Each group behind an Enable
 * switch is read only when that switch is non-zero, so a file with the switch at zero leaves that
 * group as earlier sources set it.
 */
#include "config/ini_file.h"
#include "config/number_text.h"
#include "config/registry.h"
#include "config/settings.h"
#include "platform/files.h"

namespace idlewick {

namespace {

// Larger files are not configuration: they are treated as files that cannot be opened.
constexpr uint64_t kMaxIniBytes = 64ull << 20;

}  // namespace

std::optional<std::string> ReadIniFile(std::wstring_view path) {
    return platform::ReadWholeFile(path, kMaxIniBytes);
}

bool ReadIniSettings(std::wstring_view path) {
    const std::optional<std::string> bytes = ReadIniFile(path);
    if (!bytes) return false;
    ApplyIniSettings(*bytes);
    return true;
}

void ApplyIniSettings(std::string_view bytes) {
    const IniFile ini = IniFile::Parse(
        bytes, {L"General", L"IdleActions", L"Sessions", L"Notifications", L"RestBreaks"});
    AgentSettings& s = Settings;

    s.Cleanup = ini.Number(L"General", L"Cleanup");
    s.ForceDisconnect = ini.Number(L"General", L"ForceDisconnect");
    s.ForceQuit = ini.Number(L"General", L"ForceQuit");
    // Unlike the keys above, a file that leaves it out must not switch reporting off.
    if (const auto eventLog = ini.Value(L"General", L"EventLog")) s.EventLog = IniNumber(*eventLog);

    s.IdleMessage = ini.Text(L"IdleActions", L"IdleMessage");
    s.IdleEndPrograms = ini.Text(L"IdleActions", L"IdleEndPrograms");
    s.IgnoreFullScreen = ini.Number(L"IdleActions", L"IgnoreFullScreen");
    s.KioskMode = ini.Number(L"IdleActions", L"KioskMode");
    s.IncludeInjectedInput = ini.Number(L"IdleActions", L"IncludeInjectedInput");
    s.HoldForDisplayRequests = ini.Number(L"IdleActions", L"HoldForDisplayRequests");
    s.DisplayHoldLimit = MinutesToMilliseconds(ini.Number(L"IdleActions", L"DisplayHoldLimit"));
    // A zero switch leaves EnableIdleActions and all four levels untouched; only a non-zero value
    // replaces them.
    if (const int64_t enable = ini.Number(L"IdleActions", L"EnableIdleActions"); enable != 0) {
        s.EnableIdleActions = enable;
        for (int slot = 0; slot < 4; ++slot) {
            const std::wstring n = std::to_wstring(slot + 1);
            s.Levels[slot].timeMs =
                MinutesToMilliseconds(ini.Number(L"IdleActions", L"IdleTime" + n));
            s.Levels[slot].action = ini.Number(L"IdleActions", L"IdleAction" + n);
        }
    }
    // The period switch is not stored anywhere; it only decides whether StartTime and EndTime are
    // read.
    if (ini.Number(L"IdleActions", L"EnableIdleActionPeriod") != 0) {
        s.StartTime = TimeOfDaySeconds(ini.Text(L"IdleActions", L"StartTime"));
        s.EndTime = TimeOfDaySeconds(ini.Text(L"IdleActions", L"EndTime"));
        // A window that crosses midnight ends on the next day: a start of 79200 with an end of
        // 21600 gives an end of 108000.
        if (s.EndTime < s.StartTime) s.EndTime += 86400;
    }

    // Environment names are expanded at load time, and unlike the gated paths below, this path is
    // set without any switch.
    s.SessionDataPath = ExpandEnvironmentText(ini.Text(L"Sessions", L"SessionDataPath"));
    if (const int64_t enable = ini.Number(L"Sessions", L"EnableSessionLimit"); enable != 0) {
        s.EnableSessionLimit = enable;
        s.SessionLimit = ini.Number(L"Sessions", L"SessionLimit");
        s.SessionLimitMessage = ini.Text(L"Sessions", L"SessionLimitMessage");
        s.LogoffButtonText = ini.Text(L"Sessions", L"LogoffButtonText");
        s.ContinueButtonText = ini.Text(L"Sessions", L"ContinueButtonText");
    }

    if (const int64_t enable = ini.Number(L"Notifications", L"EnableNotificationMessage");
        enable != 0) {
        s.EnableNotificationMessage = enable;
        s.NotificationMessageFilePath =
            ExpandEnvironmentText(ini.Text(L"Notifications", L"NotificationMessageFilePath"));
        // This button text comes from the ContinueButtonText key in Notifications, which is
        // separate from the Sessions key of the same name.
        s.NotificationContinueButtonText = ini.Text(L"Notifications", L"ContinueButtonText");
    }

    if (const int64_t enable = ini.Number(L"RestBreaks", L"EnableRestBreaks"); enable != 0) {
        s.EnableRestBreaks = enable;
        s.BreakPeriod = MinutesToMilliseconds(ini.Number(L"RestBreaks", L"BreakPeriod"));
        s.WorkingPeriod = MinutesToMilliseconds(ini.Number(L"RestBreaks", L"WorkingPeriod"));
        s.RestBreakMessage = ini.Text(L"RestBreaks", L"RestBreakMessage");
    }
}

}  // namespace idlewick

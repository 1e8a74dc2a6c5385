/*
 * Builds the global Settings from six sources, each later one overwriting what it sets: the
 * program-folder INI, the roaming INI, then four registry keys ending with the user policy key.
 * The INI bytes are read first, either inline at start-up or on a worker whose result is posted
 * back to the main thread. ApplySettings then merges everything, rebuilds SettingsSources, sets
 * event-log reporting, logs a summary and may start the profile cleanup.
 */
#include "settings.h"

#include "cleanup/profile_cleanup.h"
#include "config/registry.h"
#include "config/user_folders.h"
#include "core/agent_state.h"
#include "core/event_log.h"
#include "core/session_log.h"
#include "core/worker_threads.h"
#include "platform/files.h"
#include "platform/identity.h"
#include "platform/process.h"

namespace idlewick {

AgentSettings Settings;
std::vector<std::wstring> SettingsSources;
bool SettingsReloadInFlight = false;

IniFiles ReadIniFiles() {
    // Neither INI path may fall back to the current directory or the drive root, where
    // another user could place a file.
    IniFiles files;
    const std::wstring programFolder = ProgramFolder();
    // ProgramFolder already ends in a backslash, so the file name is appended directly; the
    // roaming path has none, hence the leading one below.
    if (!programFolder.empty()) files.program = ReadIniFile(programFolder + L"Idlewick2.ini");
    // Asked here, not on the main thread: the shell may look at a redirected folder's share.
    const std::wstring roaming = SpecialFolderPath(kCsidlAppData);
    if (!roaming.empty()) files.roaming = ReadIniFile(roaming + L"\\Idlewick2\\Idlewick2.ini");
    return files;
}

void LoadSettings() { ApplySettings(ReadIniFiles()); }

void ReloadSettings() {
    // One waiting thread at most, however long the share stalls.
    if (SettingsReloadInFlight) return;
    // The flag is set before the worker starts and cleared only inside the main-thread reply, so
    // it is never touched off the main thread.
    SettingsReloadInFlight = true;
    StartWorker([] {
        IniFiles files = ReadIniFiles();
        ReplyToMainThread([files = std::move(files)] {
            SettingsReloadInFlight = false;
            ApplySettings(files);
        });
    });
}

void ApplySettings(const IniFiles& files) {
    static constexpr std::wstring_view kRegistrySources[] = {
        L"HKEY_LOCAL_MACHINE\\Software\\Idlewick2",
        L"HKEY_CURRENT_USER\\Software\\Idlewick2",
        L"HKEY_LOCAL_MACHINE\\Software\\Policies\\Idlewick2",
        L"HKEY_CURRENT_USER\\Software\\Policies\\Idlewick2",
    };
    // Settings itself is not reset, so a field that no source sets keeps its value from the
    // previous load; only the list of sources starts over.
    SettingsSources.clear();
    if (files.program) {
        ApplyIniSettings(*files.program);
        SettingsSources.emplace_back(L"Idlewick2.ini in the program folder");
    }
    if (files.roaming) {
        ApplyIniSettings(*files.roaming);
        SettingsSources.emplace_back(L"Idlewick2.ini in the roaming profile");
    }
    for (const std::wstring_view key : kRegistrySources) {
        // A key is listed only when it exists, but ReadRegistrySettings runs for each key; a
        // missing key yields no values and changes nothing.
        if (RegistryKeyExists(key)) SettingsSources.emplace_back(key);
        ReadRegistrySettings(key);
    }
    SetEventLogReporting(Settings.EventLog != 0);

    LogLine(SettingsSummary(Settings, platform::CurrentUserName(), platform::LocalComputerName()));

    const std::wstring local = SpecialFolderPath(kCsidlLocalAppData);
    // The marker file in local application data records a finished cleanup. Without a local
    // folder, cleaned stays false and the cleanup may start.
    const bool cleaned =
        !local.empty() && platform::PathExists(local + std::wstring(kCleanupMarker));
    if (Settings.Cleanup != 0 && !cleaned) {
        StartCountedWorker(CleanupBusy, [] { CleanProfile(0); });
    }
}

std::wstring SettingsSummary(const AgentSettings& s, std::wstring_view userName,
                             std::wstring_view computerName) {
    std::wstring text;
    auto line = [&text](std::wstring_view key, std::wstring_view value) {
        text += key;
        text += L'\t';
        text += value;
        text += L"\r\n";
    };
    auto number = [&line](std::wstring_view key, int64_t value) {
        line(key, std::to_wstring(value));
    };

    // The first line pairs the user with the computer, for example "User<TAB>user1 (host1)".
    line(L"User", std::wstring(userName) + L" (" + std::wstring(computerName) + L")");
    number(L"Cleanup", s.Cleanup);
    number(L"ForceDisconnect", s.ForceDisconnect);
    number(L"ForceQuit", s.ForceQuit);
    number(L"EnableNotificationMessage", s.EnableNotificationMessage);
    line(L"NotificationMessageFilePath", s.NotificationMessageFilePath);
    line(L"SessionPath", s.SessionDataPath);
    number(L"EnableSessionLimit", s.EnableSessionLimit);
    number(L"SessionLimit", s.SessionLimit);
    number(L"EnableIdleActions", s.EnableIdleActions);
    line(L"IdleMessage", s.IdleMessage);
    line(L"IdleEndPrograms", s.IdleEndPrograms);
    number(L"IgnoreFullScreen", s.IgnoreFullScreen);
    number(L"KioskMode", s.KioskMode);
    number(L"IncludeInjectedInput", s.IncludeInjectedInput);
    number(L"HoldForDisplayRequests", s.HoldForDisplayRequests);
    number(L"DisplayHoldLimit", s.DisplayHoldLimit);
    number(L"StartTime", s.StartTime);
    number(L"EndTime", s.EndTime);
    // Only the first four of the ten level slots are reported, matching the four IdleTime and
    // IdleAction keys the loaders read.
    for (int slot = 0; slot < 4; ++slot) {
        const std::wstring n = std::to_wstring(slot + 1);
        number(L"IdleTime" + n, s.Levels[slot].timeMs);
        number(L"IdleAction" + n, s.Levels[slot].action);
    }
    number(L"EnableRestBreaks", s.EnableRestBreaks);
    number(L"BreakPeriod", s.BreakPeriod);
    number(L"WorkingPeriod", s.WorkingPeriod);
    return text;
}

}  // namespace idlewick

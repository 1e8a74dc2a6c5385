#include "config/ini_file.h"
#include "config/number_text.h"
#include "config/registry.h"
#include "config/registry_text.h"
#include "config/settings.h"

namespace idlewick {

namespace {

// One subkey of a settings key; every read opens and closes the key again.
class Subkey {
public:
    Subkey(std::wstring_view keyPath, std::wstring_view name)
        : path_(std::wstring(keyPath) + L"\\" + std::wstring(name)) {}

    bool Has(std::wstring_view value) const { return RegistryValueExists(path_, value); }
    std::wstring Text(std::wstring_view value) const { return ReadRegistryValueText(path_, value); }
    // The text of a string value (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ); empty for any other type.
    std::wstring StringText(std::wstring_view value) const {
        const RegistryValueText read = ReadRegistryValueTyped(path_, value);
        const bool isString = read.type == registry_type::String ||
                              read.type == registry_type::ExpandString ||
                              read.type == registry_type::MultiString;
        return isString ? read.text : std::wstring();
    }
    int64_t Number(std::wstring_view value) const { return RegistryNumber(Text(value)); }

    void Assign(std::wstring_view value, int64_t& field) const {
        if (Has(value)) field = Number(value);
    }
    void AssignMinutes(std::wstring_view value, int64_t& field) const {
        if (Has(value)) field = MinutesToMilliseconds(Number(value));
    }
    void Assign(std::wstring_view value, std::wstring& field) const {
        if (Has(value)) field = Text(value);
    }
    // A gate read as text: empty leaves the group alone; otherwise the gate takes the number,
    // 0 included, and the caller reads its group.
    bool Gate(std::wstring_view value, int64_t& field) const {
        const std::wstring text = Text(value);
        if (text.empty()) return false;
        field = RegistryNumber(text);
        return true;
    }

private:
    std::wstring path_;
};

}  // namespace

void ReadRegistrySettings(std::wstring_view keyPath) {
    AgentSettings& s = Settings;

    const Subkey general(keyPath, L"General");
    general.Assign(L"Cleanup", s.Cleanup);
    general.Assign(L"ForceDisconnect", s.ForceDisconnect);
    general.Assign(L"ForceQuit", s.ForceQuit);
    general.Assign(L"EventLog", s.EventLog);

    const Subkey idle(keyPath, L"IdleActions");
    idle.Assign(L"IdleMessage", s.IdleMessage);
    if (idle.Has(L"IdleEndPrograms")) {
        // EndPrograms wins where it exists, as configurations rely on; without it the value
        // that was tested for is the list, rather than an empty one, but only when it holds
        // text: a policy's on switch (a number) must not become a program named "1".
        s.IdleEndPrograms = idle.Has(L"EndPrograms") ? idle.Text(L"EndPrograms")
                                                     : idle.StringText(L"IdleEndPrograms");
    }
    idle.Assign(L"IgnoreFullScreen", s.IgnoreFullScreen);
    idle.Assign(L"KioskMode", s.KioskMode);
    idle.Assign(L"IncludeInjectedInput", s.IncludeInjectedInput);
    idle.Assign(L"HoldForDisplayRequests", s.HoldForDisplayRequests);
    idle.AssignMinutes(L"DisplayHoldLimit", s.DisplayHoldLimit);
    if (idle.Gate(L"EnableIdleActions", s.EnableIdleActions)) {
        for (int slot = 0; slot < 4; ++slot) {
            const std::wstring n = std::to_wstring(slot + 1);
            idle.AssignMinutes(L"IdleTime" + n, s.Levels[slot].timeMs);
            idle.Assign(L"IdleAction" + n, s.Levels[slot].action);
        }
    }
    const std::wstring period = idle.Text(L"EnableIdleActionPeriod");
    if (!period.empty()) {
        if (RegistryNumber(period) == 0) {
            s.StartTime = 0;
            s.EndTime = 0;
        } else if (idle.Has(L"StartTime") && idle.Has(L"EndTime")) {
            s.StartTime = TimeOfDaySeconds(idle.Text(L"StartTime"));
            s.EndTime = TimeOfDaySeconds(idle.Text(L"EndTime"));
            if (s.EndTime < s.StartTime) s.EndTime += 86400;
        }
    }

    const Subkey sessions(keyPath, L"Sessions");
    if (sessions.Has(L"SessionDataPath")) {
        s.SessionDataPath = ExpandEnvironmentText(sessions.Text(L"SessionDataPath"));
    }
    if (sessions.Gate(L"EnableSessionLimit", s.EnableSessionLimit)) {
        sessions.Assign(L"SessionLimit", s.SessionLimit);
        sessions.Assign(L"SessionLimitMessage", s.SessionLimitMessage);
        sessions.Assign(L"LogoffButtonText", s.LogoffButtonText);
        sessions.Assign(L"ContinueButtonText", s.ContinueButtonText);
    }

    const Subkey notifications(keyPath, L"Notifications");
    if (notifications.Gate(L"EnableNotificationMessage", s.EnableNotificationMessage)) {
        if (notifications.Has(L"NotificationMessageFilePath")) {
            s.NotificationMessageFilePath =
                ExpandEnvironmentText(notifications.Text(L"NotificationMessageFilePath"));
        }
        notifications.Assign(L"ContinueButtonText", s.NotificationContinueButtonText);
    }

    const Subkey breaks(keyPath, L"RestBreaks");
    if (breaks.Gate(L"EnableRestBreaks", s.EnableRestBreaks)) {
        breaks.AssignMinutes(L"BreakPeriod", s.BreakPeriod);
        breaks.AssignMinutes(L"WorkingPeriod", s.WorkingPeriod);
        breaks.Assign(L"RestBreakMessage", s.RestBreakMessage);
    }
}

}  // namespace idlewick

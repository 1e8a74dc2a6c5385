/*
 * These tests check how the agent builds its settings from six sources: two INI files first, then
 * four registry keys, where each later source overrides the ones before it. They also cover how
 * each raw value is turned into its effective unit and what the load writes into its one summary
 * entry. Further tests check that a periodic reload runs on a worker and hands its result back to
 * the main thread once, and that the first cleanup waits on its marker file. The last group checks
 * which browser registry values the agent writes for ForceQuit and Cleanup, and that a value
 * already present is left alone.
 */
#include <algorithm>
#include <optional>

#include "config/browser_values.h"
#include "config/registry_text.h"
#include "core/agent_lifecycle.h"
#include "core/utf8.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

// This is the INI file of the program folder, the first source read and so the weakest one.
constexpr const wchar_t* kProgramIni = L"C:\\Program Files\\Idlewick\\Idlewick2.ini";
// This is the roaming INI file, read second. A group gate or an always-assigned key in it can
// reset what the first file set.
constexpr const wchar_t* kRoamingIni =
    L"C:\\Users\\jdoe\\AppData\\Roaming\\Idlewick2\\Idlewick2.ini";
// These are the four registry roots, listed from weakest to strongest: the machine key, the user
// key, the machine policy and the user policy.
constexpr const wchar_t* kMachineKey = L"HKEY_LOCAL_MACHINE\\Software\\Idlewick2";
constexpr const wchar_t* kUserKey = L"HKEY_CURRENT_USER\\Software\\Idlewick2";
constexpr const wchar_t* kMachinePolicy = L"HKEY_LOCAL_MACHINE\\Software\\Policies\\Idlewick2";
constexpr const wchar_t* kUserPolicy = L"HKEY_CURRENT_USER\\Software\\Policies\\Idlewick2";

// Joins a key and a subkey with one backslash. For example, Sub(kUserKey, L"Sessions") gives the
// Sessions key under HKEY_CURRENT_USER\Software\Idlewick2.
std::wstring Sub(const wchar_t* key, const wchar_t* subkey) {
    return std::wstring(key) + L"\\" + subkey;
}

// Each test starts from the fixture's simulated user jdoe on DESK-042, with a clock at 2026-12-12
// 08:30:00 as the logged summaries show.
class SettingsLoad : public SimTest {
protected:
    // Loads and returns the summary entry that the load logged.
    static std::string Load() {
        // Taking the length before the load lets the substring hold only the text this load
        // appended.
        const size_t before = LogFileText().size();
        LoadSettings();
        return LogFileText().substr(before);
    }
};

// With no INI file and no registry value, every number is logged as 0 and every text as empty. The
// entry ends with a blank line.
TEST_F(SettingsLoad, WithoutSourcesEverythingStaysEmptyAndTheSummaryListsIt) {
    const std::string logged = Load();
    EXPECT_EQ(logged,
              "2026-12-12 08:30:00 User\tjdoe (DESK-042)\r\n"
              "Cleanup\t0\r\nForceDisconnect\t0\r\nForceQuit\t0\r\nEnableNotificationMessage\t0\r\n"
              "NotificationMessageFilePath\t\r\nSessionPath\t\r\n"
              "EnableSessionLimit\t0\r\nSessionLimit\t0\r\nEnableIdleActions\t0\r\n"
              "IdleMessage\t\r\nIdleEndPrograms\t\r\n"
              "IgnoreFullScreen\t0\r\nKioskMode\t0\r\nIncludeInjectedInput\t0\r\n"
              "HoldForDisplayRequests\t0\r\nDisplayHoldLimit\t0\r\n"
              "StartTime\t0\r\nEndTime\t0\r\n"
              "IdleTime1\t0\r\nIdleAction1\t0\r\nIdleTime2\t0\r\nIdleAction2\t0\r\n"
              "IdleTime3\t0\r\nIdleAction3\t0\r\nIdleTime4\t0\r\nIdleAction4\t0\r\n"
              "EnableRestBreaks\t0\r\nBreakPeriod\t0\r\nWorkingPeriod\t0\r\n\r\n");
    // Zero open keys means every registry key the load opened was closed again, even when no value
    // was found.
    EXPECT_EQ(sim::OpenRegistryKeyCount(), 0);
}

// Minutes become milliseconds: IdleTime1=10 gives 600000 and DisplayHoldLimit=90 gives 5400000.
// Clock times become seconds after midnight: 22:00 gives 79200. An EndTime that falls before the
// start gains a day, so 6:00 gives 21600 + 86400 = 108000. Environment variables in paths are
// expanded.
TEST_F(SettingsLoad, SummaryShowsEveryEffectiveValue) {
    sim::WriteFile(
        kProgramIni,
        "[General]\nCleanup=1\nForceDisconnect=-2\nForceQuit=3\n"
        "[IdleActions]\nIdleMessage=Bye\nIdleEndPrograms=a.exe;b.exe\nIgnoreFullScreen=1\n"
        "KioskMode=1\nIncludeInjectedInput=1\nHoldForDisplayRequests=1\nDisplayHoldLimit=90\n"
        "EnableIdleActions=1\nIdleTime1=10\n"
        "IdleAction1=1\nIdleTime2=15\nIdleAction2=5\nEnableIdleActionPeriod=1\n"
        "StartTime=22:00\nEndTime=6:00\n"
        "[Sessions]\nSessionDataPath=\\\\srv\\s$\\%USERNAME%\nEnableSessionLimit=1\nSessionLimit="
        "2\n"
        "[Notifications]\nEnableNotificationMessage=1\nNotificationMessageFilePath=%APPDATA%\\n."
        "txt\n"
        "[RestBreaks]\nEnableRestBreaks=1\nBreakPeriod=5\nWorkingPeriod=50\n");
    // The cleanup marker is present here, so the load starts no cleanup worker, as
    // FirstCleanupStartsWhileItsMarkerIsMissing shows.
    sim::WriteFile(L"C:\\Users\\jdoe\\AppData\\Local\\Idlewick2\\Cleanup.dat", "");
    const std::string logged = Load();
    EXPECT_EQ(
        logged,
        "2026-12-12 08:30:00 User\tjdoe (DESK-042)\r\n"
        "Cleanup\t1\r\nForceDisconnect\t-2\r\nForceQuit\t3\r\nEnableNotificationMessage\t1\r\n"
        "NotificationMessageFilePath\tC:\\Users\\jdoe\\AppData\\Roaming\\n.txt\r\n"
        "SessionPath\t\\\\srv\\s$\\jdoe\r\n"
        "EnableSessionLimit\t1\r\nSessionLimit\t2\r\nEnableIdleActions\t1\r\n"
        "IdleMessage\tBye\r\nIdleEndPrograms\ta.exe;b.exe\r\n"
        "IgnoreFullScreen\t1\r\nKioskMode\t1\r\nIncludeInjectedInput\t1\r\n"
        "HoldForDisplayRequests\t1\r\nDisplayHoldLimit\t5400000\r\n"
        "StartTime\t79200\r\nEndTime\t108000\r\n"
        "IdleTime1\t600000\r\nIdleAction1\t1\r\nIdleTime2\t900000\r\nIdleAction2\t5\r\n"
        "IdleTime3\t0\r\nIdleAction3\t0\r\nIdleTime4\t0\r\nIdleAction4\t0\r\n"
        "EnableRestBreaks\t1\r\nBreakPeriod\t300000\r\nWorkingPeriod\t3000000\r\n\r\n");
}

// The roaming file has no General section, yet ForceQuit falls back from 1 to 0. Likewise
// IdleMessage and the display-hold keys are emptied. Section and key names are matched without
// regard to letter case.
TEST_F(SettingsLoad, IniGatesAndAlwaysAssignedKeys) {
    sim::WriteFile(
        kProgramIni,
        "[General]\nForceQuit=1\n"
        "[IdleActions]\nIdleMessage=first\nHoldForDisplayRequests=1\nDisplayHoldLimit=30\n"
        "EnableIdleActions=1\nIdleTime1=1\nIdleAction1=1\n"
        "IdleTime2=2\nIdleAction2=2\nIdleTime3=3\nIdleAction3=3\nIdleTime4=4\nIdleAction4=4\n"
        "[RestBreaks]\nEnableRestBreaks=1\nBreakPeriod=5\nWorkingPeriod=50\nRestBreakMessage=m\n");
    // The second file: a non-zero gate resets its group; a zero gate leaves it alone; the
    // always-assigned keys fall back to 0 or empty even without their section.
    sim::WriteFile(kRoamingIni,
                   "[idleactions]\nenableidleactions=1\nidletime1=5\nidleaction1=5\n"
                   "[RestBreaks]\nEnableRestBreaks=0\nBreakPeriod=99\n");
    LoadSettings();
    EXPECT_EQ(Settings.ForceQuit, 0);
    EXPECT_EQ(Settings.IdleMessage, L"");
    EXPECT_EQ(Settings.HoldForDisplayRequests, 0);
    EXPECT_EQ(Settings.DisplayHoldLimit, 0);
    EXPECT_EQ(Settings.EnableIdleActions, 1);
    // The second file's idle group replaced the whole group: level one holds 5 minutes, 300000 ms,
    // and levels two to four were cleared.
    EXPECT_EQ(Settings.Levels[0].timeMs, 300000);
    EXPECT_EQ(Settings.Levels[0].action, 5);
    for (int slot = 1; slot < 4; ++slot) {
        EXPECT_EQ(Settings.Levels[slot].timeMs, 0) << slot;
        EXPECT_EQ(Settings.Levels[slot].action, 0) << slot;
    }
    EXPECT_EQ(Settings.EnableRestBreaks, 1);
    // The rest-break gate of 0 left the first file's group in place, so BreakPeriod=99 was not
    // read and 5 minutes remain.
    EXPECT_EQ(Settings.BreakPeriod, 300000);
    EXPECT_EQ(Settings.RestBreakMessage, L"m");
}

// Only a leading number counts. "yes" and "on" give 0, "2 please" gives 2, and clock times other
// than hours:minutes give 0. With the gate at 0, IdleTime1 is not read.
TEST_F(SettingsLoad, MalformedIniValuesReadAsZero) {
    sim::WriteFile(
        kProgramIni,
        "[IdleActions]\nEnableIdleActions=yes\nIdleTime1=10\nKioskMode=on\n"
        "IncludeInjectedInput=2 please\nEnableIdleActionPeriod=1\nStartTime=8\nEndTime=08:30:00\n");
    LoadSettings();
    EXPECT_EQ(Settings.EnableIdleActions, 0);
    EXPECT_EQ(Settings.Levels[0].timeMs, 0);
    EXPECT_EQ(Settings.KioskMode, 0);
    EXPECT_EQ(Settings.IncludeInjectedInput, 2);
    EXPECT_EQ(Settings.StartTime, 0);
    EXPECT_EQ(Settings.EndTime, 0);
}

TEST_F(SettingsLoad, PrecedenceAcrossAllSixSources) {
    sim::WriteFile(kProgramIni,
                   "[IdleActions]\nEnableIdleActions=1\nIdleTime1=1\nIdleAction1=1\nIdleTime2=1\n");
    sim::WriteFile(kRoamingIni,
                   "[IdleActions]\nEnableIdleActions=1\nIdleTime1=2\nIdleAction1=1\nIdleTime2=2\n");
    // Each registry source sets IdleTime1 to its own rank in minutes, so the winner can be read
    // off the result.
    const std::vector<std::pair<const wchar_t*, uint32_t>> keys = {
        {kMachineKey, 3}, {kUserKey, 4}, {kMachinePolicy, 5}, {kUserPolicy, 6}};
    for (const auto& [key, minutes] : keys) {
        sim::SetRegistryDword(Sub(key, L"IdleActions"), L"EnableIdleActions", 1);
        sim::SetRegistryDword(Sub(key, L"IdleActions"), L"IdleTime1", minutes);
    }
    // Only the machine policy sets the second level: it beats both INI files.
    sim::SetRegistryDword(Sub(kMachinePolicy, L"IdleActions"), L"IdleTime2", 10);
    LoadSettings();
    // The user policy, the last source read, wins with 6 minutes.
    EXPECT_EQ(Settings.Levels[0].timeMs, 6 * 60000);
    EXPECT_EQ(Settings.Levels[1].timeMs, 10 * 60000);

    sim::DeleteRegistryValue(Sub(kUserPolicy, L"IdleActions"), L"IdleTime1");
    LoadSettings();
    EXPECT_EQ(Settings.Levels[0].timeMs, 5 * 60000);  // the machine policy is next in line
    // The second load also leaves no registry key open.
    EXPECT_EQ(sim::OpenRegistryKeyCount(), 0);
}

// In an INI file a gate of 0 leaves its group alone, while in the registry a 0 switches the
// feature off.
TEST_F(SettingsLoad, RegistryGateOfZeroSwitchesOffAndIniZeroDoesNot) {
    sim::SetRegistryDword(Sub(kMachineKey, L"IdleActions"), L"EnableIdleActions", 1);
    sim::SetRegistryDword(Sub(kMachineKey, L"IdleActions"), L"IdleTime1", 10);
    LoadSettings();
    ASSERT_EQ(Settings.EnableIdleActions, 1);

    sim::WriteFile(kProgramIni, "[IdleActions]\nEnableIdleActions=0\n");
    LoadSettings();
    EXPECT_EQ(Settings.EnableIdleActions, 1);

    sim::SetRegistryDword(Sub(kUserPolicy, L"IdleActions"), L"EnableIdleActions", 0);
    LoadSettings();
    EXPECT_EQ(Settings.EnableIdleActions, 0);
    EXPECT_EQ(Settings.Levels[0].timeMs, 600000);  // the level keys are read, not cleared
}

TEST_F(SettingsLoad, RegistryPeriodGate) {
    sim::WriteFile(kProgramIni,
                   "[IdleActions]\nEnableIdleActionPeriod=1\nStartTime=7:30\nEndTime=18:00\n");
    LoadSettings();
    // The clock times become seconds after midnight: 7:30 gives 27000 and 18:00 gives 64800.
    EXPECT_EQ(Settings.StartTime, 27000);
    EXPECT_EQ(Settings.EndTime, 64800);

    // Registry times are read only when both are there; a trailing blank is malformed.
    sim::SetRegistryString(Sub(kUserKey, L"IdleActions"), L"EnableIdleActionPeriod", L"1");
    sim::SetRegistryString(Sub(kUserKey, L"IdleActions"), L"StartTime", L"22:00");
    // Only StartTime is in the registry, so the registry times are ignored and the INI's 27000
    // stays.
    LoadSettings();
    EXPECT_EQ(Settings.StartTime, 27000);
    sim::SetRegistryString(Sub(kUserKey, L"IdleActions"), L"EndTime", L"6:00");
    LoadSettings();
    // With both present, 22:00 gives 79200, and 6:00 falls before it and gains a day: 21600 +
    // 86400 = 108000.
    EXPECT_EQ(Settings.StartTime, 79200);
    EXPECT_EQ(Settings.EndTime, 108000);
    sim::SetRegistryString(Sub(kUserKey, L"IdleActions"), L"EndTime", L"6:00 ");
    LoadSettings();
    EXPECT_EQ(Settings.EndTime, 86400);  // malformed reads as 0, which is before the start

    // A policy gate of 0 clears both times, even though lower sources set them.
    sim::SetRegistryDword(Sub(kUserPolicy, L"IdleActions"), L"EnableIdleActionPeriod", 0);
    LoadSettings();
    EXPECT_EQ(Settings.StartTime, 0);
    EXPECT_EQ(Settings.EndTime, 0);
}

TEST_F(SettingsLoad, IdleEndProgramsFromTheRegistry) {
    // A registry value as it is stored: its type and its bytes.
    struct Value {
        uint32_t type;
        std::string data;
    };
    // Builds a registry text value as UTF-16 bytes. The default type is a plain string.
    const auto text = [](std::wstring_view t, uint32_t type = registry_type::String) {
        return Value{type, sim::Utf16Bytes(t)};
    };
    // Copies the four bytes of v in memory order, which is the REG_DWORD layout on little-endian
    // Windows.
    const auto dword = [](uint32_t v) {
        return Value{registry_type::Dword, std::string(reinterpret_cast<const char*>(&v), 4)};
    };
    struct Case {
        const char* what;
        std::optional<Value> idleEndPrograms;
        std::optional<Value> endPrograms;
        std::wstring expected;
    };
    // EndPrograms wins when both names are present. EndPrograms alone leaves the INI's value
    // unchanged. IdleEndPrograms alone replaces the INI's value: strings are expanded,
    // multi-strings are joined with a CRLF after each entry, and any other type gives empty text.
    const std::vector<Case> cases = {
        {"both: EndPrograms wins", text(L"anything"), text(L"a.exe;b.exe"), L"a.exe;b.exe"},
        {"a number beside EndPrograms: EndPrograms wins", dword(1), text(L"a.exe;b.exe"),
         L"a.exe;b.exe"},
        {"only EndPrograms: unchanged", std::nullopt, text(L"a.exe;b.exe"), L"from ini.exe"},
        {"neither: unchanged", std::nullopt, std::nullopt, L"from ini.exe"},
        // Alone, IdleEndPrograms gives its own text only when it is a string value.
        {"only IdleEndPrograms, REG_SZ", text(L"c.exe;d.exe"), std::nullopt, L"c.exe;d.exe"},
        {"only IdleEndPrograms, REG_EXPAND_SZ",
         text(L"%USERNAME%.exe", registry_type::ExpandString), std::nullopt, L"jdoe.exe"},
        {"only IdleEndPrograms, REG_MULTI_SZ",
         Value{registry_type::MultiString, sim::Utf16Bytes(std::wstring(L"c.exe\0d.exe\0", 12))},
         std::nullopt, L"c.exe\r\nd.exe\r\n"},
        {"only IdleEndPrograms, a policy's on switch (REG_DWORD)", dword(1), std::nullopt, L""},
        {"only IdleEndPrograms, REG_QWORD", Value{registry_type::Qword, std::string(8, '\x01')},
         std::nullopt, L""},
        {"only IdleEndPrograms, REG_BINARY", Value{registry_type::Binary, "\x01\xab"}, std::nullopt,
         L""},
    };
    for (const Case& c : cases) {
        // Each case starts from a clean simulation and default settings, so no value from an
        // earlier case can leak in.
        sim::Reset();
        Settings = AgentSettings{};
        sim::WriteFile(kProgramIni, "[IdleActions]\nIdleEndPrograms=from ini.exe\n");
        const std::wstring key = Sub(kMachinePolicy, L"IdleActions");
        if (c.idleEndPrograms) {
            sim::SetRegistryValue(key, L"IdleEndPrograms", c.idleEndPrograms->type,
                                  c.idleEndPrograms->data);
        }
        if (c.endPrograms) {
            sim::SetRegistryValue(key, L"EndPrograms", c.endPrograms->type, c.endPrograms->data);
        }
        LoadSettings();
        EXPECT_EQ(Settings.IdleEndPrograms, c.expected) << c.what;
    }
}

// Registry values of text type are read as numbers for numeric settings. "$2" gives 2 and "%11"
// gives 3, a DWORD of 0xFFFFFFFF reads as the signed value -1, and an expandable path has
// %USERNAME% replaced.
TEST_F(SettingsLoad, RegistryTextsNumbersAndPaths) {
    const std::wstring sessions = Sub(kUserKey, L"Sessions");
    sim::SetRegistryString(sessions, L"SessionDataPath", L"\\\\srv\\%USERNAME%",
                           registry_type::ExpandString);
    sim::SetRegistryString(sessions, L"EnableSessionLimit", L"$2");
    sim::SetRegistryString(sessions, L"SessionLimit", L"%11");
    sim::SetRegistryValue(
        sessions, L"SessionLimitMessage", registry_type::MultiString,
        sim::Utf16Bytes(L"line one") + sim::Utf16Bytes(L"line two") + sim::Utf16Bytes(L""));
    sim::SetRegistryDword(Sub(kUserKey, L"General"), L"ForceQuit", 0xFFFFFFFF);
    LoadSettings();
    EXPECT_EQ(Settings.SessionDataPath, L"\\\\srv\\jdoe");
    EXPECT_EQ(Settings.EnableSessionLimit, 2);
    EXPECT_EQ(Settings.SessionLimit, 3);
    // The multi-string's entries are joined with a CRLF after each one.
    EXPECT_EQ(Settings.SessionLimitMessage, L"line one\r\nline two\r\n");
    EXPECT_EQ(Settings.ForceQuit, -1);
}

// A source that disappears does not reset its setting: the next load only overwrites values it
// finds, so "kept" survives.
TEST_F(SettingsLoad, ALoadOverwritesAndNeverClears) {
    sim::SetRegistryString(Sub(kUserKey, L"IdleActions"), L"IdleMessage", L"kept");
    LoadSettings();
    sim::DeleteRegistryValue(Sub(kUserKey, L"IdleActions"), L"IdleMessage");
    LoadSettings();
    EXPECT_EQ(Settings.IdleMessage, L"kept");
}

// The periodic reload reads the INI files on a worker: a redirected roaming folder on a share
// that stops answering holds neither the tick nor the input hooks, a reload that comes due
// while one waits starts no second one, and the settings that finally arrive apply once.
TEST_F(SettingsLoad, ReloadFromAStalledShareHoldsOnlyItsWorker) {
    sim::WriteFile(kRoamingIni, "[IdleActions]\nIdleMessage=before\n");
    // Workers run on real threads here, so a stalled read can hold the reload without holding the
    // main loop.
    sim::RunWorkersInParallel();
    std::optional<BoundedStall> stall;
    // At one second the roaming file changes and its folder begins to stall, so the next reload
    // blocks inside its INI read.
    sim::At(1'000, [&stall] {
        sim::WriteFile(kRoamingIni, "[IdleActions]\nIdleMessage=after\n");
        stall.emplace(L"C:\\Users\\jdoe\\AppData\\Roaming");
    });
    // Counts the logged summaries, which start with "User\t". Each completed load logs exactly
    // one.
    const auto summaries = [] {
        const std::vector<std::string> texts = LoggedTexts();
        return std::count_if(texts.begin(), texts.end(),
                             [](const std::string& text) { return text.starts_with("User\t"); });
    };
    // The reload of tick 960 waits on the share; the one of tick 1920 comes due meanwhile.
    sim::At(1'921'000, [&stall, &summaries] {
        EXPECT_TRUE(WaitUntil([] { return sim::StalledCalls() == 1; }))
            << "the reload is not waiting on the share";
        EXPECT_FALSE(stall->TimedOut()) << "the main thread waited for the share";
        EXPECT_EQ(TickCount, 1920) << "the tick went on";
        sim::KeyEvent(0x101, 0x41);  // a key released: counted input
        // The hook set the idle clock to the current millisecond, which shows that input was
        // handled while the worker waited.
        EXPECT_EQ(IdleClock, MillisecondClock()) << "the hooks went on";
        EXPECT_EQ(Settings.IdleMessage, L"before");
        EXPECT_EQ(summaries(), 1) << "only the start-up's load is done";
        // Releasing the stall and joining the worker ensures the new settings are waiting for the
        // main thread's next tick.
        stall->Release();
        sim::JoinWorkers();
    });
    sim::At(1'922'000, [] {
        // One second later the main thread has applied the worker's result and cleared the
        // in-flight flag.
        EXPECT_EQ(Settings.IdleMessage, L"after") << "the result came back to the main thread";
        EXPECT_FALSE(SettingsReloadInFlight);
    });
    // Setting QuitRequested ends RunAgent's loop, so the test finishes.
    sim::At(2'000'000, [] { QuitRequested = 1; });
    RunAgent();
    EXPECT_EQ(summaries(), 2) << "the stalled reload applied once, and no second one ran";
}

TEST_F(SettingsLoad, RoamingIniIsSkippedWhenTheFolderIsUnknown) {
    // The roaming folder is reported empty, so no path is built from it. A file planted at the
    // drive root must not be read.
    sim::SetSpecialFolder(26, L"");
    sim::WriteFile(L"C:\\Idlewick2\\Idlewick2.ini",
                   "[General]\nForceQuit=1\n");  // planted at the root
    LoadSettings();
    EXPECT_EQ(Settings.ForceQuit, 0);
}

TEST_F(SettingsLoad, UnreadableOrHugeIniFilesAreSkipped) {
    sim::WriteFile(kRoamingIni, "[General]\nForceQuit=1\n");
    LoadSettings();
    ASSERT_EQ(Settings.ForceQuit, 1);
    // A file held open by another process cannot be read, so ReadIniSettings returns false and
    // Settings keep their earlier values.
    sim::HoldFileOpen(kRoamingIni);
    EXPECT_FALSE(ReadIniSettings(kRoamingIni));
    EXPECT_EQ(Settings.ForceQuit, 1);
    EXPECT_FALSE(ReadIniSettings(L"C:\\Users\\jdoe\\AppData\\Roaming"));  // a folder
    // The size limit is 64 MiB; a file one byte larger is refused before it is parsed.
    sim::WriteFile(kProgramIni, std::string((64u << 20) + 1, '\n'));
    EXPECT_FALSE(ReadIniSettings(kProgramIni));
}

TEST_F(SettingsLoad, GarbageIniFileLoadsWithoutHarm) {
    // Fills 20 MiB with bytes from a fixed-seed linear congruential generator, so every run sees
    // the same garbage.
    std::string garbage(20 << 20, '\0');
    uint32_t state = 12345;
    for (char& c : garbage) {
        state = state * 1103515245 + 12345;
        // Takes the high byte of each state, whose bits vary the most in this generator.
        c = static_cast<char>(state >> 24);
    }
    sim::WriteFile(kProgramIni, "[General]\nForceQuit=7\n" + garbage);
    // The readable section at the start still applies, and the garbage after it does not make the
    // whole file fail.
    EXPECT_TRUE(ReadIniSettings(kProgramIni));
    EXPECT_EQ(Settings.ForceQuit, 7);
}

TEST_F(SettingsLoad, FirstCleanupStartsWhileItsMarkerIsMissing) {
    sim::WriteFile(kProgramIni, "[General]\nCleanup=1\n");
    LoadSettings();
    // The cleanup's worker, and the one that reports the cleanup's end to the Event Log.
    EXPECT_EQ(sim::CallsNamed("StartWorkerThread").size(), 2u);

    // Once the marker exists, a later load with Cleanup=1 starts no further worker.
    sim::WriteFile(L"C:\\Users\\jdoe\\AppData\\Local\\Idlewick2\\Cleanup.dat",
                   "2026-12-12 08:30:00\r\n");
    LoadSettings();
    EXPECT_EQ(sim::CallsNamed("StartWorkerThread").size(), 2u);

    sim::WriteFile(kProgramIni, "[General]\nCleanup=0\n");
    // With Cleanup=0 and a special folder reported empty, the load again starts no worker.
    sim::SetSpecialFolder(28, L"");
    LoadSettings();
    EXPECT_EQ(sim::CallsNamed("StartWorkerThread").size(), 2u);
}

using BrowserValues = SimTest;

constexpr const wchar_t* kIePrivacy = L"HKCU\\SOFTWARE\\Microsoft\\Internet Explorer\\Privacy";
constexpr const wchar_t* kEdge =
    L"HKCU\\SOFTWARE\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\"
    L"AppContainer\\Storage\\microsoft.microsoftedge_8wekyb3d8bbwe\\MicrosoftEdge";

// Collects the detail of each SetRegistryValue call, in call order. As the cleanup test shows,
// each detail is the lowercased key, a bar, then the value name.
std::vector<std::wstring> RegistryWrites() {
    std::vector<std::wstring> writes;
    for (const sim::Call& call : sim::CallsNamed("SetRegistryValue")) writes.push_back(call.detail);
    return writes;
}

// Neither ForceQuit nor Cleanup is set, so not a single registry value is written.
TEST_F(BrowserValues, NothingWithoutForceQuitOrCleanup) {
    WriteBrowserValues();
    EXPECT_TRUE(RegistryWrites().empty());
}

TEST_F(BrowserValues, ForceQuitStopsTheQuestionBeforeClosingTabs) {
    Settings.ForceQuit = 1;
    WriteBrowserValues();
    // This is a DWORD of 0: four zero bytes.
    const std::string zero("\0\0\0\0", 4);
    EXPECT_EQ(sim::RegistryValue(L"HKCU\\SOFTWARE\\Microsoft\\Internet Explorer\\TabbedBrowsing",
                                 L"WarnOnClose")
                  ->data,
              zero);
    EXPECT_EQ(sim::RegistryValue(std::wstring(kEdge) + L"\\Main", L"AskToCloseAllTabs")->data,
              zero);
    // ForceQuit writes only these two values: the close-tabs question of Internet Explorer and
    // that of Edge.
    EXPECT_EQ(RegistryWrites().size(), 2u);
}

TEST_F(BrowserValues, CleanupValuesAreWrittenOnceAndNeverOverAUsersChoice) {
    Settings.Cleanup = 1;
    // The user has already chosen 0 for Edge's value, so it must not be overwritten.
    sim::SetRegistryDword(std::wstring(kEdge) + L"\\Privacy", L"ClearBrowsingHistoryOnExit", 0);
    WriteBrowserValues();
    const std::wstring ie = L"hkcu\\software\\microsoft\\internet explorer\\privacy|";
    // Only the three Internet Explorer values are written: CleanCookies as 0 and
    // ClearBrowsingHistoryOnExit as 1. The Edge values stay unwritten.
    EXPECT_EQ(RegistryWrites(),
              (std::vector<std::wstring>{ie + L"CleanCookies", ie + L"CleanHistory",
                                         ie + L"ClearBrowsingHistoryOnExit"}));
    EXPECT_EQ(sim::RegistryValue(kIePrivacy, L"ClearBrowsingHistoryOnExit")->data,
              std::string("\1\0\0\0", 4));
    EXPECT_EQ(sim::RegistryValue(kIePrivacy, L"CleanCookies")->data, std::string("\0\0\0\0", 4));
    EXPECT_FALSE(sim::RegistryValue(std::wstring(kEdge) + L"\\Privacy", L"CleanCookies"));

    sim::SetRegistryDword(kIePrivacy, L"CleanCookies", 1);  // the user changes their mind
    // Every value now exists, so the second call writes nothing, the count stays 3 and the user's
    // 1 is kept.
    WriteBrowserValues();
    EXPECT_EQ(RegistryWrites().size(), 3u);
    EXPECT_EQ(sim::RegistryValue(kIePrivacy, L"CleanCookies")->data, std::string("\1\0\0\0", 4));
}

}  // namespace
}  // namespace idlewick

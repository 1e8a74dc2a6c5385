#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

#include "cleanup/profile_cleanup.h"
#include "core/agent_lifecycle.h"
#include "core/event_log.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

using Lines = std::vector<std::string>;

// The message table's source: each message ID with its text.
std::map<uint32_t, std::string> MessagesOfTheTable() {
    std::ifstream in(IDLEWICK_EVENT_MESSAGES);
    std::map<uint32_t, std::string> messages;
    std::string line;
    std::optional<uint32_t> id;
    bool inText = false;
    std::string text;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inText) {
            if (line == ".") {
                messages[*id] = text;
                inText = false;
                id.reset();
            } else {
                text += line;
            }
        } else if (line.rfind("MessageId=", 0) == 0) {
            id = static_cast<uint32_t>(std::stoul(line.substr(10)));
        } else if (line.rfind("Language=", 0) == 0 && id) {
            inText = true;
            text.clear();
        }
    }
    return messages;
}

// The viewer formats a registered source's event from the table, and an unregistered one
// shows the event's strings: with "%1" as every message both show the agent's whole text.
TEST(EventMessages, TheTableHasEveryEventAsItsOneInsertionStringAndNothingElse) {
    const std::map<uint32_t, std::string> messages = MessagesOfTheTable();
    std::map<uint32_t, std::string> expected;
    for (const AgentEvent& event : AgentEvents()) {
        EXPECT_TRUE(expected.emplace(event.id, "%1").second) << "ID used twice: " << event.id;
        // Event Viewer shows the low 16 bits as the event ID: no severity or facility bits.
        EXPECT_LT(event.id, 0x10000u);
    }
    EXPECT_EQ(messages, expected);
}

class EventLog : public SimTest {};

constexpr const wchar_t* kProgramIni = L"C:\\Program Files\\Idlewick\\Idlewick2.ini";
constexpr const wchar_t* kRoamingIni =
    L"C:\\Users\\jdoe\\AppData\\Roaming\\Idlewick2\\Idlewick2.ini";

// The start's event: the version from the version resource, the build's bitness and the
// sources the settings came from, in the order they were read.
TEST_F(EventLog, TheStartNamesVersionBitnessAndTheSettingsSources) {
    const std::string bits = std::to_string(8 * sizeof(void*)) + "-bit";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"no source", [] {},
         "Idlewick 2.0.0 started, " + bits +
             ". Settings from: none, every "
             "setting at its default."},
        {"all six",
         [] {
             sim::WriteFile(kProgramIni, "[General]\n");
             sim::WriteFile(kRoamingIni, "");
             sim::AddRegistryKey(L"HKLM\\Software\\Idlewick2");
             sim::AddRegistryKey(L"HKCU\\Software\\Idlewick2\\General");
             sim::AddRegistryKey(L"HKLM\\Software\\Policies\\Idlewick2");
             sim::SetRegistryDword(L"HKCU\\Software\\Policies\\Idlewick2\\IdleActions",
                                   L"KioskMode", 1);
             sim::SetProgramFileVersion(platform::FileVersion{2, 10, 3, 7});
         },
         "Idlewick 2.10.3.7 started, " + bits +
             ". Settings from: Idlewick2.ini in the program folder; Idlewick2.ini in the roaming "
             "profile; HKEY_LOCAL_MACHINE\\Software\\Idlewick2; "
             "HKEY_CURRENT_USER\\Software\\Idlewick2; "
             "HKEY_LOCAL_MACHINE\\Software\\Policies\\Idlewick2; "
             "HKEY_CURRENT_USER\\Software\\Policies\\Idlewick2."},
        {"a roaming file and the user's policy, no version resource",
         [] {
             sim::WriteFile(kRoamingIni, "[General]\nCleanup=0\n");
             sim::AddRegistryKey(L"HKCU\\Software\\Policies\\Idlewick2");
             sim::SetProgramFileVersion(std::nullopt);
         },
         "Idlewick (version unknown) started, " + bits +
             ". Settings from: Idlewick2.ini in the roaming profile; "
             "HKEY_CURRENT_USER\\Software\\Policies\\Idlewick2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        sim::At(500, [] { QuitRequested = 1; });
        RunAgent();
        EXPECT_EQ(ReportedEventTexts(), Lines{"100 Information " + c.text});
    }
}

// EventLog is on by default; an INI file switches it only where it writes the key, so a file
// written before the setting existed leaves it on; a registry value decides as any other.
TEST_F(EventLog, TheSettingSwitchesReportingOnAndOffWhereASourceHasIt) {
    struct Case {
        const char* programIni;  // nullptr: no file
        std::optional<uint32_t> policy;
        bool reported;
    };
    const std::vector<Case> cases = {
        {nullptr, std::nullopt, true},
        {"[General]\nCleanup=0\n", std::nullopt, true},
        {"[General]\nEventLog=0\n", std::nullopt, false},
        {"[General]\nEventLog=0\n", 1, true},
        {nullptr, 0, false},
        {"[General]\nEventLog=1\n", 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(std::string(c.programIni ? c.programIni : "no file") + " policy " +
                     (c.policy ? std::to_string(*c.policy) : "none"));
        if (c.programIni) sim::WriteFile(kProgramIni, c.programIni);
        if (c.policy) {
            sim::SetRegistryDword(L"HKLM\\Software\\Policies\\Idlewick2\\General", L"EventLog",
                                  *c.policy);
        }
        LoadSettings();
        ReportAgentEvent(agent_event::HooksReinstalled, L"text");
        EXPECT_EQ(ReportedEventTexts().size(), c.reported ? 1u : 0u);
        EXPECT_EQ(Settings.EventLog, c.reported ? 1 : 0);
    }
}

// A report that the service refuses costs nothing but the report; the next one goes out.
TEST_F(EventLog, ARefusedReportDoesNotHoldTheNextOne) {
    sim::FailCall("ReportToEventLog");
    ReportAgentEvent(agent_event::ShutdownFailed, L"first");
    sim::HealCall("ReportToEventLog");
    ReportAgentEvent(agent_event::RestartFailed, L"second");
    EXPECT_EQ(ReportedEventTexts(), Lines{"701 Error second"});
}

// Events from several threads at once each arrive whole, once, and those of one thread in the
// order it reported them.
TEST_F(EventLog, EventsFromSeveralThreadsArriveWholeAndInEachThreadsOrder) {
    sim::RunWorkersInParallel();
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                ReportAgentEvent(agent_event::IdleAction,
                                 std::to_wstring(t) + L" " + std::to_wstring(i));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    sim::JoinWorkers();
    std::vector<int> next(kThreads, 0);
    const Lines events = ReportedEventTexts();
    ASSERT_EQ(events.size(), static_cast<size_t>(kThreads * kEach));
    for (const std::string& event : events) {
        std::istringstream fields(event.substr(std::string("200 Information ").size()));
        int t = -1, i = -1;
        fields >> t >> i;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[t]++) << event;
    }
}

// The end of a cleanup: what went, what another program held open, and how long it took.
TEST_F(EventLog, TheEndOfACleanupCountsWhatWentAndWhatWasInUse) {
    const std::wstring temp = L"C:\\Users\\jdoe\\AppData\\Local\\Temp";
    for (const wchar_t* name : {L"a.tmp", L"b.tmp", L"sub\\c.tmp", L"held.tmp"}) {
        sim::WriteFile(temp + L"\\" + name, "x");
    }
    sim::HoldFileOpen(temp + L"\\held.tmp");
    CleanProfile(0);
    // Three files and the emptied folder went; the held file stayed.
    EXPECT_EQ(ReportedEventTexts(),
              Lines{"400 Information Cleanup ended. Deleted: 4; left because in use: 1; time "
                    "taken: 0.0 s"});
}

TEST(CleanupEndedText, TimeInTenthsOfASecondRoundedHalfUp) {
    const std::vector<std::tuple<int64_t, std::wstring>> cases = {
        {0, L"0.0"}, {49, L"0.0"}, {50, L"0.1"}, {1234, L"1.2"}, {61'960, L"62.0"}};
    for (const auto& [ms, seconds] : cases) {
        EXPECT_EQ(CleanupEndedText(7, 2, ms),
                  L"Cleanup ended. Deleted: 7; left because in use: 2; "
                  L"time taken: " +
                      seconds + L" s");
    }
}

}  // namespace
}  // namespace idlewick

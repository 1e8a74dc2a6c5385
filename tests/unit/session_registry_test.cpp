// The session files in the shared folder and UserEvents.log.
#include "sessions/session_registry.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/utf8.h"
#include "platform/clock.h"
#include "session_folder_fixture.h"
#include "sessions/user_event_log.h"

namespace idlewick {
namespace {

class SessionRegistry : public SessionFolderTest {};

TEST_F(SessionRegistry, ANewSessionGetsAnEmptyFileAndOneLoginLine) {
    Settings.EnableSessionLimit = 1;
    Check();
    const std::wstring own = Path(L"_jdoe.20261212083000.DESK-042");
    EXPECT_EQ(OwnSessionFile, own);
    EXPECT_EQ(sim::ReadFile(own), "");
    EXPECT_EQ(EventLines(), Lines{"2026-12-12 08:30:00\tLogin\tDESK-042\tjdoe"});

    // Eleven minutes on, the file is found again: no second file, no second line.
    sim::AdvanceMs(11 * 60'000);
    Check();
    EXPECT_EQ(OwnSessionFile, own);
    EXPECT_EQ(EventLines().size(), 1u);
    EXPECT_EQ(FolderNames(), (Names{L"UserEvents.log", L"_jdoe.20261212083000.DESK-042"}));
}

TEST_F(SessionRegistry, WithoutTheLimitTheFileHasNoPrefix) {
    Check();
    EXPECT_EQ(OwnSessionFile, Path(L"jdoe.20261212083000.DESK-042"));
}

// An old file of this user and computer is adopted as it is, a look-alike of another user or a
// folder named like a session never.
TEST_F(SessionRegistry, AdoptsOnlyThisUsersFileOfThisComputer) {
    Settings.EnableSessionLimit = 1;
    PutSession(L"_jdoe.20261212070000.DESK-042");
    PutSession(L"_jdoe.b.20261212080000.DESK-042");  // user jdoe.b
    std::filesystem::create_directories(sim::HostPath(Path(L"_jdoe.20261212080500.DESK-042")));
    PutSession(L"_jdoe.20261212081000.DESK-043");  // another computer
    Check();
    EXPECT_EQ(OwnSessionFile, Path(L"_jdoe.20261212070000.DESK-042"));
    EXPECT_FALSE(sim::ReadFile(Path(L"UserEvents.log")).has_value()) << "no Login line";
}

// The agent's own file stays its own at later checks even where its owner cannot be read:
// no second file, no second Login line.
TEST_F(SessionRegistry, TheFileMadeAtAnEarlierCheckStaysTheAgentsOwn) {
    Check();
    const std::wstring own = OwnSessionFile;
    sim::SetFileOwner(own, L"unreadable");
    sim::AdvanceMs(11 * 60'000);
    Check();
    EXPECT_EQ(OwnSessionFile, own);
    EXPECT_EQ(EventLines().size(), 1u);
}

TEST_F(SessionRegistry, EachCheckRefreshesTheOwnFileAndKeepsItsNameAndContent) {
    const std::wstring own = Path(L"jdoe.20261212070000.DESK-042");
    PutSession(L"jdoe.20261212070000.DESK-042", "kept\r\n", kStale);
    Check();
    EXPECT_EQ(sim::FileLastWrite(own), platform::UtcNowMs());
    EXPECT_EQ(sim::ReadFile(own), "kept\r\n");
    sim::AdvanceMs(11 * 60'000);
    Check();
    EXPECT_EQ(sim::FileLastWrite(own), platform::UtcNowMs());
}

// An administrator who misses a line in UserEvents.log finds in the user's session log why:
// the folder was away at the check.
TEST_F(SessionRegistry, AnUnreachableFolderLeavesNoFileButNotesTheLostLine) {
    Settings.SessionDataPath = L"\\\\gone\\share";
    Settings.EnableSessionLimit = 1;
    Settings.SessionLimit = 1;
    Check();
    EXPECT_EQ(OwnSessionFile, L"");
    RecordUserEvent(L"Logoff (User)");
    Settle();
    EXPECT_EQ(UserEventLogBusy, 0);
    EXPECT_EQ(LoggedTexts(),
              Lines{"UserEvents.log could not be written; event not recorded: Login"});
}

TEST_F(SessionRegistry, NothingHappensWithoutASessionFolder) {
    Settings.SessionDataPath.clear();
    Settings.EnableSessionLimit = 1;
    Settings.SessionLimit = 1;
    Check();
    RecordUserEvent(L"Logoff (User)");
    Settle();
    EXPECT_TRUE(sim::CallsNamed("ListFolder").empty());
    EXPECT_TRUE(sim::CallsNamed("AppendToFile").empty());
    EXPECT_EQ(UserEventLogBusy, 0);
}

// Live prefixed sessions of this user on every computer, oldest first; a stale file, another
// user's look-alike, a file without the prefix and a folder do not count.
TEST_F(SessionRegistry, ListsTheLiveSessionsOfThisUserOldestFirst) {
    PutSession(L"_jdoe.20261212090000.PC3");
    PutSession(L"_jdoe.20261212070000.PC2");
    PutSession(L"_jdoe.20261201000000.PC9", "", kStale);
    PutSession(L"_jdoe.b.20200101000000.PC5");
    PutSession(L"jdoe.20200101000000.PC6");
    std::filesystem::create_directories(sim::HostPath(Path(L"_jdoe.20190101000000.PC8")));
    Settings.EnableSessionLimit = 1;
    Check();
    ListSessions(CurrentSessionFolderContext());
    std::vector<std::wstring> computers;
    for (const SessionEntry& entry : SessionList) computers.push_back(entry.computer);
    EXPECT_EQ(computers, (Names{L"PC2", L"DESK-042", L"PC3"}));
    EXPECT_EQ(SessionList[0].file, L"_jdoe.20261212070000.PC2");
    EXPECT_EQ(SessionList[0].start, WallClockSeconds({2026, 12, 12, 7, 0, 0}));
    EXPECT_EQ(OldestOtherSession, 0u);
}

TEST_F(SessionRegistry, TheOldestOtherSessionIsOnAnotherComputer) {
    Settings.EnableSessionLimit = 1;
    PutSession(L"_jdoe.20261212060000.DESK-042");  // this computer's own, adopted
    PutSession(L"_jdoe.20261212090000.PC3");
    Check();
    ListSessions(CurrentSessionFolderContext());
    ASSERT_EQ(SessionList.size(), 2u);
    EXPECT_EQ(OldestOtherSession, 1u);

    std::filesystem::remove(sim::HostPath(Path(L"_jdoe.20261212090000.PC3")));
    ListSessions(CurrentSessionFolderContext());
    EXPECT_FALSE(OldestOtherSession.has_value());
}

TEST_F(SessionRegistry, RotatesTheLogOnlyWhenItIsLargerThanTwoMebibytes) {
    for (const uint64_t size : {kUserEventRotationBytes, kUserEventRotationBytes + 1}) {
        SCOPED_TRACE(size);
        SetUp();
        sim::WriteFile(Path(L"UserEvents~.log"), "older generation\r\n");
        sim::WriteFile(Path(L"UserEvents.log"), std::string(size, 'x'));
        Check();
        const bool rotated = size > kUserEventRotationBytes;
        EXPECT_EQ(sim::ReadFile(Path(L"UserEvents~.log"))->size(),
                  rotated ? size : std::string("older generation\r\n").size());
        EXPECT_EQ(sim::ReadFile(Path(L"UserEvents.log"))->size(),
                  rotated ? LoginLineBytes() : size + LoginLineBytes());
    }
}

// The end of a session is one line, however often it is reported.
TEST_F(SessionRegistry, RecordsTheEndOfTheSessionOnceAndDeletesItsFile) {
    Check();
    RecordUserEvent(L"Logoff (Idlewick)");
    RecordUserEvent(L"Logoff (User)");
    Settle();
    EXPECT_EQ(EventLines(), (Lines{"2026-12-12 08:30:00\tLogin\tDESK-042\tjdoe",
                                   "2026-12-12 08:30:00\tLogoff (Idlewick)\tDESK-042\tjdoe"}));
    EXPECT_FALSE(sim::ReadFile(OwnSessionFile).has_value());
    EXPECT_EQ(UserEventLogBusy, 0);
}

TEST_F(SessionRegistry, AFileThatCannotBeDeletedDoesNotCostTheLine) {
    Check();
    sim::HoldFileOpen(OwnSessionFile);
    RecordUserEvent(L"RestartOrShutdown (User)");
    RecordUserEvent(L"Logoff (User)");
    Settle();
    EXPECT_EQ(EventLines().size(), 2u);
    EXPECT_EQ(EventLines().back(), "2026-12-12 08:30:00\tRestartOrShutdown (User)\tDESK-042\tjdoe");
    EXPECT_TRUE(sim::ReadFile(OwnSessionFile).has_value());
}

TEST_F(SessionRegistry, AFileGoneAlreadyMeansTheEndWasRecordedElsewhere) {
    Check();
    std::filesystem::remove(sim::HostPath(OwnSessionFile));  // another agent of this session
    RecordUserEvent(L"Logoff (User)");
    Settle();
    EXPECT_EQ(EventLines().size(), 1u);
}

// Writers that collided once must not collide again in step: each pause is drawn at random
// from a spread that grows from 10 ms to 100 ms, above a floor of 5 ms.
TEST_F(SessionRegistry, ABusyLogIsWaitedForWithRandomPauses) {
    Check();
    constexpr int kRefusals = 12;
    sim::HoldFileOpen(Path(L"UserEvents.log"), kRefusals);
    const size_t sleepsBefore = sim::CallsNamed("SleepMs").size();
    RecordUserEvent(L"Logoff (User)");
    Settle();
    EXPECT_EQ(EventLines().size(), 2u);
    EXPECT_TRUE(LoggedTexts().empty());
    const std::vector<std::string> sleeps = CallDetails("SleepMs");
    ASSERT_EQ(sleeps.size() - sleepsBefore, static_cast<size_t>(kRefusals));
    std::set<int> distinct;
    int spread = 10;
    for (size_t i = sleepsBefore; i < sleeps.size(); ++i) {
        const int pause = std::stoi(sleeps[i]);
        EXPECT_GE(pause, 5) << "pause " << i - sleepsBefore;
        EXPECT_LT(pause, 5 + spread) << "pause " << i - sleepsBefore;
        distinct.insert(pause);
        spread = std::min(spread * 2, 100);
    }
    // Twelve equal draws from these spreads would be a broken random source.
    EXPECT_GT(distinct.size(), 1u);
}

// The log is rotated while nobody else has it open, never under a writer: a log held open at
// the login is left for a later login, and the line still lands.
TEST_F(SessionRegistry, ALogHeldOpenIsNotRotatedUnderItsWriter) {
    const std::string big(kUserEventRotationBytes + 1, 'x');
    sim::WriteFile(Path(L"UserEvents~.log"), "older generation\r\n");
    sim::WriteFile(Path(L"UserEvents.log"), big);
    sim::HoldFileOpen(Path(L"UserEvents.log"), 1);
    Check();
    EXPECT_EQ(sim::ReadFile(Path(L"UserEvents~.log")), "older generation\r\n");
    EXPECT_EQ(sim::ReadFile(Path(L"UserEvents.log"))->size(), big.size() + LoginLineBytes());
}

// Where users may not rename the log (the administrator rotates it), the agent appends to it
// as it is and says once why it does not rotate.
TEST_F(SessionRegistry, ALogThisUserMayNotRotateGrowsAndTheLogSaysSoOnce) {
    const std::string big(kUserEventRotationBytes + 1, 'x');
    sim::WriteFile(Path(L"UserEvents.log"), big);
    sim::FailCall("RotateLargeFile");
    Check();
    std::filesystem::remove(sim::HostPath(OwnSessionFile));  // the next check logs in again
    Check();
    EXPECT_EQ(sim::ReadFile(Path(L"UserEvents.log"))->size(), big.size() + 2 * LoginLineBytes());
    EXPECT_FALSE(sim::ReadFile(Path(L"UserEvents~.log")).has_value());
    EXPECT_EQ(LoggedTexts(),
              Lines{"UserEvents.log not rotated: this user may not rename or replace it"});
    EXPECT_EQ(ReportedEventTexts(),
              Lines{"601 Warning UserEvents.log not rotated: this user may not rename or replace "
                    "it"});
}

// Windows compares computer names without letter case, beyond ASCII too.
TEST_F(SessionRegistry, TheOwnComputersFileIsFoundInAnyLetterCase) {
    sim::SetComputerName(L"PC-\u00c4RZTE");
    PutSession(L"jdoe.20261212070000.pc-\u00e4rzte");
    Check();
    EXPECT_EQ(OwnSessionFile, Path(L"jdoe.20261212070000.pc-\u00e4rzte"));
    EXPECT_FALSE(sim::ReadFile(Path(L"UserEvents.log")).has_value()) << "adopted: no Login line";
}

TEST_F(SessionRegistry, ALineGivenUpAfterAboutTwoSecondsIsNotedInTheSessionLog) {
    Check();
    sim::HoldFileOpen(Path(L"UserEvents.log"));
    const int64_t before = sim::NowMs();
    RecordUserEvent(L"Logoff (User)");
    Settle();
    const int64_t waited = sim::NowMs() - before;
    EXPECT_GE(waited, 2000);
    EXPECT_LE(waited, 2100);
    EXPECT_EQ(EventLines().size(), 1u);
    EXPECT_EQ(LoggedTexts(),
              Lines{"UserEvents.log could not be written; event not recorded: Logoff (User)"});
    EXPECT_EQ(ReportedEventTexts(),
              Lines{"600 Error UserEvents.log could not be written; event not recorded: Logoff "
                    "(User)"});
    EXPECT_EQ(UserEventLogBusy, 0);
}

// Anyone may put anything into the shared folder: a folder where the log should be costs the
// line, and nothing else.
TEST_F(SessionRegistry, ALogThatIsAFolderCostsOnlyTheLine) {
    std::filesystem::create_directories(sim::HostPath(Path(L"UserEvents.log")));
    Check();
    EXPECT_EQ(OwnSessionFile, Path(L"jdoe.20261212083000.DESK-042"));
    EXPECT_EQ(LoggedTexts(),
              Lines{"UserEvents.log could not be written; event not recorded: Login"});
    RecordUserEvent(L"Logoff (User)");
    Settle();
    EXPECT_FALSE(sim::ReadFile(OwnSessionFile).has_value());
    EXPECT_EQ(UserEventLogBusy, 0);
}

TEST_F(SessionRegistry, EventLinesAreUtf8) {
    sim::SetUserName(L"j\u00f6rg");
    Check();
    EXPECT_EQ(EventLines(), Lines{"2026-12-12 08:30:00\tLogin\tDESK-042\tj\xc3\xb6rg"});
}

}  // namespace
}  // namespace idlewick

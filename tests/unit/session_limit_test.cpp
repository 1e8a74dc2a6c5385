// The session check, orders between agents and the session-limit dialog.
#include "sessions/session_limit.h"

#include <algorithm>
#include <cctype>

#include "core/agent_lifecycle.h"
#include "core/session_events.h"
#include "core/utf8.h"
#include "platform/event_window.h"
#include "resources/resource_ids.h"
#include "session_folder_fixture.h"
#include "sessions/signed_record.h"
#include "sessions/user_event_log.h"
#include "ui/countdown_window.h"

namespace idlewick {
namespace {

using platform::Rect;

std::string Order(std::wstring_view payload = L"logoff") {
    return Utf8FromWide(SignRecord(payload)) + "\r\n";
}

class SessionLimit : public SessionFolderTest {
protected:
    void SetUp() override {
        SessionFolderTest::SetUp();
        Settings.EnableSessionLimit = 1;
        Settings.SessionLimit = 1;
    }
    static constexpr const wchar_t* kOwnName = L"_jdoe.20261212083000.DESK-042";
    static std::optional<sim::SimMessageWindow> Dialog() {
        return sim::MessageWindowOfClass(kLimitDialogClass);
    }
    static bool DialogShown() { return Dialog().has_value() && Dialog()->shown; }
    static std::wstring DialogText() { return Dialog()->controls.at(kLimitMessage).design.text; }
    static int Bar() { return Dialog()->controls.at(kLimitBar).progress; }
    static void RunFor(int64_t ms) {
        const int64_t end = sim::NowMs() + ms;
        while (sim::NowMs() < end) {
            platform::WaitAndDispatch(static_cast<uint32_t>(end - sim::NowMs()));
        }
    }
    static size_t Count(const Lines& lines, const std::string& text) {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
    }
};

TEST_F(SessionLimit, TheCheckOnlyRegistersWhileTheLimitIsOff) {
    struct Case {
        int64_t enabled;
        int64_t limit;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{1, -3}}) {
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.limit);
        SetUp();
        Settings.EnableSessionLimit = c.enabled;
        Settings.SessionLimit = c.limit;
        PutSession(L"_jdoe.20261212070000.PC2");
        PutSession(L"_jdoe.20261212071000.PC3");
        const std::wstring own = c.enabled ? kOwnName : L"jdoe.20261212083000.DESK-042";
        PutSession(own, Order());
        Check();
        EXPECT_EQ(OwnSessionFile, Path(own));
        EXPECT_EQ(CallDetails("ListFolder").size(), 1u) << "only the own file is looked for";
        EXPECT_TRUE(sim::CallsNamed("ReadFileTailExclusively").empty());
        EXPECT_FALSE(Dialog().has_value());
        EXPECT_EQ(QuitRequested, 0);
    }
}

TEST_F(SessionLimit, MoreSessionsThanAllowedShowTheDialogWithTheCountsFilledIn) {
    Settings.SessionLimit = 2;
    Settings.SessionLimitMessage = L"{SESSIONS} sessions, first on {firstsession}; {Sessions}!";
    PutSession(L"_jdoe.20261212070000.PC2");
    Check();
    EXPECT_FALSE(Dialog().has_value()) << "two sessions are allowed";

    PutSession(L"_jdoe.20261212080000.PC3");
    Check();
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), L"3 sessions, first on PC2; 3!");
    EXPECT_EQ(Settings.SessionLimitMessage,
              L"{SESSIONS} sessions, first on {firstsession}; {Sessions}!");
    EXPECT_EQ(Dialog()->design.title, L"Idlewick");
    EXPECT_FALSE(Dialog()->design.closeBox);
    EXPECT_TRUE(Dialog()->design.resizable);
    EXPECT_EQ(Dialog()->controls.at(kLimitLogoff).design.text, L"Logoff");
    EXPECT_EQ(Dialog()->controls.at(kLimitContinue).design.text, L"Continue");
    EXPECT_GT(Dialog()->controls.at(kLimitIcon).pictureWidth, 0);

    // At the next showing the placeholders are filled in with the counts of then.
    ChooseContinue();
    std::filesystem::remove(sim::HostPath(Path(L"_jdoe.20261212070000.PC2")));
    PutSession(L"_jdoe.20261212081500.PC4");
    PutSession(L"_jdoe.20261212081600.PC5");
    Check();
    EXPECT_EQ(DialogText(), L"4 sessions, first on PC3; 4!");
}

TEST_F(SessionLimit, WithoutAMessageTheDialogShowsItsPlaceholderAndTheConfiguredCaptions) {
    Settings.LogoffButtonText = L"Sign out";
    Settings.ContinueButtonText = L"Stay";
    PutSession(L"_jdoe.20261212070000.PC2");
    Check();
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), L"SessionLimitMessage");
    EXPECT_EQ(Dialog()->controls.at(kLimitLogoff).design.text, L"Sign out");
    EXPECT_EQ(Dialog()->controls.at(kLimitContinue).design.text, L"Stay");
}

TEST_F(SessionLimit, StaleSessionsAreNotCounted) {
    PutSession(L"_jdoe.20261201070000.PC2", "", kStale);
    Check();
    EXPECT_FALSE(Dialog().has_value());
}

TEST_F(SessionLimit, ContinueSendsOneOrderToTheOldestSessionOnAnotherComputer) {
    PutSession(L"_jdoe.20261212050000.PC1", "", kStale);  // older, but dead: never ordered
    PutSession(L"_jdoe.20261212060000.PC2");
    PutSession(L"_jdoe.20261212070000.PC3");
    Check();
    sim::ClickMessageWindowButton(kLimitDialogClass, kLimitContinue);
    Settle();
    EXPECT_FALSE(DialogShown());
    const Lines lines = LinesOf(*sim::ReadFile(Path(L"_jdoe.20261212060000.PC2")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(VerifyRecord(WideFromUtf8(lines[0])), L"logoff");
    EXPECT_EQ(sim::ReadFile(Path(L"_jdoe.20261212070000.PC3")), "");
    EXPECT_EQ(sim::ReadFile(Path(L"_jdoe.20261212050000.PC1")), "");
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_TRUE(LoggedTexts().empty()) << "nothing is logged for Continue";
    EXPECT_EQ(ReportedEventTexts(),
              Lines{"301 Information Session limit: logoff order sent to the session of "
                    "_jdoe.20261212060000.PC2"});
}

TEST_F(SessionLimit, ContinueOrdersNobodyWhenTheOtherSessionsAreOnThisComputer) {
    PutSession(L"_jdoe.20261212060000.DESK-042");
    PutSession(L"jdoe.20261212070000.PC2");  // not in the limit
    // Two sessions of this user on this terminal server share one file; a second, odd one:
    PutSession(L"_jdoe.20261212070000.DESK-042");
    // and one whose computer name has other letter case, as Windows treats the same name:
    PutSession(L"_jdoe.20261212071500.desk-042");
    Check();
    ASSERT_TRUE(DialogShown());
    ChooseContinue();
    Settle();
    EXPECT_FALSE(DialogShown());
    for (const std::string& path : CallDetails("AppendToFile")) {
        EXPECT_EQ(path.find("_jdoe."), std::string::npos) << "an order was sent to " << path;
    }
}

// The target ended before the order went out: its file must not come back as a live session.
TEST_F(SessionLimit, AnOrderToASessionWhoseFileIsGoneIsDropped) {
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    std::filesystem::remove(sim::HostPath(Path(L"_jdoe.20261212060000.PC2")));
    ChooseContinue();
    Settle();
    EXPECT_FALSE(sim::ReadFile(Path(L"_jdoe.20261212060000.PC2")).has_value());
    EXPECT_EQ(ReportedEventTexts(), Lines{}) << "no order went out";
}

// However many orders wait, the session ends once.
TEST_F(SessionLimit, AnOrderInTheOwnFileLogsTheUserOffOnce) {
    PutSession(kOwnName, Order() + Order() + Order());
    Check();
    EXPECT_EQ(Count(LoggedTexts(), "Session Limit Action: Logoff"), 1u);
    EXPECT_EQ(ReportedEventTexts(), Lines{"300 Information Session Limit Action: Logoff"});
    EXPECT_EQ(sim::CallsNamed("RequestExitWindows").size(), 1u);
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(EventLines(), Lines{"2026-12-12 08:30:00\tLogoff (Idlewick)\tDESK-042\tjdoe"});
    EXPECT_FALSE(sim::ReadFile(Path(kOwnName)).has_value()) << "the logoff removes the file";
    EXPECT_FALSE(Dialog().has_value());
}

TEST_F(SessionLimit, LinesThatDoNotVerifyDoNothing) {
    std::string upper = Order();
    std::transform(upper.end() - 34, upper.end() - 2, upper.end() - 34,
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    std::string edited = Order();
    edited[1] = 'O';
    const std::string lines[] = {
        upper,                           // check digits in capitals
        Order(L"Logoff"),                // another payload
        edited,                          // a payload changed by hand
        "logoff\r\n",                    // no signature
        Order().substr(0, 30) + "\r\n",  // truncated
        std::string("\0\xff\xfe garbage \t\t\r\n", 16),
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        SetUp();
        PutSession(kOwnName, line);
        Check();
        EXPECT_EQ(QuitRequested, 0);
        EXPECT_TRUE(LoggedTexts().empty());
    }
}

// Only the end of a huge file is read; a new order stands at its end.
TEST_F(SessionLimit, AnOrderAtTheEndOfAHugeFileIsFound) {
    PutSession(kOwnName, std::string(3 << 20, 'x') + "\r\n" + Order());
    Check();
    EXPECT_EQ(QuitRequested, 1);
}

// The end that is read may begin just where an order begins: that order is whole.
TEST_F(SessionLimit, AnOrderThatBeginsTheReadEndIsWhole) {
    const std::string order = Order();
    std::string after;
    while (after.size() + order.size() < kMaxOrderBytes) after += "y\r\n";
    after.resize(kMaxOrderBytes - order.size() - 2);
    after += "\r\n";
    ASSERT_EQ(order.size() + after.size(), kMaxOrderBytes);
    PutSession(kOwnName, std::string(1000, 'x') + "\r\n" + order + after);
    Check();
    EXPECT_EQ(QuitRequested, 1);
}

// Orders left in the file of a session that died were meant for that session; orders that
// come after the adoption, or that wait in a fresh file (the agent restarted), are obeyed.
TEST_F(SessionLimit, OrdersInAStaleFileAdoptedAtLogonAreVoid) {
    PutSession(kOwnName, Order(), kStale);
    Check();
    EXPECT_EQ(QuitRequested, 0);
    sim::AdvanceMs(11 * 60'000);
    Check();
    EXPECT_EQ(QuitRequested, 0) << "still void at the next check";

    std::string content = *sim::ReadFile(Path(kOwnName));
    sim::WriteFile(Path(kOwnName), content + Order());
    Check();
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(Count(LoggedTexts(), "Session Limit Action: Logoff"), 1u);
}

TEST_F(SessionLimit, OrdersInAFreshFileAdoptedAtStartAreObeyed) {
    PutSession(kOwnName, Order(), kSessionStaleMs - 60'000);
    Check();
    EXPECT_EQ(QuitRequested, 1);
}

TEST_F(SessionLimit, TheCountdownLogsOffAtTheFirstTickAtOrPast30030Ms) {
    struct Case {
        int64_t elapsedMs;
        int64_t position;
    };
    for (const Case c : {Case{0, 0}, Case{15'000, 500}, Case{30'000, 1000}, Case{30'029, 1000},
                         Case{30'030, 1001}, Case{30'100, 1003}}) {
        EXPECT_EQ(LimitCountdownPosition(c.elapsedMs), c.position) << c.elapsedMs;
    }

    sim::AdvanceMs(5'000);
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    ASSERT_TRUE(DialogShown());
    RunFor(15'000);
    EXPECT_EQ(Bar(), 500);
    RunFor(15'000);
    EXPECT_TRUE(DialogShown()) << "not yet at 30,000 ms";
    EXPECT_EQ(Bar(), 1000);
    RunFor(100);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(EventLines().back(),
              "2026-12-12 08:30:35\tSession Limit User Choice: Logoff\tDESK-042\tjdoe");
    EXPECT_EQ(sim::ReadFile(Path(L"_jdoe.20261212060000.PC2")), "") << "no order sent";
}

TEST_F(SessionLimit, TheDialogIgnoresRequestsToCloseIt) {
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    sim::RequestMessageWindowClose(kLimitDialogClass);
    EXPECT_TRUE(DialogShown());
    sim::ClickMessageWindowButton(kLimitDialogClass, kLimitLogoff);
    EXPECT_FALSE(DialogShown());
    Settle();
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(EventLines().back(),
              "2026-12-12 08:30:00\tSession Limit User Choice: Logoff\tDESK-042\tjdoe");
}

// From the keyboard: Esc, like Alt+F4, chooses nothing; Enter presses Continue, the default
// button, so that a key meant for another program never logs this session off.
TEST_F(SessionLimit, EscChoosesNothingAndEnterContinues) {
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    EXPECT_EQ(Dialog()->design.defaultButton, kLimitContinue);
    sim::PressMessageWindowKey(kLimitDialogClass, sim::DialogKey::Escape);
    Settle();
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(QuitRequested, 0);
    sim::PressMessageWindowKey(kLimitDialogClass, sim::DialogKey::Enter);
    Settle();
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(QuitRequested, 0);
    const Lines lines = LinesOf(*sim::ReadFile(Path(L"_jdoe.20261212060000.PC2")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(VerifyRecord(WideFromUtf8(lines[0])), L"logoff");
}

TEST_F(SessionLimit, AnEndOfSessionHidesTheDialog) {
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    ASSERT_TRUE(DialogShown());
    RecordUserEvent(L"Logoff (User)");
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(LimitDialog.shownAt, 0);
}

// A new dialog scales each element on its own; a resized one keeps its distances from the
// edges. At 100 % both give the same.
// Any user may create files in the folder. A file named as this user's session that another
// account made, or one stamped far into the future, is no session: it is not counted, not
// adopted, and never ordered.
TEST_F(SessionLimit, OnlyTheUsersOwnLiveFilesAreSessions) {
    struct Case {
        const char* what;
        const wchar_t* owner;
        int64_t ageMs;  // negative: stamped ahead of now
        bool counts;
    };
    const Case cases[] = {
        {"made by the user", L"jdoe", 0, true},
        {"forged by another user", L"mallory", 0, false},
        {"a clock some minutes fast", L"jdoe", -5 * 60'000, true},
        {"stamped into the future", L"jdoe", -kStale, false},
        {"not refreshed for three checks", L"jdoe", kStale, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PutSession(L"_jdoe.20261212060000.PC2", "", c.ageMs);
        sim::SetFileOwner(Path(L"_jdoe.20261212060000.PC2"), c.owner);
        Check();
        EXPECT_EQ(DialogShown(), c.counts);
        if (DialogShown()) ChooseContinue();
        Settle();
        EXPECT_EQ(sim::ReadFile(Path(L"_jdoe.20261212060000.PC2"))->empty(), !c.counts)
            << "an order only to a counted session";
    }
}

// A forged file of this computer, holding an order, is not adopted: the user's own session
// gets a file of its own and nobody is logged off.
TEST_F(SessionLimit, AForgedFileOfThisComputerIsNotAdopted) {
    PutSession(L"_jdoe.20261212060000.DESK-042", Order());
    sim::SetFileOwner(Path(L"_jdoe.20261212060000.DESK-042"), L"mallory");
    Check();
    EXPECT_EQ(OwnSessionFile, Path(kOwnName));
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_FALSE(DialogShown());
}

// Where the file system keeps no owners, names are all there is: the files count, and the
// session log says once why.
TEST_F(SessionLimit, WithoutOwnersFilesCountByNameAndTheLogSaysSoOnce) {
    sim::KeepNoFileOwners();
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    EXPECT_TRUE(DialogShown());
    sim::AdvanceMs(11 * 60'000);
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    EXPECT_EQ(LoggedTexts(), Lines{"The session folder keeps no file owners: session files count "
                                   "by their names alone"});
    EXPECT_EQ(ReportedEventTexts(),
              Lines{"602 Warning The session folder keeps no file owners: session files count by "
                    "their names alone"});
}

// Only a session's own agent keeps its file live: an order leaves the file's time as it was,
// so the file of a computer that crashed still ages out however often Continue is pressed.
TEST_F(SessionLimit, AnOrderLeavesTheTargetsTimeAsItWas) {
    const std::wstring target = Path(L"_jdoe.20261212060000.PC2");
    PutSession(L"_jdoe.20261212060000.PC2", "", 20 * 60'000);
    const int64_t stamped = *sim::FileLastWrite(target);
    Check();
    ChooseContinue();
    Settle();
    EXPECT_EQ(LinesOf(*sim::ReadFile(target)).size(), 1u);
    EXPECT_EQ(sim::FileLastWrite(target), stamped);
    sim::AdvanceMs(14 * 60'000);
    Check();
    EXPECT_FALSE(DialogShown()) << "the crashed session's file is stale now";
}

// Once the session's end has begun, a check neither registers the session again nor acts on
// orders, even one that was under way when the end began.
TEST_F(SessionLimit, NoCheckActsOnceTheEndHasBegun) {
    PutSession(kOwnName, Order());
    CheckSessions();  // its reply is still to come
    RecordUserEvent(L"Logoff (User)");
    Settle();
    EXPECT_TRUE(LoggedTexts().empty()) << "the order came too late to matter";
    EXPECT_TRUE(sim::CallsNamed("RequestExitWindows").empty());

    sim::AdvanceMs(11 * 60'000);
    Check();
    EXPECT_EQ(FolderNames(), Names{L"UserEvents.log"}) << "no new session file";
    EXPECT_EQ(EventLines(), Lines{"2026-12-12 08:30:00\tLogoff (User)\tDESK-042\tjdoe"});
}

// An end that the system cancelled leaves the session running: the next check registers it
// again, with a new Login line.
TEST_F(SessionLimit, AfterACancelledEndTheNextCheckRegistersAgain) {
    Check();
    RecordUserEvent(L"Logoff (User)");
    Settle();
    HandleEventWindowMessage({message::EndSession, 0, 0});  // wParam 0: cancelled
    sim::AdvanceMs(11 * 60'000);
    Check();
    EXPECT_EQ(FolderNames(), (Names{L"UserEvents.log", L"_jdoe.20261212084100.DESK-042"}));
    EXPECT_EQ(EventLines().back(), "2026-12-12 08:41:00\tLogin\tDESK-042\tjdoe");
}

TEST(LimitDialogLayout, ScalesEveryElementAndFollowsTheWindowsSize) {
    const LimitDialogLayout at96 = {{0, 3, 404, 177},   {15, 15, 48, 48},    {72, 6, 315, 126},
                                    {15, 135, 372, 24}, {184, 188, 100, 25}, {292, 188, 100, 25}};
    EXPECT_EQ(InitialLimitDialogLayout(), at96);
    EXPECT_EQ(LimitDialogLayoutFor(404, 220), at96);

    DisplayScaleX = DisplayScaleY = 1.5f;
    EXPECT_EQ(InitialLimitDialogLayout(), (LimitDialogLayout{{0, 4, 606, 266},
                                                             {22, 22, 72, 72},
                                                             {108, 9, 472, 189},
                                                             {22, 202, 558, 36},
                                                             {276, 282, 150, 38},
                                                             {438, 282, 150, 38}}));
    DisplayScaleX = DisplayScaleY = 1.0f;

    // The user made the window larger.
    EXPECT_EQ(LimitDialogLayoutFor(600, 400), (LimitDialogLayout{{0, 3, 600, 357},
                                                                 {15, 15, 48, 48},
                                                                 {72, 6, 511, 306},
                                                                 {15, 315, 568, 24},
                                                                 {380, 368, 100, 25},
                                                                 {488, 368, 100, 25}}));
}

TEST_F(SessionLimit, TheDialogTakesTheDisplayScaleAndFollowsAResize) {
    DisplayScaleX = DisplayScaleY = 1.5f;
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(Dialog()->design.clientWidth, 606);
    EXPECT_EQ(Dialog()->design.clientHeight, 330);
    EXPECT_EQ(Dialog()->controls.at(kLimitIcon).pictureWidth, 72);
    sim::ResizeMessageWindow(kLimitDialogClass, 800, 500);
    EXPECT_EQ(Dialog()->controls.at(kLimitContinue).design.rect, (Rect{632, 452, 150, 38}));
    EXPECT_EQ(Dialog()->controls.at(kLimitBar).design.rect, (Rect{22, 373, 752, 36}));
}

TEST_F(SessionLimit, APictureThatCannotBeReadLeavesTheIconEmpty) {
    sim::SetEmbeddedData(IDLEWICK_SESSIONS_ICON, "not a picture");
    PutSession(L"_jdoe.20261212060000.PC2");
    Check();
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(Dialog()->controls.at(kLimitIcon).pictureWidth, 0);
}

// A share that stops answering must not hold the main thread: the tick, the input hooks and
// the windows go on while the check waits, and its outcome arrives when the share answers.
TEST_F(SessionLimit, AStalledShareNeverHoldsTheMainThread) {
    sim::RunWorkersInParallel();
    sim::StallFolder(kFolder);
    PutSession(L"_jdoe.20261212060000.PC2");  // written before the share stalled
    sim::SetRegistryString(L"HKCU\\Software\\Idlewick2\\Sessions", L"SessionDataPath", kFolder);
    sim::SetRegistryDword(L"HKCU\\Software\\Idlewick2\\Sessions", L"EnableSessionLimit", 1);
    sim::SetRegistryDword(L"HKCU\\Software\\Idlewick2\\Sessions", L"SessionLimit", 1);
    sim::At(5'000, [] {
        // The start-up check has reached the share by now, in real time.
        WaitUntil([] { return sim::StalledCalls() != 0; });
        EXPECT_EQ(sim::StalledCalls(), 1);
        EXPECT_GE(TickCount, 4) << "the tick went on";
        sim::KeyEvent(0x101, 0x41);  // a key released: counted input
        EXPECT_EQ(IdleClock, MillisecondClock()) << "the hooks went on";
        EXPECT_FALSE(sim::MessageWindowOfClass(kLimitDialogClass).has_value());
        sim::EndStall();
        WaitUntil([] { return !SessionFolderBusy(); });
    });
    sim::At(6'000, [] {
        const auto dialog = sim::MessageWindowOfClass(kLimitDialogClass);
        EXPECT_TRUE(dialog.has_value() && dialog->shown) << "the outcome arrived";
        QuitRequested = 1;
    });
    EXPECT_EQ(RunAgent(), 0);
}

}  // namespace
}  // namespace idlewick

/*
 * Checks how program ending is built: the helpers that split a semicolon list and recognise
 * excluded window titles and browser executables, then, under the SimTest fixture, what
 * KillProgramList and CloseTopLevelWindows ask of the platform. The simulated tests read back the
 * recorded calls with their details and virtual times, the logged lines and the Event Log reports,
 * so each expectation is the exact text a call received.
 */
#include "actions/program_ending.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

// Fields are split on semicolons and kept exactly, spaces included, as " Excel.EXE " shows. Only
// empty fields vanish, so the empty list and ";" both give no fields.
TEST(ProgramList, FieldsAreTakenExactlyAsWrittenAndEmptyOnesSkipped) {
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> cases = {
        {L"", {}},
        {L";", {}},
        {L"notepad.exe", {L"notepad.exe"}},
        {L"notepad.exe;;calc.exe", {L"notepad.exe", L"calc.exe"}},
        {L"notepad.exe;", {L"notepad.exe"}},
        {L";winword.exe", {L"winword.exe"}},
        {L"my app.exe; Excel.EXE ", {L"my app.exe", L" Excel.EXE "}},
    };
    for (const auto& [list, fields] : cases) {
        // The failure label narrows each wide character to char, which reads well only for the
        // ASCII cases used here.
        EXPECT_EQ(ProgramListFields(list), fields) << std::string(list.begin(), list.end());
    }
}

// A title is excluded only as a whole and in any case. The empty title counts as excluded, while a
// longer title or one with a leading space does not.
TEST(WindowExclusions, WholeTitlesInAnyLetterCase) {
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {L"", true},
        {L"Program Manager", true},
        {L"PROGRAM MANAGER", true},
        {L"start", true},
        {L"Start", true},
        {L"Windows Shell Experience Host", true},
        {L"Start menu helper", false},
        {L"Program Manager 2", false},
        {L" start", false},
        {L"Untitled - Notepad", false},
    };
    for (const auto& [title, excluded] : cases) {
        EXPECT_EQ(IsExcludedWindowTitle(title), excluded)
            << std::string(title.begin(), title.end());
    }
}

// Only the last path component is compared, ignoring case. chrome.exe as a folder name, or
// followed by .bak, does not count, and neither does an empty path.
TEST(BrowserPrograms, AreKnownByTheirFileNameInAnyCase) {
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", true},
        {L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\MSEDGE.EXE", true},
        {L"C:\\Program Files\\Mozilla Firefox\\firefox.exe", true},
        {L"C:\\Users\\jdoe\\AppData\\Local\\Programs\\Opera\\opera.exe", true},
        {L"firefox.exe", true},
        {L"C:\\Windows\\notepad.exe", false},
        {L"C:\\Tools\\chrome.exe.bak", false},
        {L"C:\\chrome.exe\\launcher.exe", false},
        {L"", false},
    };
    for (const auto& [path, browser] : cases) {
        EXPECT_EQ(IsBrowserProgram(path), browser) << std::string(path.begin(), path.end());
    }
}

using ProgramEnding = SimTest;

// Empty fields from ";;" and the trailing ";" start nothing. Each remaining name gets a plain
// request and then one with /f, both limited to session 2, which the simulation reports as the
// user's session.
TEST_F(ProgramEnding, EachNameGetsAPoliteThenAForcedTaskkillInTheUsersSessionOnly) {
    KillProgramList(L"notepad.exe;;my app.exe;");
    // The expected command keeps two spaces after the executable's path; the forced form puts "/f
    // " after them.
    const std::string taskkill = "C:\\Windows\\system32\\taskkill.exe  ";
    const std::string here = "/fi \"SESSION eq 2\"";
    EXPECT_EQ(CallDetails("StartHiddenProcess"),
              (std::vector<std::string>{taskkill + here + " /im \"notepad.exe\"",
                                        taskkill + "/f " + here + " /im \"notepad.exe\"",
                                        taskkill + here + " /im \"my app.exe\"",
                                        taskkill + "/f " + here + " /im \"my app.exe\""}));
    const auto starts = sim::CallsNamed("StartHiddenProcess");
    // Both pairs are checked for 200 ms of virtual time between the plain and the forced request
    // for the same name.
    EXPECT_EQ(starts[1].atMs - starts[0].atMs, 200);
    EXPECT_EQ(starts[3].atMs - starts[2].atMs, 200);
}

TEST_F(ProgramEnding, NamesThatCouldPassSwitchesAreRefusedOneLineEach) {
    // Each refused field would otherwise reach beyond the named program: a quote closes the
    // quoted name, a leading switch character makes the field a switch of taskkill's own.
    KillProgramList(L"x.exe\" /t /im \"explorer.exe;/t;-fi;notepad.exe;/im explorer.exe;a\"b.exe");
    // Of the six fields only notepad.exe passes; the other five are refused before anything
    // starts.
    EXPECT_EQ(CallDetails("StartHiddenProcess").size(), 2u);  // notepad.exe, both requests
    for (const std::string& detail : CallDetails("StartHiddenProcess")) {
        EXPECT_NE(detail.find("/im \"notepad.exe\""), std::string::npos) << detail;
    }
    EXPECT_EQ(LoggedTexts(),
              (std::vector<std::string>{
                  "IdleEndPrograms: \"x.exe\" /t /im \"explorer.exe\" not ended, a program name "
                  "may not hold a quote or begin with / or -",
                  "IdleEndPrograms: \"/t\" not ended, a program name may not hold a quote or "
                  "begin with / or -",
                  "IdleEndPrograms: \"-fi\" not ended, a program name may not hold a quote or "
                  "begin with / or -",
                  "IdleEndPrograms: \"/im explorer.exe\" not ended, a program name may not hold "
                  "a quote or begin with / or -",
                  "IdleEndPrograms: \"a\"b.exe\" not ended, a program name may not hold a quote "
                  "or begin with / or -"}));
    // Each refusal is an error in the Event Log, with the line's text.
    const std::vector<std::string> events = ReportedEventTexts();
    ASSERT_EQ(events.size(), 5u);
    for (size_t i = 0; i < events.size(); ++i) {
        // Events follow the log lines one for one and in order, each with code 801 and level Error
        // ahead of the same text.
        EXPECT_EQ(events[i], "801 Error " + LoggedTexts()[i]);
    }
}

TEST_F(ProgramEnding, WithoutTheSessionsNumberNothingIsEnded) {
    // With the session lookup failing, the whole list is dropped at once: one log line and one
    // event with code 800, not one per name.
    sim::FailCall("OwnSessionId");
    KillProgramList(L"notepad.exe");
    EXPECT_TRUE(sim::CallsNamed("StartHiddenProcess").empty());
    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{
                                 "IdleEndPrograms: no program ended, the session's number is "
                                 "unknown"});
    EXPECT_EQ(ReportedEventTexts(),
              std::vector<std::string>{"800 Error IdleEndPrograms: no program ended, the "
                                       "session's number is unknown"});
}

TEST_F(ProgramEnding, NothingIsStartedWithoutTheSystemFolderOrWithoutNames) {
    // Two separate ways to start nothing: a list of separators only has no names, and an empty
    // system folder stops even a valid name.
    KillProgramList(L";;");
    sim::SetSystemFolder(L"");
    KillProgramList(L"notepad.exe");
    EXPECT_TRUE(sim::CallsNamed("StartHiddenProcess").empty());
}

// The arguments after the title are, as the annotations show, visibility, ownership and whether
// the window closes when asked; 0x102 stays open after its request.
TEST_F(ProgramEnding, VisibleTitledWindowsOfOthersAreAskedToClose) {
    sim::AddTitledWindow(0x101, L"Untitled - Notepad");
    sim::AddTitledWindow(0x102, L"Report.docx - Editor", true, false, /*closesOnRequest=*/false);
    sim::AddTitledWindow(0x103, L"");
    sim::AddTitledWindow(0x104, L"PROGRAM MANAGER");
    sim::AddTitledWindow(0x105, L"Start");
    sim::AddTitledWindow(0x106, L"Start menu helper");
    sim::AddTitledWindow(0x107, L"Windows Shell Experience Host");
    sim::AddTitledWindow(0x108, L"Hidden tool", /*visible=*/false);
    sim::AddTitledWindow(0x109, L"Log", true, /*own=*/true);
    CloseTopLevelWindows();

    const std::string send = " 274 61536 2 100";  // WM_SYSCOMMAND, SC_CLOSE, abort if hung
    // Handles appear in decimal: 257, 258 and 262 are 0x101, 0x102 and 0x106. The empty title, the
    // excluded titles, the hidden window and the own window get nothing. "Start menu helper" is
    // not an excluded title, so it is asked.
    EXPECT_EQ(CallDetails("SendWindowMessage"),
              (std::vector<std::string>{"257" + send, "258" + send, "262" + send}));
    // Only the window still shown after the send gets the posts, 20 ms later.
    EXPECT_EQ(CallDetails("PostWindowMessage"),
              (std::vector<std::string>{"258 274 61536", "258 16 0"}));
    // There is a single 20 ms sleep for the whole pass, not one per window.
    EXPECT_EQ(CallDetails("SleepMs"), std::vector<std::string>{"20"});
}

}  // namespace
}  // namespace idlewick

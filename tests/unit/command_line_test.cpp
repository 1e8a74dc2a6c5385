#include <gtest/gtest.h>

#include "config/user_folders.h"
#include "core/command_line.h"
#include "core/utf8.h"
#include "core/watchdog_task.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

TEST(CommandLine, ParametersAreCaseInsensitiveAndUnknownOnesIgnored) {
    struct Case {
        std::vector<std::wstring> parameters;
        bool logWindow;
        bool showAbout;
    };
    const std::vector<Case> cases = {
        {{}, false, false},
        {{L"/log"}, true, false},
        {{L"/LOG"}, true, false},
        {{L"/Log"}, true, false},
        {{L"/?"}, false, true},
        {{L"/log", L"/?"}, true, true},
        {{L"/?", L"/LOG"}, true, true},
        {{L"-log", L"log", L"/logs", L"/ log", L"/??"}, false, false},
        {{L"/log "}, false, false},  // a quoted parameter keeps its blank
    };
    for (const Case& c : cases) {
        const CommandLineOptions options = ParseCommandLine(c.parameters);
        std::wstring shown;
        for (const auto& p : c.parameters) shown += L"[" + p + L"]";
        EXPECT_EQ(options.logWindow, c.logWindow) << Utf8FromWide(shown);
        EXPECT_EQ(options.showAbout, c.showAbout) << Utf8FromWide(shown);
    }
}

TEST(WatchdogTask, ParameterStringsNameTheUserAndTheProgram) {
    EXPECT_EQ(DeleteTaskParameters(L"jdoe"), L"/delete /tn \"Idlewick-jdoe\" /f");
    EXPECT_EQ(DeleteTaskParameters(L"J\u00f6rg Doe"), L"/delete /tn \"Idlewick-J\u00f6rg Doe\" /f");

    // The task's command is a command line of its own: a program path with a blank is quoted
    // inside it, or the task would start the path's first word.
    struct Case {
        std::wstring programPath;
        std::wstring taskRun;
    };
    const std::vector<Case> cases = {
        {L"C:\\Agent\\idlewick.exe", L"\"C:\\Agent\\idlewick.exe\""},
        {L"\\\\server\\share$\\idlewick.exe", L"\"\\\\server\\share$\\idlewick.exe\""},
        {L"C:\\Program Files\\Idlewick\\idlewick.exe",
         L"\"\\\"C:\\Program Files\\Idlewick\\idlewick.exe\\\"\""},
        {L"C:\\Idle wick\\J\u00f6rg's tools\\idlewick.exe",
         L"\"\\\"C:\\Idle wick\\J\u00f6rg's tools\\idlewick.exe\\\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            CreateTaskParameters(L"J\u00f6rg Doe", c.programPath),
            L"/create /tn \"Idlewick-J\u00f6rg Doe\" /tr " + c.taskRun + L" /sc MINUTE /mo 5 /f")
            << Utf8FromWide(c.programPath);
    }
}

using Watchdog = SimTest;

TEST_F(Watchdog, RefreshDeletesBeforeCreatingAndIgnoresFailure) {
    sim::SetUserName(L"J\u00f6rg");
    sim::SetProgramPath(L"D:\\Tools\\Idle wick\\idlewick.exe");
    sim::SetSystemFolder(L"D:\\WINNT\\System32");
    sim::FailCall("StartHiddenProcess");
    RefreshWatchdogTask();
    const auto starts = sim::CallsNamed("StartHiddenProcess");
    ASSERT_EQ(starts.size(), 2u);
    // schtasks.exe by its full path: a bare name would be looked for in the program's folder
    // and the current folder first. The delete is waited for, so that it cannot remove the
    // task that the create makes.
    EXPECT_EQ(starts[0].detail,
              L"D:\\WINNT\\System32\\schtasks.exe /delete /tn \"Idlewick-J\u00f6rg\" /f "
              L"(waited 10000 ms)");
    EXPECT_EQ(starts[1].detail,
              L"D:\\WINNT\\System32\\schtasks.exe /create /tn \"Idlewick-J\u00f6rg\" /tr "
              L"\"\\\"D:\\Tools\\Idle wick\\idlewick.exe\\\"\" /sc MINUTE /mo 5 /f");
}

TEST_F(Watchdog, NothingStartsWhileTheSystemFolderIsUnknown) {
    sim::SetSystemFolder(L"");
    RefreshWatchdogTask();
    EXPECT_TRUE(sim::CallsNamed("StartHiddenProcess").empty());
}

TEST_F(Watchdog, SystemProgramsAreNamedByTheirPathInTheSystemFolder) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"C:\\Windows\\system32", L"C:\\Windows\\system32\\taskkill.exe"},
        {L"C:\\Windows\\system32\\", L"C:\\Windows\\system32\\taskkill.exe"},
        {L"", L""},  // unknown: no path at all, never the bare name
    };
    for (const auto& [folder, expected] : cases) {
        sim::SetSystemFolder(folder);
        EXPECT_EQ(SystemProgramPath(L"taskkill.exe"), expected) << Utf8FromWide(folder);
    }
}

}  // namespace
}  // namespace idlewick

/*
 * Checks the session log through the simulator. LogLine stamps each text with the local time and
 * writes it as UTF-8 with CRLF. Once the file is larger than kSessionLogRotationBytes, the file
 * moves into a previous generation. The log goes below the temp folder when the local application
 * data folder is missing, and lines are mirrored into the log window once it is open. The Utf8
 * tests check the text conversions alongside.
 */
#include <atomic>
#include <regex>
#include <set>
#include <thread>

#include "core/session_log.h"
#include "core/utf8.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

using SessionLog = SimTest;

// The prefix expected on each line in tests that set no local time of their own.
constexpr const char* kStamp = "2026-12-12 08:30:00 ";

TEST_F(SessionLog, WritesStampedLineWithCrLfIntoNewFolder) {
    // Each field is padded to two digits, so {2027, 1, 5, 7, 4, 9} gives 2027-01-05 07:04:09.
    sim::SetLocalTime({2027, 1, 5, 7, 4, 9});
    // The file does not exist yet, so the first LogLine has to create the folder and the file.
    ASSERT_FALSE(sim::ReadFile(kLogFile));

    LogLine(L"// Idlewick started //");
    LogLine(L"second");

    EXPECT_EQ(LogFileText(),
              "2027-01-05 07:04:09 // Idlewick started //\r\n"
              "2027-01-05 07:04:09 second\r\n");
}

TEST_F(SessionLog, TextIsWrittenUnchangedAsUtf8WithoutBom) {
    struct Case {
        std::wstring text;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {L"a\tb\t", "a\tb\t"},
        {L"trailing blank ", "trailing blank "},
        {L"Gr\u00fc\u00dfe \u03a9",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xce\xa9"},
        {L"\u65e5\u672c\u8a9e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
        {L"", ""},
    };
    std::string expected;
    for (const Case& c : cases) {
        // An empty text still yields a stamp and CRLF, and tabs and the trailing blank are kept.
        // Nothing comes before the first stamp, so there is no BOM.
        LogLine(c.text);
        expected += kStamp + c.utf8 + "\r\n";
    }
    EXPECT_EQ(LogFileText(), expected);
}

TEST(Utf8, Utf16SurrogatesPairUpAndStrayOnesAreReplaced) {
    EXPECT_EQ(Utf8FromUtf16(u"\U0001F600"), "\xf0\x9f\x98\x80");
    // A high surrogate followed by x has no partner, so it becomes the replacement sequence and
    // the x after it is kept unchanged.
    EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t(0xD83D)) + u"x"), "\xef\xbf\xbdx");
    EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t(0xDE00))), "\xef\xbf\xbd");
    EXPECT_EQ(Utf8FromUtf16(u"\u00e9\u20ac"), "\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(Utf8FromWide(L"\U0001F600"), "\xf0\x9f\x98\x80");
}

TEST(Utf8, Utf16LeBytesAreTheWindowsCodeUnits) {
    using namespace std::string_literals;
    EXPECT_EQ(Utf16LeBytes(L""), "");
    // Each code unit is written low byte first, so A gives A followed by a zero byte.
    EXPECT_EQ(Utf16LeBytes(L"A\u00e9\u20ac"), "A\0\xe9\0\xac\x20"s);
    // The host's one wchar_t past U+FFFF is Windows' surrogate pair.
    EXPECT_EQ(Utf16LeBytes(L"\U0001F600x"), "\x3d\xd8\x00\xdex\0"s);
    // A value that no UTF-16 text can hold.
    EXPECT_EQ(Utf16LeBytes(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xfd\xff");
}

// The file starts exactly at the threshold. A size equal to it does not rotate. The next call
// finds the file larger, moves it over the older generation and starts a new file with its own
// line.
TEST_F(SessionLog, RotatesOnlyWhenStrictlyLargerThanThreshold) {
    const std::string filler(kSessionLogRotationBytes, 'x');
    sim::WriteFile(kLogFile, filler);
    sim::WriteFile(kPreviousLogFile, "old generation\r\n");

    LogLine(L"one");  // exactly at the threshold: appended
    EXPECT_EQ(LogFileText(), filler + kStamp + "one\r\n");
    EXPECT_EQ(sim::ReadFile(kPreviousLogFile), "old generation\r\n");

    LogLine(L"two");  // now larger: rotated first, the older generation replaced
    EXPECT_EQ(LogFileText(), std::string(kStamp) + "two\r\n");
    EXPECT_EQ(sim::ReadFile(kPreviousLogFile), filler + kStamp + "one\r\n");
}

TEST_F(SessionLog, LinesAreLostWhileAnotherProgramHoldsTheFile) {
    LogLine(L"before");
    sim::HoldFileOpen(kLogFile);
    // The line is dropped, not kept for later: the expected text holds only before and after.
    LogLine(L"lost");
    sim::ReleaseHeldFile(kLogFile);
    LogLine(L"after");
    EXPECT_EQ(LogFileText(), std::string(kStamp) + "before\r\n" + kStamp + "after\r\n");
}

TEST_F(SessionLog, WithoutLocalAppDataTheLogGoesBelowTheTempFolder) {
    sim::SetSpecialFolder(28, L"");
    LogLine(L"here");
    EXPECT_EQ(sim::ReadFile(L"C:\\Users\\jdoe\\AppData\\Local\\Temp\\Idlewick2\\Session.log"),
              std::string(kStamp) + "here\r\n");
    EXPECT_FALSE(sim::ReadFile(kLogFile));
}

TEST_F(SessionLog, WithoutAnyUserFolderNothingIsWrittenAnywhere) {
    sim::SetSpecialFolder(28, L"");
    sim::SetTempFolder(L"");
    LogLine(L"nowhere");
    // With neither folder there is nowhere to write, so neither the append nor the folder creation
    // is attempted.
    EXPECT_TRUE(sim::CallsNamed("AppendToFile").empty());
    EXPECT_TRUE(sim::CallsNamed("MakeFolder").empty());
}

TEST_F(SessionLog, ConcurrentLinesAreWholeAndRotationHappensOnce) {
    // Start just under the threshold so that rotation falls in the middle of the burst.
    const std::string filler(kSessionLogRotationBytes - 1000, 'x');
    sim::WriteFile(kLogFile, filler);

    constexpr int kThreads = 6;
    constexpr int kLinesEach = 150;
    // The threads wait until go is set, so that their writes overlap instead of running one after
    // another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &go] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kLinesEach; ++i) {
                LogLine(L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(i));
            }
        });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();

    const std::string previous = sim::ReadFile(kPreviousLogFile).value_or("");
    // Had the file rotated twice, the previous generation would hold only lines and would no
    // longer start with the filler.
    ASSERT_EQ(previous.compare(0, filler.size(), filler), 0) << "rotated more than once";
    // Lines written before the rotation follow the filler in the previous file and the rest are in
    // the current one, so together they hold every line.
    const std::string combined = previous.substr(filler.size()) + LogFileText();

    const std::regex shape(R"(2026-12-12 08:30:00 thread (\d) line (\d+))");
    std::set<std::pair<int, int>> seen;
    for (const std::string& line : LinesOf(combined)) {
        std::smatch match;
        // A line that was torn or interleaved with another fails the regex, and a repeated thread
        // and line pair fails the set insertion.
        ASSERT_TRUE(std::regex_match(line, match, shape)) << "torn line: " << line;
        EXPECT_TRUE(seen.insert({std::stoi(match[1]), std::stoi(match[2])}).second) << line;
    }
    // 6 threads times 150 lines: all 900 pairs must appear, so no line was lost.
    EXPECT_EQ(seen.size(), size_t{kThreads * kLinesEach});
}

TEST_F(SessionLog, ErrorTextDropsTheSystemsLineBreak) {
    // Only the trailing line break of the system text is dropped, and a code with no system text
    // gives an empty string.
    EXPECT_EQ(ErrorText(5), L"Access is denied.");
    EXPECT_EQ(ErrorText(0xDEADBEEF), L"");
}

TEST_F(SessionLog, LinesAreMirroredIntoTheLogWindowOnceItExists) {
    LogLine(L"not mirrored");
    OpenLogWindow();
    LogLine(L"first");
    LogLine(L"second");
    // Lines written before OpenLogWindow are not copied. Each mirrored line is preceded by CRLF,
    // so the window text begins with a line break.
    EXPECT_EQ(sim::LogWindowText(),
              std::wstring(L"\r\n2026-12-12 08:30:00 first") + L"\r\n2026-12-12 08:30:00 second");
}

}  // namespace
}  // namespace idlewick

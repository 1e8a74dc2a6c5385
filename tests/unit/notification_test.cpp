// The administrator's notification: when the file is read, what text it gives, and how the
// window fits that text on the screen.
#include "messages/notification.h"

#include "core/agent_lifecycle.h"
#include "core/worker_threads.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

using platform::PixelSize;
using platform::Rect;
using platform::ScreenRect;

// ---- the text a file gives ------------------------------------------------------------------

TEST(NotificationText, LinesAreJoinedWithCrLfAndBadBytesReplaced) {
    struct Case {
        std::string bytes;
        bool cut;
        std::wstring expected;
    };
    const Case cases[] = {
        {"", false, L""},
        {"\r\n", false, L""},
        {"one line", false, L"one line"},
        {"first\r\nsecond\r\n", false, L"first\r\nsecond"},
        {"first\nsecond\rthird", false, L"first\r\nsecond\r\nthird"},
        {"text\r\n\r\n", false, L"text\r\n"},
        {"\n\nafter two empty lines", false, L"\r\n\r\nafter two empty lines"},
        {"\xEF\xBB\xBFwith a byte-order mark", false, L"with a byte-order mark"},
        {"caf\xC3\xA9 & co", false, L"caf\u00E9 & co"},
        {"bad \xFF byte", false, L"bad \uFFFD byte"},
        {std::string("NUL\0inside", 10), false, L"NULinside"},
        {"tab\tand bell\a", false, L"tab\tand bell"},
        // Notepad's "Unicode" files, little- and big-endian.
        {std::string("\xFF\xFEh\0i\0\r\0\n\0\xE9\0", 12), false, L"hi\r\n\u00E9"},
        {std::string("\xFE\xFF\0h\0i", 6), false, L"hi"},
        // A UTF-16 pair the cut split, and an odd byte after it.
        {std::string("\xFF\xFEo\0k\0\x3D\xD8\x00", 9), true, L"ok\r\n[...]"},
        // An unfinished sequence at the end of a whole file is invalid ...
        {"end \xC3", false, L"end \uFFFD"},
        // ... but one the cut split is dropped, and the cut is marked on a line of its own.
        {"end \xC3", true, L"end \r\n[...]"},
        {"end \xF0\x9F\x98", true, L"end \r\n[...]"},
        {"end \xC3\xA9", true, L"end \u00E9\r\n[...]"},
        {"last line\r\n", true, L"last line\r\n[...]"},
        // Mostly not text: one plain line instead, cut or not.
        {"\x01\x02\x03text", false, kNotificationNotText},
        {std::string("\xFF\xFE\x01\x00\x02\x00", 6), false, kNotificationNotText},
        {"\x80\x81\x82\x83 abc", true, kNotificationNotText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotificationText(c.bytes, c.cut), c.expected) << c.bytes;
    }
}

// ---- the layout -----------------------------------------------------------------------------

class NotificationLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { DisplayScaleX = DisplayScaleY = 1.0f; }
    void TearDown() override { DisplayScaleX = DisplayScaleY = 1.0f; }
};

TEST_F(NotificationLayoutTest, ResizeRuleKeepsTheMarginsAndTheButtonInTheCorner) {
    // At 96 dpi the rule gives a new window's own layout back.
    EXPECT_EQ(NotificationLayoutFor(492, 336), InitialNotificationLayout());
    EXPECT_EQ(InitialNotificationLayout(),
              (NotificationLayout{{0, 3, 492, 293}, {15, 6, 461, 278}, {380, 304, 100, 25}}));
    DisplayScaleX = DisplayScaleY = 1.5f;
    EXPECT_EQ(InitialNotificationLayout(),
              (NotificationLayout{{0, 4, 738, 440}, {22, 9, 692, 417}, {570, 456, 150, 38}}));
    EXPECT_EQ(NotificationLayoutFor(1000, 600),
              (NotificationLayout{{0, 4, 1000, 536}, {22, 9, 954, 514}, {832, 552, 150, 38}}));
}

// A measure that wraps a text of `characters` fixed-pitch characters (8 × 16 pixels) at the width
// it is given, and remembers every width it was asked for.
struct FakeMeasure {
    int characters = 0;
    std::vector<int> widths;
    std::optional<PixelSize> operator()(int width) {
        widths.push_back(width);
        const int perLine = std::max(width / 8, 1);
        const int lines = (characters + perLine - 1) / perLine;
        return PixelSize{std::min(characters, perLine) * 8, lines * 16};
    }
};

TEST_F(NotificationLayoutTest, WindowStaysInsideTheWorkAreaWithItsButtonAndTheWholeTextInReach) {
    struct Case {
        float scale;
        int characters;
        PixelSize maxClient;
        bool scrolls;
    };
    const Case cases[] = {
        {1.0f, 0, {1914, 1011}, false},       // empty
        {1.0f, 3, {1914, 1011}, false},       // shorter than the button
        {1.0f, 300, {1914, 1011}, false},     // a few wrapped lines
        {1.0f, 300'000, {1914, 1011}, true},  // far taller than the screen
        {1.5f, 300, {1914, 1011}, false},    {1.5f, 300'000, {1914, 1011}, true},
        {1.0f, 300, {300, 1011}, false},  // a screen narrower than the label
        {1.0f, 3'000, {300, 200}, true},  // narrow and low
    };
    const platform::ControlMetrics metrics{2, 2, 17};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.characters << " in "
                                        << c.maxClient.width << "x" << c.maxClient.height);
        DisplayScaleX = DisplayScaleY = c.scale;
        FakeMeasure measure{c.characters, {}};
        const NotificationFit fit = FitLabelToText(std::ref(measure), c.maxClient, metrics);
        EXPECT_LE(fit.clientWidth, c.maxClient.width);
        EXPECT_LE(fit.clientHeight, c.maxClient.height);
        const NotificationLayout layout = NotificationLayoutFor(fit.clientWidth, fit.clientHeight);
        EXPECT_GE(layout.button.x, 0);
        EXPECT_LE(layout.button.x + layout.button.width, fit.clientWidth);
        EXPECT_GE(layout.button.y, layout.panel.y + layout.panel.height);
        EXPECT_LE(layout.button.y + layout.button.height, fit.clientHeight);
        // The label shows the whole text as measured, or is short of it only in height, where
        // it scrolls and has the room for the bar beside the text.
        EXPECT_EQ(layout.label.height < fit.label.height, c.scrolls);
        const int barRoom = c.scrolls ? metrics.scrollBarWidth : 0;
        EXPECT_GE(layout.label.width,
                  std::min(fit.label.width + barRoom, c.maxClient.width - ScaleX(31)));
        // The text wraps where a new window's label would, whatever the window was before.
        ASSERT_FALSE(measure.widths.empty());
        EXPECT_LE(measure.widths.front(), ScaleX(461) - 4);
        if (c.maxClient.width > ScaleX(492)) EXPECT_EQ(measure.widths.front(), ScaleX(461) - 4);
    }
}

TEST_F(NotificationLayoutTest, TextThatCannotBeMeasuredGetsAllTheRoomAndScrolls) {
    const NotificationFit fit =
        FitLabelToText([](int) { return std::optional<PixelSize>(); }, {1914, 1011}, {2, 2, 17});
    EXPECT_EQ(fit.clientHeight, 1011);
    EXPECT_LT(NotificationLayoutFor(fit.clientWidth, fit.clientHeight).label.height,
              fit.label.height);
}

// ---- the agent with the simulated desktop -----------------------------------------------------

class NotificationMessage : public SimTest {
protected:
    static constexpr const wchar_t* kFile = L"C:\\Messages\\notice.txt";
    void SetUp() override {
        SimTest::SetUp();
        sim::SetLocalTime({2026, 12, 12, 8, 30, 0});
        Settings.EnableNotificationMessage = 1;
        Settings.NotificationMessageFilePath = kFile;
    }
    // A check whose result has come back to the main thread, as the main loop runs it.
    static void Check() {
        CheckNotificationFile();
        RunMainThreadReplies();
    }
    // A later write: the file's time moves on by whole seconds.
    static void Edit(std::string_view bytes) {
        sim::AdvanceMs(2'000);
        sim::WriteFile(kFile, bytes);
    }
    static std::optional<sim::SimMessageWindow> Window() {
        return sim::MessageWindowOfClass(kNotificationClass);
    }
    static bool Shown() { return Window().has_value() && Window()->shown; }
    static std::wstring Text() { return Window()->controls.at(kNotificationText).design.text; }
    static sim::SimControl Control(int control) { return Window()->controls.at(control); }
    static size_t Shows() { return sim::CallsNamed("ShowMessageWindow").size(); }
    static void ClickContinue() {
        sim::ClickMessageWindowButton(kNotificationClass, kNotificationContinue);
    }
    // The window's client area, frame and all, fits into the area.
    static bool Inside(const ScreenRect& outer, const ScreenRect& area) {
        return outer.left >= area.left && outer.top >= area.top && outer.right <= area.right &&
               outer.bottom <= area.bottom;
    }
    // Lines of the given number of words, each word "wordNN" and a blank.
    static std::string Lines(int lines, int words) {
        std::string text;
        for (int l = 0; l < lines; ++l) {
            for (int w = 0; w < words; ++w) text += "word" + std::to_string(w % 100) + " ";
            text += "\r\n";
        }
        return text;
    }
};

TEST_F(NotificationMessage, ShownOnceAtStartUpAndNotAgainWhileTheFileIsUnchanged) {
    sim::WriteFile(kFile, "Welcome.\r\nPlease read the terms of use.\r\n");
    // Checks at start-up and every 300 ticks, a settings reload at 960 between them.
    sim::At(1'250'000, [] { QuitRequested = 1; });
    RunAgent();
    EXPECT_EQ(Shows(), 1u);
    EXPECT_EQ(sim::CallsNamed("ShowMessageWindow").front().atMs, 0);
    EXPECT_EQ(sim::CallsNamed("FileLastWriteLocalSeconds").size(), 5u);
    EXPECT_EQ(sim::CallsNamed("ReadFileHeadExclusively").size(), 1u);
    const sim::SimMessageWindow window = Window().value();
    EXPECT_TRUE(window.shown);
    EXPECT_TRUE(window.topmost);
    EXPECT_EQ(window.design.title, L"Message");
    EXPECT_FALSE(window.design.closeBox);
    EXPECT_TRUE(window.design.resizable);
    EXPECT_EQ(Text(), L"Welcome.\r\nPlease read the terms of use.");
}

// A share that stops answering holds the check's worker only: the tick, the input hooks and the
// event window go on, the checks that come due meanwhile start no second waiting thread, and
// once the share answers the message is shown, once.
TEST_F(NotificationMessage, StalledShareHoldsOnlyTheCheck) {
    sim::WriteFile(kFile, "from the share");
    sim::RunWorkersInParallel();
    BoundedStall stall(L"C:\\Messages");
    // The start-up check waits on the share; those of ticks 300 and 600 come due meanwhile.
    sim::At(601'000, [&stall] {
        EXPECT_TRUE(WaitUntil([] { return sim::StalledCalls() == 1; }))
            << "the start-up check is not waiting on the share";
        EXPECT_FALSE(stall.TimedOut()) << "the main thread waited for the share";
        EXPECT_EQ(TickCount, 600) << "the tick went on";
        sim::KeyEvent(0x101, 0x41);  // a key released: counted input
        EXPECT_EQ(IdleClock, MillisecondClock()) << "the hooks went on";
        EXPECT_TRUE(sim::SendToEventWindow(0x2B1, 8, 0).has_value()) << "the event window went on";
        EXPECT_FALSE(Shown());
        stall.Release();
        sim::JoinWorkers();
    });
    sim::At(602'000, [] {
        EXPECT_TRUE(Shown()) << "the result came back to the main thread";
        EXPECT_EQ(Text(), L"from the share");
    });
    sim::At(1'000'000, [] { QuitRequested = 1; });
    RunAgent();
    EXPECT_EQ(Shows(), 1u) << "applied once";
    EXPECT_EQ(sim::CallsNamed("ReadFileHeadExclusively").size(), 1u) << "one check read the file";
}

// A reload between a check's read and its result that switches the message off or names
// another file: what was read is not shown, and the next check starts from scratch.
TEST_F(NotificationMessage, ResultOfAFileNoLongerConfiguredIsDropped) {
    sim::WriteFile(kFile, "old place");
    const std::wstring moved = L"C:\\Messages\\moved.txt";
    sim::WriteFile(moved, "new place");
    struct Case {
        const char* what;
        int64_t enabled;
        std::wstring path;
    };
    const Case cases[] = {{"switched off", 0, kFile}, {"moved", 1, moved}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notification = {};
        Settings.EnableNotificationMessage = 1;
        Settings.NotificationMessageFilePath = kFile;
        CheckNotificationFile();  // read, its result not yet back
        Settings.EnableNotificationMessage = c.enabled;
        Settings.NotificationMessageFilePath = c.path;
        RunMainThreadReplies();
        EXPECT_FALSE(Shown());
        EXPECT_EQ(Notification.lastFileTime, 0);
        Check();
        EXPECT_EQ(Shown(), c.enabled != 0);
        if (c.enabled != 0) EXPECT_EQ(Text(), L"new place");
    }
}

TEST_F(NotificationMessage, ChangedFileIsShownAgainWithItsTextInsteadOfTheOldOne) {
    sim::WriteFile(kFile, "first notice\r\n");
    Check();
    ASSERT_TRUE(Shown());
    ClickContinue();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Window()->topmost);
    Check();
    EXPECT_FALSE(Shown()) << "acknowledged and unchanged";

    Edit("second notice\r\n");
    Check();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), L"second notice");

    // Changed again while still shown: the same window, updated in place.
    Edit("third notice");
    Check();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), L"third notice");
    EXPECT_EQ(sim::CallsNamed("CreateMessageWindow").size(), 1u);
    EXPECT_EQ(Shows(), 3u);
}

TEST_F(NotificationMessage, FileHeldByAnotherProgramIsSkippedAndShownAtTheNextCheck) {
    sim::WriteFile(kFile, "held");
    sim::HoldFileOpen(kFile, 1);  // an editor has it open at start-up, and closes it
    sim::At(400'000, [] { QuitRequested = 1; });
    RunAgent();
    ASSERT_EQ(Shows(), 1u);
    EXPECT_EQ(sim::CallsNamed("ShowMessageWindow").front().atMs, 300'000);
    EXPECT_EQ(Text(), L"held");
}

TEST_F(NotificationMessage, FileHeldWhileItChangesIsShownOnceReleased) {
    sim::WriteFile(kFile, "old");
    Check();
    ClickContinue();
    Edit("new");
    sim::HoldFileOpen(kFile);
    Check();
    Check();
    EXPECT_FALSE(Shown());
    sim::ReleaseHeldFile(kFile);
    Check();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), L"new");
}

TEST_F(NotificationMessage, EmptyFileShowsAnEmptyMessage) {
    sim::WriteFile(kFile, "");
    Check();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), L"");
    EXPECT_FALSE(Control(kNotificationText).scrollBar);
}

TEST_F(NotificationMessage, NothingIsReadOrShownWithoutTheFeatureOrItsFile) {
    struct Case {
        const char* what;
        int64_t enabled;
        std::wstring path;
    };
    const Case cases[] = {
        {"switched off", 0, kFile},
        {"no path", 1, L""},
        {"missing file", 1, L"C:\\Messages\\missing.txt"},
        {"a folder", 1, L"C:\\Messages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        sim::WriteFile(kFile, "text");
        Settings.EnableNotificationMessage = c.enabled;
        Settings.NotificationMessageFilePath = c.path;
        Check();
        EXPECT_FALSE(Window().has_value());
        EXPECT_TRUE(sim::CallsNamed("ReadFileHeadExclusively").empty());
        EXPECT_EQ(Notification.lastFileTime, 0);
    }
}

TEST_F(NotificationMessage, ButtonReadsContinueOrTheConfiguredCaption) {
    struct Case {
        std::wstring configured;
        std::wstring shown;
    };
    for (const Case& c : {Case{L"", L"Continue"}, Case{L"I have read this", L"I have read this"}}) {
        SetUp();
        Settings.NotificationContinueButtonText = c.configured;
        sim::WriteFile(kFile, "text");
        Check();
        EXPECT_EQ(Control(kNotificationContinue).design.text, c.shown);
        EXPECT_EQ(Control(kNotificationContinue).design.kind, platform::ControlKind::Button);
    }
}

TEST_F(NotificationMessage, ShowingAgainDoesNotNarrowTheText) {
    const std::string text = Lines(3, 30);  // each line wraps
    sim::WriteFile(kFile, text);
    Check();
    const sim::SimMessageWindow first = Window().value();
    for (int i = 0; i < 3; ++i) {
        Edit(text);
        Check();
    }
    const sim::SimMessageWindow last = Window().value();
    EXPECT_EQ(last.design.clientWidth, first.design.clientWidth);
    EXPECT_EQ(last.design.clientHeight, first.design.clientHeight);
    // The label as laid out is as wide as the text was measured, so it wraps the same way.
    const Rect label = last.controls.at(kNotificationText).design.rect;
    EXPECT_EQ(label.width, Notification.fit.label.width);
    EXPECT_GE(label.height, Notification.fit.label.height);
    EXPECT_FALSE(last.controls.at(kNotificationText).scrollBar);
    for (const std::string& width : CallDetails("MeasureWrappedText")) EXPECT_EQ(width, "457");
}

TEST_F(NotificationMessage, ShortTextIsCentredInTheWorkAreaWithoutAScrollBar) {
    sim::SetWorkArea({0, 40, 1920, 1080});  // a taskbar at the top
    sim::WriteFile(kFile, "Short.");
    Check();
    const sim::SimMessageWindow window = Window().value();
    const int width = window.rect.right - window.rect.left;
    const int height = window.rect.bottom - window.rect.top;
    EXPECT_EQ(window.rect.left, (1920 - width) / 2);
    EXPECT_EQ(window.rect.top, 40 + (1040 - height) / 2);
    EXPECT_FALSE(Control(kNotificationText).scrollBar);
    // The button is whole, even though the text is far narrower than it.
    const Rect button = Control(kNotificationContinue).design.rect;
    EXPECT_GE(button.x, 0);
    EXPECT_LE(button.x + button.width, window.design.clientWidth);
}

TEST_F(NotificationMessage, LongTextStaysInsideTheWorkAreaAndScrolls) {
    struct Case {
        float scale;
        ScreenRect workArea;
    };
    const Case cases[] = {
        {1.0f, {0, 0, 1920, 1040}},
        {1.5f, {0, 0, 1920, 1040}},
        {1.0f, {0, 0, 800, 600}},
        {1.0f, {100, 50, 1380, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.workArea.right);
        SetUp();
        DisplayScaleX = DisplayScaleY = c.scale;
        sim::SetWorkArea(c.workArea);
        sim::WriteFile(kFile, Lines(400, 12));
        Check();
        const sim::SimMessageWindow window = Window().value();
        EXPECT_TRUE(Inside(window.rect, c.workArea))
            << window.rect.left << "," << window.rect.top << "-" << window.rect.right << ","
            << window.rect.bottom;
        EXPECT_TRUE(Control(kNotificationText).scrollBar);
        const Rect button = Control(kNotificationContinue).design.rect;
        EXPECT_LE(button.x + button.width, window.design.clientWidth);
        EXPECT_LE(button.y + button.height, window.design.clientHeight);

        // A short text afterwards gives the window back its own size, without the bar.
        Edit("Short again.");
        Check();
        EXPECT_FALSE(Control(kNotificationText).scrollBar);
        EXPECT_LT(Window()->design.clientHeight, window.design.clientHeight);
    }
}

TEST_F(NotificationMessage, UserSizingTheWindowSmallerThanItsTextTurnsScrollingOn) {
    sim::WriteFile(kFile, Lines(5, 10));
    Check();
    const sim::SimMessageWindow fitted = Window().value();
    ASSERT_FALSE(Control(kNotificationText).scrollBar);
    sim::ResizeMessageWindow(kNotificationClass, fitted.design.clientWidth,
                             fitted.design.clientHeight - 40);
    EXPECT_TRUE(Control(kNotificationText).scrollBar);
    EXPECT_EQ(Control(kNotificationContinue).design.rect.y, fitted.design.clientHeight - 40 - 32);
    sim::ResizeMessageWindow(kNotificationClass, fitted.design.clientWidth + 50,
                             fitted.design.clientHeight + 50);
    EXPECT_FALSE(Control(kNotificationText).scrollBar);
}

// Only the text's beginning reaches the window: the first mebibyte of the file is read, and of
// it at most kNotificationShownLines lines and kNotificationShownCharacters characters are
// shown. A text cut anywhere is marked.
TEST_F(NotificationMessage, OnlyTheBeginningIsShownAndACutTextIsMarked) {
    struct Case {
        const char* what;
        size_t lineLength;  // letters, then CR LF
        size_t lines;
        size_t shownLines;
        bool cut;
    };
    const size_t most = kNotificationShownLines;
    const Case cases[] = {
        {"all lines", 10, most, most, false},
        {"one line too many", 10, most + 1, most, true},
        // 80,000 short lines: cut by the file limit and by the line limit.
        {"80,000 lines", 20, 80'000, most, true},
        // 300 lines of 200 letters: cut by the characters, inside the 160th line.
        {"long lines", 200, 300, kNotificationShownCharacters / 202 + 1, true},
        // One line of 2 MB: cut by the file limit, then by the characters.
        {"one huge line", 2 * kNotificationFileLimit, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string bytes;
        for (size_t i = 0; i < c.lines; ++i) bytes += std::string(c.lineLength, 'a') + "\r\n";
        sim::WriteFile(kFile, bytes);
        Check();
        ASSERT_TRUE(Shown());
        const std::wstring text = Text();
        const std::wstring mark = L"\r\n[...]";
        EXPECT_EQ(text.ends_with(mark), c.cut);
        const std::wstring shown = c.cut ? text.substr(0, text.size() - mark.size()) : text;
        EXPECT_EQ(static_cast<size_t>(std::count(shown.begin(), shown.end(), L'\n')),
                  c.shownLines - 1);
        EXPECT_LE(shown.size(), kNotificationShownCharacters + 1);
        EXPECT_TRUE(shown.starts_with(std::wstring(std::min<size_t>(c.lineLength, 100), L'a')));
        EXPECT_EQ(shown.find_first_not_of(L"a\r\n"), std::wstring::npos);
    }
}

// 64 KiB of random bytes, as a binary file put in the message's place: one plain line says so.
TEST_F(NotificationMessage, BinaryFileShowsOneLineThatSaysSo) {
    std::string bytes;
    uint32_t state = 12345;
    for (int i = 0; i < 65536; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    sim::WriteFile(kFile, bytes);
    Check();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), kNotificationNotText);
}

// Enter and Space press the one button, which has the focus; Esc does nothing, as Alt+F4 does
// nothing: the message is acknowledged with its button.
TEST_F(NotificationMessage, EnterAcknowledgesAndEscDoesNot) {
    sim::WriteFile(kFile, "notice");
    Check();
    EXPECT_EQ(Window()->design.defaultButton, kNotificationContinue);
    sim::PressMessageWindowKey(kNotificationClass, sim::DialogKey::Escape);
    EXPECT_TRUE(Shown());
    sim::PressMessageWindowKey(kNotificationClass, sim::DialogKey::Enter);
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace idlewick

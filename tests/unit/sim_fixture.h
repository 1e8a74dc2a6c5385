// A fresh simulated desktop and fresh agent state for every test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "actions/idle_scheduler.h"
#include "actions/idle_warning.h"
#include "activity/display_hold.h"
#include "activity/hook_watchdog.h"
#include "activity/idle_clock.h"
#include "activity/input_hooks.h"
#include "config/settings.h"
#include "core/agent_state.h"
#include "core/evaluation_tick.h"
#include "core/event_log.h"
#include "core/log_window.h"
#include "core/millisecond_clock.h"
#include "core/session_events.h"
#include "core/worker_threads.h"
#include "messages/notification.h"
#include "messages/rest_break.h"
#include "platform/sim/sim_control.h"
#include "sessions/session_folder_worker.h"
#include "sessions/session_limit.h"
#include "sessions/session_registry.h"
#include "sessions/user_event_log.h"
#include "ui/display.h"

namespace idlewick {

// The names of the calls made among the given ones, in the order they were made.
inline std::vector<std::string> CallNamesAmong(const std::set<std::string>& names) {
    std::vector<std::string> made;
    for (const std::string& name : sim::CallNames()) {
        if (names.count(name) != 0) made.push_back(name);
    }
    return made;
}

// The details of the calls of one name, as narrow text (the tests read ASCII details only).
inline std::vector<std::string> CallDetails(std::string_view name) {
    std::vector<std::string> details;
    for (const sim::Call& call : sim::CallsNamed(name)) {
        details.emplace_back(call.detail.begin(), call.detail.end());
    }
    return details;
}

// The events reported to the Event Log as "ID Level text", in their order; every one under
// the agent's source, which the test checks on the way.
inline std::vector<std::string> ReportedEventTexts() {
    std::vector<std::string> texts;
    for (const sim::ReportedEvent& event : sim::ReportedEvents()) {
        EXPECT_EQ(event.source, L"Idlewick");
        const char* level = event.type == platform::EventType::Error     ? "Error"
                            : event.type == platform::EventType::Warning ? "Warning"
                                                                         : "Information";
        texts.push_back(std::to_string(event.eventId) + " " + level + " " +
                        std::string(event.text.begin(), event.text.end()));
    }
    return texts;
}

// Waits in real time, ten seconds at most, for a condition that a worker thread brings about;
// whether it came.
inline bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A share that stops answering until the test releases it, or by itself after ten seconds of
// real time: an agent that waits for the share on its main thread, where the test's actions
// run, then fails the test instead of hanging it. For tests whose workers run in parallel.
class BoundedStall {
public:
    explicit BoundedStall(std::wstring_view folder) {
        sim::StallFolder(folder);
        timer_ = std::thread([this] {
            std::unique_lock<std::mutex> guard(lock_);
            if (!released_.wait_for(guard, std::chrono::seconds(10), [this] { return done_; })) {
                timedOut_ = true;
                sim::EndStall();
            }
        });
    }
    BoundedStall(const BoundedStall&) = delete;
    BoundedStall& operator=(const BoundedStall&) = delete;
    ~BoundedStall() {
        Release();
        timer_.join();
    }
    void Release() {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            done_ = true;
        }
        released_.notify_all();
        sim::EndStall();
    }
    // The stall ended by itself: the agent never let the test release it.
    bool TimedOut() {
        const std::lock_guard<std::mutex> guard(lock_);
        return timedOut_;
    }

private:
    std::mutex lock_;
    std::condition_variable released_;
    bool done_ = false;
    bool timedOut_ = false;
    std::thread timer_;
};

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        StartMillisecondClock();  // zero at the virtual clock's zero, as after a start-up
        ResetAgentState();
        Settings = AgentSettings{};
        // The modules' own state, as at process start.
        TickCount = 0;
        CurrentLevel = 0;
        IdleMilliseconds = 0;
        IdleClock = 0;
        InputSeen = false;
        LastMousePosition = {};
        SessionLocked = false;
        SessionDisconnected = false;
        HookEventSeen = false;
        HookWatchdog = {};
        DisplayHold = {};
        IdleWarningWindow = {};
        RestBreakWindow = {};
        WorkingPeriodStart = 0;
        ResetSessionFolderWork();
        ResetMainThreadReplies();
        ResetEventLog();
        SettingsReloadInFlight = false;
        ResetSessionRegistry();
        ResetUserEventLog();
        LimitDialog = {};
        Notification = {};
        DisplayScaleX = DisplayScaleY = 1.0f;
    }
    void TearDown() override {
        CloseLogWindow();
        ReleaseFonts();
    }

    static constexpr const wchar_t* kLogFile =
        L"C:\\Users\\jdoe\\AppData\\Local\\Idlewick2\\Session.log";
    static constexpr const wchar_t* kPreviousLogFile =
        L"C:\\Users\\jdoe\\AppData\\Local\\Idlewick2\\Session~.log";

    static std::string LogFileText() { return sim::ReadFile(kLogFile).value_or(""); }

    // Session.log's entries as "hh:mm:ss text", without the date and without the lines of the
    // settings summary after its first.
    static std::vector<std::string> LoggedLines() {
        std::vector<std::string> lines;
        for (const std::string& line : LinesOf(LogFileText())) {
            const bool stamped = line.size() >= 20 && line[4] == '-' && line[10] == ' ' &&
                                 line[13] == ':' && line[19] == ' ';
            if (stamped) lines.push_back(line.substr(11));
        }
        return lines;
    }

    // The logged texts without their time stamps.
    static std::vector<std::string> LoggedTexts() {
        std::vector<std::string> texts;
        for (const std::string& line : LoggedLines()) texts.push_back(line.substr(9));
        return texts;
    }

    // The file's lines without their CR LF; fails the test on a bare LF or a missing CR LF.
    static std::vector<std::string> LinesOf(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "text does not end with CR LF: " << text.substr(start);
                break;
            }
            const std::string line = text.substr(start, end - start);
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            lines.push_back(line);
            start = end + 2;
        }
        return lines;
    }
};

}  // namespace idlewick

// A fresh simulated desktop and fresh agent state for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "core/agent_state.h"
#include "core/log_window.h"
#include "platform/sim/sim_control.h"
#include "ui/display.h"

namespace idlewick {

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        ResetAgentState();
        Settings = AgentSettings{};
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

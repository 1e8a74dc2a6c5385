// A shared session folder, \\srv\sessions, for the tests of the session registry, the user
// event log and the session limit. The simulated user is jdoe on DESK-042, and the local time
// starts at 2026-12-12 08:30:00.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/worker_threads.h"
#include "platform/clock.h"
#include "sessions/session_folder_worker.h"
#include "sessions/session_limit.h"
#include "sessions/session_names.h"
#include "sim_fixture.h"

namespace idlewick {

using Lines = std::vector<std::string>;
using Names = std::vector<std::wstring>;

class SessionFolderTest : public SimTest {
protected:
    static constexpr const wchar_t* kFolder = L"\\\\srv\\sessions";
    // Not refreshed for longer than three session checks.
    static constexpr int64_t kStale = kSessionStaleMs + 1;

    void SetUp() override {
        SimTest::SetUp();
        Settings.SessionDataPath = kFolder;
        std::filesystem::create_directories(sim::HostPath(kFolder));
    }

    static std::wstring Path(std::wstring_view name) {
        return std::wstring(kFolder) + L"\\" + std::wstring(name);
    }

    // A session file as another agent left it, last written `ageMs` ago.
    static void PutSession(std::wstring_view name, std::string_view content = {},
                           int64_t ageMs = 0) {
        sim::WriteFile(Path(name), content);
        sim::SetFileLastWrite(Path(name), platform::UtcNowMs() - ageMs);
    }

    // Waits for the session-folder work and runs its replies, as the main loop would.
    static void Settle() {
        sim::JoinWorkers();
        RunMainThreadReplies();
    }
    static void Check() {
        CheckSessions();
        Settle();
    }

    static Lines EventLines() {
        return LinesOf(sim::ReadFile(Path(L"UserEvents.log")).value_or(""));
    }
    static uint64_t LoginLineBytes() {
        return std::string("2026-12-12 08:30:00\tLogin\tDESK-042\tjdoe\r\n").size();
    }
    static Names FolderNames() {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(sim::HostPath(kFolder))) {
            names.push_back(entry.path().filename().wstring());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace idlewick

#include "program_ending.h"

#include <algorithm>
#include <optional>

#include "config/user_folders.h"
#include "core/session_log.h"
#include "core/text_case.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/process.h"

namespace idlewick {

namespace {

constexpr uint32_t kSysCommand = 0x112;  // WM_SYSCOMMAND
constexpr uintptr_t kScClose = 0xF060;   // SC_CLOSE
constexpr uint32_t kClose = 0x10;        // WM_CLOSE
constexpr uint32_t kAbortIfHung = 0x2;   // SMTO_ABORTIFHUNG
constexpr uint32_t kSendTimeoutMs = 100;
constexpr uint32_t kRepeatPauseMs = 20;
constexpr uint32_t kForcePauseMs = 200;

// The programs that write the caches of the cleanup's targets, in lower case.
constexpr std::wstring_view kBrowserPrograms[] = {
    L"chrome.exe", L"msedge.exe",   L"microsoftedge.exe", L"microsoftedgecp.exe", L"firefox.exe",
    L"opera.exe",  L"iexplore.exe", L"steam.exe",         L"steamwebhelper.exe",
};

}  // namespace

std::vector<std::wstring> ProgramListFields(std::wstring_view programs) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = programs.find(L';', start);
        const std::wstring_view field = programs.substr(start, end - start);
        if (!field.empty()) fields.emplace_back(field);
        if (end == std::wstring_view::npos) return fields;
        start = end + 1;
    }
}

bool IsPlainProgramName(std::wstring_view field) {
    return !field.empty() && field.find(L'"') == std::wstring_view::npos && field.front() != L'/' &&
           field.front() != L'-';
}

void KillProgramList(std::wstring_view programs) {
    // taskkill.exe of the system folder only: a bare name would be looked for in the program's
    // folder and the current folder first.
    const std::wstring taskkill = SystemProgramPath(L"taskkill.exe");
    if (taskkill.empty()) return;
    // taskkill ends every process of the name that the user's token may end: on a terminal
    // server where users are administrators, that is everyone's. Without the session's number
    // nothing is ended.
    const std::optional<uint32_t> session = platform::OwnSessionId();
    if (!session) {
        LogLine(L"IdleEndPrograms: no program ended, the session's number is unknown",
                agent_event::SessionNumberUnknown);
        return;
    }
    const std::wstring onlyHere = L" /fi \"SESSION eq " + std::to_wstring(*session) + L"\"";
    for (const std::wstring& program : ProgramListFields(programs)) {
        if (!IsPlainProgramName(program)) {
            LogLine(L"IdleEndPrograms: \"" + program +
                        L"\" not ended, a program name may not hold a quote or begin with / or -",
                    agent_event::ProgramNameRefused);
            continue;
        }
        const std::wstring name = L" /im \"" + program + L"\"";
        platform::StartHiddenProcess(taskkill, onlyHere + name);
        platform::SleepMs(kForcePauseMs);
        platform::StartHiddenProcess(taskkill, L" /f" + onlyHere + name);
    }
}

bool IsExcludedWindowTitle(std::wstring_view title) {
    const std::wstring lower = AsciiLower(title);
    return lower.empty() || lower == L"program manager" || lower == L"start" ||
           lower == L"windows shell experience host";
}

bool IsBrowserProgram(std::wstring_view imagePath) {
    const size_t slash = imagePath.find_last_of(L"\\/");
    const std::wstring name =
        AsciiLower(slash == std::wstring_view::npos ? imagePath : imagePath.substr(slash + 1));
    for (const std::wstring_view browser : kBrowserPrograms) {
        if (name == browser) return true;
    }
    return false;
}

std::vector<uint32_t> CloseTopLevelWindows() {
    std::vector<uint32_t> browsers;
    for (const platform::WindowHandle window : platform::TopLevelWindows()) {
        if (!platform::IsWindowShown(window)) continue;
        if (IsExcludedWindowTitle(platform::WindowTitle(window))) continue;
        // The agent's own windows answer on its main thread, and are never closed.
        if (platform::IsOwnWindow(window)) continue;
        // Known before the request: once the browser has ended, its identifier may be another
        // program's.
        const uint32_t process = platform::WindowProcessId(window);
        if (process != 0 &&
            std::find(browsers.begin(), browsers.end(), process) == browsers.end() &&
            IsBrowserProgram(platform::ProcessImagePath(process))) {
            browsers.push_back(process);
        }
        platform::SendWindowMessage(window, kSysCommand, kScClose, 0, kAbortIfHung, kSendTimeoutMs);
        if (!platform::IsWindowShown(window)) continue;
        // Still there: ask twice more, by the queue, and go on without waiting.
        platform::SleepMs(kRepeatPauseMs);
        platform::PostWindowMessage(window, kSysCommand, kScClose, 0);
        platform::PostWindowMessage(window, kClose, 0, 0);
    }
    return browsers;
}

}  // namespace idlewick

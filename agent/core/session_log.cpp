#include "session_log.h"

#include <cstdio>
#include <mutex>

#include "config/user_folders.h"
#include "core/log_window.h"
#include "core/utf8.h"
#include "platform/files.h"
#include "platform/identity.h"
#include "platform/process.h"

namespace idlewick {

namespace {

constexpr std::wstring_view kFolderName = L"\\Idlewick2";

// The file is opened without sharing, so lines from several threads must not overlap, and
// rotation must happen once.
std::mutex logLock;

}  // namespace

std::wstring FormatTimeStamp(const platform::LocalTime& t) {
    wchar_t stamp[32];
    std::swprintf(stamp, std::size(stamp), L"%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second);
    return stamp;
}

std::wstring FormatLogLine(const platform::LocalTime& t, std::wstring_view text) {
    std::wstring line = FormatTimeStamp(t);
    line += L' ';
    line += text;
    return line;
}

std::wstring SessionLogFolder() {
    std::wstring base = SpecialFolderPath(kCsidlLocalAppData);
    if (base.empty()) {
        // Never a drive root or the current directory: without the application-data folder
        // the log goes below the user's temporary folder.
        base = platform::TempFolder();
        while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
        if (base.empty()) return {};
    }
    return base + std::wstring(kFolderName);
}

void LogLine(std::wstring_view text) {
    const std::wstring line = FormatLogLine(platform::LocalTimeNow(), text);
    std::string bytes = Utf8FromWide(line);
    bytes += "\r\n";

    std::lock_guard<std::mutex> guard(logLock);
    const std::wstring folder = SessionLogFolder();
    if (!folder.empty()) {
        if (!platform::PathExists(folder)) platform::MakeFolder(folder);
        const std::wstring current = folder + L"\\Session.log";
        const auto size = platform::FileSize(current);
        if (size && *size > kSessionLogRotationBytes) {
            const std::wstring previous = folder + L"\\Session~.log";
            platform::RemoveFile(previous);
            platform::RenameFile(current, previous);
        }
        platform::AppendToFile(current, bytes);
    }
    MirrorToLogWindow(line);
}

void LogLine(std::wstring_view text, AgentEvent event) {
    LogLine(text);
    ReportAgentEvent(event, text);
}

std::wstring ErrorText(uint32_t code) {
    std::wstring text = platform::SystemErrorMessage(code);
    // The system ends its messages with a line break.
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    return text;
}

}  // namespace idlewick

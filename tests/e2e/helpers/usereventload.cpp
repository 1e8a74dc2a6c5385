// One of many writers that append to one UserEvents.log at once, as the agents of a lab do at
// 8:00: usereventload FOLDER WRITER LINES MODE
//
// Every even line is a "Login" line, opened with full sharing; every odd one an end-of-session
// line, opened shared for reading only, as the agent writes them. Before its first line the
// writer rotates a log grown past the agent's limit, as an agent does at a login. MODE
// "backoff" writes each line and rotates as the agent does (retries with random pauses for
// about two seconds, writers that share the file taking turns; the size read and the rename
// made through one unshared handle); MODE "once" as the agent used to: a plain append with the
// same sharing, one attempt for a login line and three, 9 to 19 ms apart, for an end line, and
// a rotation that reads the size, deletes the older generation and renames the log by name.
//
// The writer first creates FOLDER\ready-WRITER, then waits for FOLDER\go, so that all writers
// start together. It prints the number of lines it gave up and exits 0.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "core/random_numbers.h"
#include "core/utf8.h"
#include "platform/files.h"
#include "platform/shared_folder.h"
#include "sessions/shared_append.h"
#include "sessions/user_event_log.h"

namespace {

using idlewick::platform::AppendToFile;
using idlewick::platform::FileSharing;

bool PlainAppend(const std::wstring& path, const std::string& line, DWORD share) {
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, share, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == line.size();
}

bool AppendOnceOrThrice(const std::wstring& path, const std::string& line, bool login) {
    if (login)
        return PlainAppend(path, line, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (PlainAppend(path, line, FILE_SHARE_READ)) return true;
        if (attempt < 2) Sleep(static_cast<DWORD>(9 + idlewick::RandomBelow(11)));
    }
    return false;
}

void RotateAsBefore(const std::wstring& log, const std::wstring& previous) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(log.c_str(), GetFileExInfoStandard, &data)) return;
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size <= idlewick::kUserEventRotationBytes) return;
    DeleteFileW(previous.c_str());
    MoveFileW(log.c_str(), previous.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fputs("usage: usereventload FOLDER WRITER LINES backoff|once\n", stderr);
        return 2;
    }
    const std::wstring folder = argv[1];
    const std::wstring writer = argv[2];
    const int lines = _wtoi(argv[3]);
    const bool backOff = std::wcscmp(argv[4], L"backoff") == 0;
    const std::wstring log = folder + L"\\UserEvents.log";

    AppendToFile(folder + L"\\ready-" + writer, "");
    const std::wstring go = folder + L"\\go";
    while (GetFileAttributesW(go.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(1);

    const std::wstring previous = folder + L"\\UserEvents~.log";
    if (backOff) {
        idlewick::platform::RotateLargeFile(log, previous, idlewick::kUserEventRotationBytes);
    } else {
        RotateAsBefore(log, previous);
    }
    int givenUp = 0;
    for (int i = 0; i < lines; ++i) {
        const bool login = i % 2 == 0;
        const std::string line =
            "2026-12-13 08:00:00\t" + std::string(login ? "Login" : "Logoff (User)") + "\tLOAD" +
            idlewick::Utf8FromWide(writer) + "\tline" + std::to_string(i) + "\r\n";
        const bool written = backOff ? idlewick::AppendWithBackOff(
                                           log, line, login ? FileSharing::All : FileSharing::Read)
                                     : AppendOnceOrThrice(log, line, login);
        if (!written) ++givenUp;
    }
    std::printf("%d\n", givenUp);
    return 0;
}

#include "watchdog_task.h"

#include "config/user_folders.h"
#include "platform/identity.h"
#include "platform/process.h"

namespace idlewick {

namespace {

// Long enough for a busy logon; a hung schtasks.exe delays the start-up no longer than this.
constexpr uint32_t kDeleteWaitMs = 10000;

std::wstring TaskName(std::wstring_view userName) {
    std::wstring name = L"\"Idlewick-";
    name += userName;
    name += L'"';
    return name;
}

}  // namespace

std::wstring DeleteTaskParameters(std::wstring_view userName) {
    return L"/delete /tn " + TaskName(userName) + L" /f";
}

std::wstring CreateTaskParameters(std::wstring_view userName, std::wstring_view programPath) {
    // The task's command is a command line of its own: unquoted, a path with a blank would
    // start its first word ("C:\Program"). The inner quotes are escaped for the /tr value.
    const bool quoteInside = programPath.find(L' ') != std::wstring_view::npos;
    std::wstring parameters = L"/create /tn " + TaskName(userName) + L" /tr \"";
    if (quoteInside) parameters += L"\\\"";
    parameters += programPath;
    if (quoteInside) parameters += L"\\\"";
    parameters += L"\" /sc MINUTE /mo 5 /f";
    return parameters;
}

void RefreshWatchdogTask() {
    // Only the system folder's schtasks.exe: a bare name would be looked for in the program's
    // folder and the current folder first.
    const std::wstring schtasks = SystemProgramPath(L"schtasks.exe");
    if (schtasks.empty()) return;
    const std::wstring user = platform::CurrentUserName();
    // The delete must be done before the create starts, or it could remove the new task.
    platform::StartHiddenProcess(schtasks, DeleteTaskParameters(user), kDeleteWaitMs);
    platform::StartHiddenProcess(schtasks, CreateTaskParameters(user, platform::OwnProgramPath()));
}

}  // namespace idlewick

#include "watchdog_task.h"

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
    std::wstring parameters = L"/create /tn " + TaskName(userName) + L" /tr \"";
    parameters += programPath;
    parameters += L"\" /sc MINUTE /mo 5 /f";
    return parameters;
}

void RefreshWatchdogTask() {
    const std::wstring user = platform::CurrentUserName();
    // The delete must be done before the create starts, or it could remove the new task.
    platform::StartHiddenProcess(L"schtasks.exe", DeleteTaskParameters(user), kDeleteWaitMs);
    platform::StartHiddenProcess(L"schtasks.exe",
                                 CreateTaskParameters(user, platform::OwnProgramPath()));
}

}  // namespace idlewick

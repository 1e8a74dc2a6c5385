#include "watchdog_task.h"

#include "platform/identity.h"
#include "platform/process.h"

namespace idlewick {

namespace {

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
    platform::StartHiddenProcess(L"schtasks.exe", DeleteTaskParameters(user));
    platform::StartHiddenProcess(L"schtasks.exe",
                                 CreateTaskParameters(user, platform::OwnProgramPath()));
}

}  // namespace idlewick

// The per-user scheduled task that starts the agent again every five minutes if it has ended.
#pragma once

#include <string>
#include <string_view>

namespace idlewick {

std::wstring DeleteTaskParameters(std::wstring_view userName);
std::wstring CreateTaskParameters(std::wstring_view userName, std::wstring_view programPath);

// Deletes and creates the task with two hidden starts of the system folder's schtasks.exe (none
// when that folder is unknown); the create starts once the delete has ended (or after a
// bounded wait) and is not waited for. The outcome is ignored.
void RefreshWatchdogTask();

}  // namespace idlewick

// The shared log of logins and session ends of all users, UserEvents.log.
#pragma once

#include <string_view>

namespace idlewick {

void RecordUserEvent(std::wstring_view eventText);

}  // namespace idlewick

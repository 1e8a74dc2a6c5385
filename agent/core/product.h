// How the agent names itself to the user.
#pragma once

namespace idlewick {

constexpr const wchar_t* kAboutTitle = L"Idlewick 2 - idle session agent for Windows";
constexpr const wchar_t* kAboutCredit = L"Made by the Idlewick team for Windows administrators.";

}  // namespace idlewick

#include <windows.h>

#include <string>

#include "core/agent_lifecycle.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return idlewick::RunAgent(); }

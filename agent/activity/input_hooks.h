// The low-level keyboard and mouse hook procedures: which input counts as activity.
#pragma once

#include <cstdint>

#include "platform/input_hooks.h"

namespace idlewick {

void KeyboardHookProcedure(int code, uint32_t message, const platform::KeyboardEvent& event);
void MouseHookProcedure(int code, uint32_t message, const platform::MouseEvent& event);

}  // namespace idlewick

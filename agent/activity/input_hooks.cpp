#include "input_hooks.h"

namespace idlewick {

void KeyboardHookProcedure(int, uint32_t, const platform::KeyboardEvent&) {}

void MouseHookProcedure(int, uint32_t, const platform::MouseEvent&) {}

}  // namespace idlewick

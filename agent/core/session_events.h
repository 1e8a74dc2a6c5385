// The window procedure of the event window: session changes, the end of the session and
// power events, and the shutdown-block reason that holds the end back.
#pragma once

#include <string_view>

#include "platform/event_window.h"

namespace idlewick {

platform::MessageReply HandleEventWindowMessage(const platform::WindowMessage& message);

void BlockShutdown(std::wstring_view reason);
void UnblockShutdown();

}  // namespace idlewick

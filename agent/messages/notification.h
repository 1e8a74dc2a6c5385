// The administrator's notification message.
#pragma once

namespace idlewick {

// Shows the message when it is configured and its file is new or has changed.
void CheckNotificationFile();

}  // namespace idlewick

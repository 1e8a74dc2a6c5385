#include "session_events.h"

namespace idlewick {

platform::MessageReply HandleEventWindowMessage(const platform::WindowMessage&) { return {}; }

void BlockShutdown(std::wstring_view reason) { platform::SetShutdownBlockReason(reason); }

void UnblockShutdown() { platform::ClearShutdownBlockReason(); }

}  // namespace idlewick

#include "user_event_log.h"

namespace idlewick {

// The shared event log comes with the session registry; until then no event is recorded.
void RecordUserEvent(std::wstring_view) {}

}  // namespace idlewick

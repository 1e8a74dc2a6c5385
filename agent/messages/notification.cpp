#include "notification.h"

namespace idlewick {

void CheckNotificationFile() {}

}  // namespace idlewick

#include "profile_cleanup.h"

namespace idlewick {

void CleanProfile(int) {}

}  // namespace idlewick

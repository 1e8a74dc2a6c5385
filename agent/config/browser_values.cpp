#include "browser_values.h"

namespace idlewick {

void WriteBrowserValues() {}

}  // namespace idlewick

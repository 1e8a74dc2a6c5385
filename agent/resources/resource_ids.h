// Ids of the data embedded in the program. Plain #defines: the resource script includes this
// file through the resource compiler's preprocessor, which knows no C++.
#pragma once

// The idle warning's icon: a 48 x 48 PNG, 8-bit grey with alpha.
#define IDLEWICK_WARNING_ICON 101
// The session-limit dialog's icon: two people, 48 x 48, the same format.
#define IDLEWICK_SESSIONS_ICON 102

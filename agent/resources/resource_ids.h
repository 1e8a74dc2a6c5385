// Ids of the data embedded in the program. Plain #defines: the resource script includes this
// file through the resource compiler's preprocessor, which knows no C++.
#pragma once

// The idle warning's icon: a 48 x 48 PNG, 8-bit grey with alpha.
#define IDLEWICK_WARNING_ICON 101
// The session-limit dialog's icon: two people, 48 x 48, the same format.
#define IDLEWICK_SESSIONS_ICON 102
// The rest-break suggestion's nine pictures, one chosen at random for each suggestion: 48 x 48,
// the same format.
#define IDLEWICK_BREAK_CUP 111
#define IDLEWICK_BREAK_WINDOW 112
#define IDLEWICK_BREAK_STRETCH 113
#define IDLEWICK_BREAK_EYE 114
#define IDLEWICK_BREAK_LEAF 115
#define IDLEWICK_BREAK_HOURGLASS 116
#define IDLEWICK_BREAK_WALK 117
#define IDLEWICK_BREAK_SUN 118
#define IDLEWICK_BREAK_GLASS 119

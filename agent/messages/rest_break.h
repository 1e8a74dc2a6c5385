// The rest-break reminder: after WorkingPeriod of work without a pause longer than BreakPeriod,
// a window suggests a break, with a picture and a bar that fills over the break's length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "resources/resource_ids.h"

namespace idlewick {

// Millisecond-clock value at which the current working period began. Main thread only.
extern int64_t WorkingPeriodStart;

struct RestBreakState {
    platform::WindowHandle window = 0;  // created at the first suggestion, then kept
    int64_t shownAt = 0;                // the millisecond clock at the show; 0: not shown
    int picture = 0;                    // the embedded picture shown; 0 before the first show
};
// Main thread only.
extern RestBreakState RestBreakWindow;

// The suggestion's window class, for those who look for it.
inline constexpr wchar_t kRestBreakClass[] = L"IdlewickRestBreak";

// The pictures a suggestion chooses from, each equally likely.
inline constexpr int kRestBreakPictures[] = {
    IDLEWICK_BREAK_CUP,  IDLEWICK_BREAK_WINDOW, IDLEWICK_BREAK_STRETCH,
    IDLEWICK_BREAK_EYE,  IDLEWICK_BREAK_LEAF,   IDLEWICK_BREAK_HOURGLASS,
    IDLEWICK_BREAK_WALK, IDLEWICK_BREAK_SUN,    IDLEWICK_BREAK_GLASS,
};

void StartWorkingPeriod();
// Once a scheduler pass, with the idle time it computed: a pause longer than BreakPeriod
// starts the working period afresh; a working period longer than WorkingPeriod brings a
// suggestion.
void CheckRestBreak(int64_t idleMilliseconds);
// Starts a new working period and shows the suggestion, unless it is shown already.
void ShowRestBreak();
// Starts a new working period and hides the suggestion if it is shown.
void CloseRestBreak();

// The message with "{workingperiod}" and "{restbreaklength}" (in any letter case) replaced by
// the two periods in whole minutes.
std::wstring RestBreakText(std::wstring_view message, int64_t workingPeriodMs,
                           int64_t breakPeriodMs);

}  // namespace idlewick

#include "rest_break.h"

#include <algorithm>
#include <iterator>

#include "config/settings.h"
#include "core/millisecond_clock.h"
#include "core/random_numbers.h"
#include "core/session_log.h"
#include "core/text_case.h"
#include "ui/countdown_window.h"
#include "ui/picture.h"

namespace idlewick {

int64_t WorkingPeriodStart = 0;
RestBreakState RestBreakWindow;

namespace {

constexpr int64_t kMinuteMs = 60000;

RestBreakState& w = RestBreakWindow;

void OnResize(int clientWidth, int clientHeight) {
    PlaceCountdownControls(w.window, CountdownLayoutFor(clientWidth, clientHeight));
}

void CountdownStep() {
    if (w.shownAt == 0) return;
    const int64_t p = CountdownProgress(MillisecondClock() - w.shownAt, Settings.BreakPeriod);
    platform::SetControlProgress(w.window, kCountdownBar, static_cast<int>(p));
    if (p > kCountdownRange) CloseRestBreak();
}

}  // namespace

void StartWorkingPeriod() { WorkingPeriodStart = MillisecondClock(); }

void CheckRestBreak(int64_t idleMilliseconds) {
    if (idleMilliseconds > Settings.BreakPeriod) {
        // A pause long enough to count as a break; while it lasts, the period keeps restarting.
        StartWorkingPeriod();
    } else if (MillisecondClock() - WorkingPeriodStart > Settings.WorkingPeriod) {
        LogLine(L"Break Suggestion");
        ShowRestBreak();
    }
}

void ShowRestBreak() {
    // Even while the suggestion is up: the next one is a whole working period away.
    StartWorkingPeriod();
    if (w.shownAt != 0) return;
    if (w.window == 0) {
        // The window's own place: centred on the primary monitor when created, then wherever
        // the user drags it.
        w.window = platform::CreateMessageWindow(CountdownWindowDesign(
            kRestBreakClass, L"Time for a Break?", true, L"BreakMessage",
            {.resized = OnResize, .timer = CountdownStep, .closeRequested = CloseRestBreak}));
        if (w.window == 0) return;
    }
    w.picture = kRestBreakPictures[RandomBelow(static_cast<int>(std::size(kRestBreakPictures)))];
    PutEmbeddedPicture(w.window, kCountdownPicture, w.picture, kCountdownPictureSize);
    platform::SetControlText(
        w.window, kCountdownText,
        RestBreakText(Settings.RestBreakMessage, Settings.WorkingPeriod, Settings.BreakPeriod));
    platform::SetControlProgress(w.window, kCountdownBar, 0);
    platform::ShowMessageWindow(w.window);
    // The clock may read 0 in its first millisecond, which would mean "not shown".
    w.shownAt = std::max<int64_t>(MillisecondClock(), 1);
    platform::StartWindowTimer(w.window, kCountdownStepMs);
}

void CloseRestBreak() {
    // The next working period counts from the end of the break.
    StartWorkingPeriod();
    if (w.shownAt == 0) return;
    platform::StopWindowTimer(w.window);
    platform::HideMessageWindow(w.window);
    w.shownAt = 0;
}

std::wstring RestBreakText(std::wstring_view message, int64_t workingPeriodMs,
                           int64_t breakPeriodMs) {
    const std::wstring text = ReplaceIgnoringCase(message, L"{workingperiod}",
                                                  std::to_wstring(workingPeriodMs / kMinuteMs));
    return ReplaceIgnoringCase(text, L"{restbreaklength}",
                               std::to_wstring(breakPeriodMs / kMinuteMs));
}

}  // namespace idlewick

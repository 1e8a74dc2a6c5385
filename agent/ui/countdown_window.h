// The window shape that the idle warning and the rest-break suggestion share: a white panel
// under a thin strip of the window's colour, holding a picture, a text and a progress bar that
// fills over a countdown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/message_window.h"

namespace idlewick {

// Client size and picture size in 96-dpi units.
constexpr int kCountdownClientWidth = 402;
constexpr int kCountdownClientHeight = 180;
constexpr int kCountdownPictureSize = 48;
constexpr int kCountdownRange = 1000;
// How often the bar moves.
constexpr uint32_t kCountdownStepMs = 100;

// The controls' indexes in the window.
enum CountdownControl { kCountdownPanel, kCountdownPicture, kCountdownText, kCountdownBar };

struct CountdownLayout {
    platform::Rect panel;
    platform::Rect picture;  // relative to the panel, like the text and the bar
    platform::Rect text;
    platform::Rect bar;
    friend bool operator==(const CountdownLayout&, const CountdownLayout&) = default;
};

// The layout of a new window, scaled by the display factors.
CountdownLayout InitialCountdownLayout();
// The layout for a client area the system has sized.
CountdownLayout CountdownLayoutFor(int clientWidth, int clientHeight);
void PlaceCountdownControls(platform::WindowHandle window, const CountdownLayout& layout);

// A window of this shape, its text label starting with `text` in the message font.
platform::MessageWindowDesign CountdownWindowDesign(std::wstring windowClass, std::wstring title,
                                                bool closeBox, std::wstring text,
                                                platform::MessageWindowEvents events);

// Creates the window hidden and puts the embedded picture, scaled by the display factors, into
// it; 0 when the window cannot be created. A picture that cannot be read leaves the place empty.
platform::WindowHandle CreateCountdownWindow(const platform::MessageWindowDesign& design,
                                             int pictureResource);

// The bar's position after `elapsedMs` of a countdown: elapsed / countdown × 1000, truncated
// toward zero; 0 for a countdown of 0. Above kCountdownRange once the countdown is over by
// more than a thousandth.
int64_t CountdownProgress(int64_t elapsedMs, int64_t countdownMs);

}  // namespace idlewick

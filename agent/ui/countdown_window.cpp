/*
 * Builds and lays out the countdown window. InitialCountdownLayout gives the scaled rectangles of
 * a new window, and CountdownWindowDesign turns them into four controls, with the panel as parent
 * of the other three. CreateCountdownWindow makes the window and fills its picture. When the
 * client area changes size, CountdownLayoutFor and PlaceCountdownControls refit the panel, text
 * and bar. CountdownProgress maps elapsed time onto the bar's range.
 */
#include "countdown_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/display.h"
#include "ui/picture.h"

namespace idlewick {

CountdownLayout InitialCountdownLayout() {
    return {{0, ScaleY(3), ScaleX(402), ScaleY(174)},
            {ScaleX(15), ScaleY(15), ScaleX(kCountdownPictureSize), ScaleY(kCountdownPictureSize)},
            {ScaleX(72), ScaleY(6), ScaleX(315), ScaleY(126)},
            {ScaleX(15), ScaleY(135), ScaleX(372), ScaleY(24)}};
}

CountdownLayout CountdownLayoutFor(int w, int h) {
    CountdownLayout layout = InitialCountdownLayout();
    // The panel keeps a strip of 3 units above and below it; the picture keeps its initial place
    // and size, while the text and the bar follow the panel.
    layout.panel = {0, ScaleY(3), w, h - ScaleY(6)};
    layout.text = {ScaleX(72), ScaleY(6), layout.panel.width - ScaleX(87),
                   layout.panel.height - ScaleY(48)};
    // The bar stays 39 units above the panel's bottom: 24 high with 15 below it. At the initial
    // panel height of 174 this puts it at 135, as in InitialCountdownLayout.
    layout.bar = {ScaleX(15), layout.panel.height - ScaleY(39), layout.panel.width - ScaleX(30),
                  ScaleY(24)};
    return layout;
}

void PlaceCountdownControls(platform::WindowHandle window, const CountdownLayout& layout) {
    platform::PlaceControl(window, kCountdownPanel, layout.panel);
    platform::PlaceControl(window, kCountdownPicture, layout.picture);
    platform::PlaceControl(window, kCountdownText, layout.text);
    platform::PlaceControl(window, kCountdownBar, layout.bar);
}

platform::MessageWindowDesign CountdownWindowDesign(std::wstring windowClass, std::wstring title,
                                                bool closeBox, std::wstring text,
                                                platform::MessageWindowEvents events) {
    using platform::ControlKind;
    const CountdownLayout layout = InitialCountdownLayout();
    platform::MessageWindowDesign design;
    design.windowClass = std::move(windowClass);
    design.title = std::move(title);
    design.clientWidth = ScaleX(kCountdownClientWidth);
    design.clientHeight = ScaleY(kCountdownClientHeight);
    design.closeBox = closeBox;
    // The panel's parent is -1 and the others name kCountdownPanel, so this list's order must
    // match the CountdownControl indexes that PlaceControl uses.
    design.controls = {
        {ControlKind::Panel, -1, layout.panel, {}, 0, 0},
        {ControlKind::Picture, kCountdownPanel, layout.picture, {}, 0, 0},
        {ControlKind::Label, kCountdownPanel, layout.text, std::move(text), MessageFont.get(), 0},
        {ControlKind::ProgressBar, kCountdownPanel, layout.bar, {}, 0, kCountdownRange},
    };
    design.events = events;
    return design;
}

platform::WindowHandle CreateCountdownWindow(const platform::MessageWindowDesign& design,
                                             int pictureResource) {
    const platform::WindowHandle window = platform::CreateMessageWindow(design);
    if (window == 0) return 0;
    PutEmbeddedPicture(window, kCountdownPicture, pictureResource, kCountdownPictureSize);
    return window;
}

int64_t CountdownProgress(int64_t elapsedMs, int64_t countdownMs) {
    // Guards the division. For example, 2,500 ms of a 10,000 ms countdown gives 250.
    if (countdownMs == 0) return 0;
    const double p = std::trunc(double(elapsedMs) / double(countdownMs) * 1000.0);
    // A countdown of a few milliseconds that stalled for days must not overflow.
    constexpr double kLimit = double(std::numeric_limits<int32_t>::max());
    // A 2 ms countdown stalled for three days gives 259,200,000 / 2 × 1000 = 1.296e11, clamped to
    // 2,147,483,647.
    return static_cast<int64_t>(std::clamp(p, -kLimit, kLimit));
}

}  // namespace idlewick

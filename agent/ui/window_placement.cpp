/*
 * Centres a window in a screen area; a larger window overhangs the area on both sides.
 */
#include "window_placement.h"

namespace idlewick {

WindowPosition CentredIn(const platform::ScreenRect& area, int width, int height) {
    return {area.left + ((area.right - area.left) - width) / 2,
            area.top + ((area.bottom - area.top) - height) / 2};
}

}  // namespace idlewick

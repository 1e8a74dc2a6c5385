// Where the agent puts its windows on the screen.
#pragma once

#include "platform/desktop.h"

namespace idlewick {

struct WindowPosition {
    int x = 0;
    int y = 0;
    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// The top-left corner that centres a window of the size in the area, each half taken by
// integer division toward zero.
WindowPosition CentredIn(const platform::ScreenRect& area, int width, int height);

}  // namespace idlewick

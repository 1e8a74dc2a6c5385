// Display factors and the agent's fonts. Every layout is given in 96-dpi units and scaled
// here, so the rounding rule lives in one place.
#pragma once

#include <cstdint>

#include "platform/display.h"

namespace idlewick {

extern float DisplayScaleX;
extern float DisplayScaleY;
extern int64_t FontFactor;
extern platform::Font MessageFont;
extern platform::Font ControlFont;
extern platform::Font LogStatusFont;

// Nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
int64_t RoundHalfEven(double value);

// Windows newer than Windows 8 (Server 2012 among them) scale fonts by the display factor,
// older ones do not.
int64_t FontFactorFor(float scaleY, platform::WindowsVersion version);

// Cell height in pixels of a font of the given size in points at 96 dpi, rounded up; the
// display scaling of fonts comes from FontFactor alone.
int FontPixelHeight(int64_t points);

int ScaleX(int units);
int ScaleY(int units);

// Makes the process DPI-aware, reads the display factors and creates the fonts.
void PrepareDisplay();
void ReleaseFonts();

}  // namespace idlewick

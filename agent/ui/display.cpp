/*
 * Holds the display factors and fonts that the rest of the interface reads. PrepareDisplay must
 * run before ScaleX, ScaleY or any font is used, since until then both factors are 1. ReleaseFonts
 * clears the default control font before freeing the font it points at.
 */
#include "display.h"

#include <cmath>

namespace idlewick {

float DisplayScaleX = 1.0f;
float DisplayScaleY = 1.0f;
int64_t FontFactor = 1;
platform::Font MessageFont;
platform::Font ControlFont;
platform::Font LogStatusFont;

int64_t RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    auto result = static_cast<int64_t>(floor);
    // A negative half rounds to even as well: -2.5 has floor -3 and fraction 0.5, and -3 is odd,
    // so the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0)) ++result;
    return result;
}

int64_t FontFactorFor(float scaleY, platform::WindowsVersion version) {
    const bool server = version.productType == platform::kProductDomainController ||
                        version.productType == platform::kProductServer;
    // Server 2012 reports 6.2 like Windows 8 but scales its fonts like 8.1.
    const bool newerThanWindows8 = version.major > 6 || (version.major == 6 && version.minor > 2) ||
                                   (version.major == 6 && version.minor == 2 && server);
    // At 144 dpi scaleY is 1.5, which gives 2 on Windows 8.1; 1.25 gives 1.
    return newerThanWindows8 ? RoundHalfEven(scaleY) : 1;
}

// Adding 71 before dividing by 72 rounds up: 12 points give 1152 / 72 = 16 exactly, and 10 points
// give 1031 / 72 = 14.
int FontPixelHeight(int64_t points) { return static_cast<int>((points * 96 + 71) / 72); }

int ScaleX(int units) { return static_cast<int>(RoundHalfEven(double(units) * DisplayScaleX)); }
int ScaleY(int units) { return static_cast<int>(RoundHalfEven(double(units) * DisplayScaleY)); }

void PrepareDisplay() {
    const auto aware = platform::QueryProcessDpiAware();
    // A query with no answer counts as not aware, so the declaration is made.
    if (!aware || !*aware) platform::DeclareProcessDpiAware();

    const platform::PixelsPerInch ppi = platform::ScreenPixelsPerInch();
    DisplayScaleX = static_cast<float>(ppi.x) / 96.0f;
    DisplayScaleY = static_cast<float>(ppi.y) / 96.0f;
    FontFactor = FontFactorFor(DisplayScaleY, platform::RealWindowsVersion());

    MessageFont = platform::Font(platform::CreateTahomaFont(FontPixelHeight(12 * FontFactor)));
    ControlFont = platform::Font(platform::CreateTahomaFont(FontPixelHeight(9 * FontFactor)));
    platform::SetDefaultControlFont(ControlFont.get());
    // Not multiplied by FontFactor, so this font is 16 pixels on every display.
    LogStatusFont = platform::Font(platform::CreateTahomaFont(FontPixelHeight(12)));
}

void ReleaseFonts() {
    platform::SetDefaultControlFont(0);
    MessageFont.reset();
    ControlFont.reset();
    LogStatusFont.reset();
}

}  // namespace idlewick

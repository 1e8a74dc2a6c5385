/*
 * Plays the display settings from the simulated state: DPI awareness, pixels per inch and the
 * Windows version are read there, and fonts are numbered handles tracked in a live set, so a test
 * can see which were never released.
 */
#include "platform/display.h"
#include "sim_state.h"

namespace idlewick::platform {

std::optional<bool> QueryProcessDpiAware() { return sim::TheState().dpiAware; }

void DeclareProcessDpiAware() {
    sim::Record("DeclareProcessDpiAware");
    sim::TheState().dpiAware = true;
}

PixelsPerInch ScreenPixelsPerInch() { return sim::TheState().pixelsPerInch; }

WindowsVersion RealWindowsVersion() { return sim::TheState().windowsVersion; }

FontHandle CreateTahomaFont(int pixelHeight) {
    sim::Record("CreateTahomaFont", std::to_wstring(pixelHeight));
    sim::State& s = sim::TheState();
    // Handles count up from the state's next number and are never reused.
    const FontHandle font = s.nextFont++;
    s.liveFonts.insert(font);
    return font;
}

void ReleaseFont(FontHandle font) { sim::TheState().liveFonts.erase(font); }

void SetDefaultControlFont(FontHandle font) {
    sim::Record("SetDefaultControlFont", std::to_wstring(font));
}

void ShowMessageBox(std::wstring_view title, std::wstring_view text) {
    sim::Record("ShowMessageBox", std::wstring(title) + L"|" + std::wstring(text));
}

}  // namespace idlewick::platform

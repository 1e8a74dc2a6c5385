/*
 * Display helpers for the platform seam. DPI awareness is queried and declared through user32
 * functions looked up at each call, screen pixels per inch come from a screen device context, and
 * the real Windows version comes from ntdll. Fonts cross the seam as FontHandle values:
 * CreateTahomaFont makes them and ReleaseFont deletes them. SetDefaultControlFont only records one
 * for win32::DefaultControlFont to hand back, so the caller keeps ownership and must not release
 * it while it is in use.
 */
#include <windows.h>

#include <string>

#include "controls_win32.h"
#include "dynamic_function_win32.h"
#include "handles_win32.h"
#include "platform/display.h"

namespace idlewick::win32 {

namespace {
HFONT defaultControlFont = nullptr;
}  // namespace

HFONT DefaultControlFont() { return defaultControlFont; }

}  // namespace idlewick::win32

namespace idlewick::platform {

std::optional<bool> QueryProcessDpiAware() {
    const win32::DynamicFunction<BOOL WINAPI()> isAware(L"user32.dll", "IsProcessDPIAware");
    // Nothing when user32 does not export the function, so callers can tell a missing function
    // from an unaware process.
    if (!isAware) return std::nullopt;
    return isAware() != 0;
}

void DeclareProcessDpiAware() {
    const win32::DynamicFunction<BOOL WINAPI()> setAware(L"user32.dll", "SetProcessDPIAware");
    if (setAware) setAware();
}

PixelsPerInch ScreenPixelsPerInch() {
    const win32::ScreenDc screen;
    if (screen.get() == nullptr) return {};
    return {GetDeviceCaps(screen.get(), LOGPIXELSX), GetDeviceCaps(screen.get(), LOGPIXELSY)};
}

WindowsVersion RealWindowsVersion() {
    // An unmanifested process is told 6.2 from Windows 8 on; RtlGetVersion tells the truth. Given
    // the extended structure (its size says which), it fills in the product type too.
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    const win32::DynamicFunction<LONG WINAPI(OSVERSIONINFOEXW*)> rtlGetVersion(L"ntdll.dll",
                                                                               "RtlGetVersion");
    // RtlGetVersion returns an NTSTATUS, where 0 means success; on any failure the
    // value-initialized version comes back.
    if (rtlGetVersion && rtlGetVersion(&info) == 0) {
        return {info.dwMajorVersion, info.dwMinorVersion, info.wProductType};
    }
    return {};
}

FontHandle CreateTahomaFont(int pixelHeight) {
    // The negative height asks for that many pixels of character height, without internal leading,
    // rather than cell height.
    const HFONT font = CreateFontW(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    return reinterpret_cast<FontHandle>(font);
}

void ReleaseFont(FontHandle font) {
    if (font != 0) DeleteObject(reinterpret_cast<HFONT>(font));
}

void SetDefaultControlFont(FontHandle font) {
    win32::defaultControlFont = reinterpret_cast<HFONT>(font);
}

void ShowMessageBox(std::wstring_view title, std::wstring_view text) {
    MessageBoxW(nullptr, std::wstring(text).c_str(), std::wstring(title).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

}  // namespace idlewick::platform

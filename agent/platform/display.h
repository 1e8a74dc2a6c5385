// Display resolution, the Windows version that decides font scaling, fonts and message boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace idlewick::platform {

// Whether the process is DPI-aware; nothing when the system lacks the question.
std::optional<bool> QueryProcessDpiAware();
// Declares the process DPI-aware; does nothing on systems without the call.
void DeclareProcessDpiAware();

struct PixelsPerInch {
    int x = 96;
    int y = 96;
};
PixelsPerInch ScreenPixelsPerInch();

// The product type of OSVERSIONINFOEXW: servers report the version number of the workstation
// release they come with (Server 2012 is 6.2 like Windows 8).
constexpr uint32_t kProductWorkstation = 1;
constexpr uint32_t kProductDomainController = 2;
constexpr uint32_t kProductServer = 3;

struct WindowsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t productType = kProductWorkstation;
};
// The version the system really is, not the one an unmanifested process is told.
WindowsVersion RealWindowsVersion();

using FontHandle = uintptr_t;  // 0 is no font
// A high-quality Tahoma font of the given cell height in pixels.
FontHandle CreateTahomaFont(int pixelHeight);
void ReleaseFont(FontHandle font);

// Owns one font.
class Font {
public:
    Font() = default;
    explicit Font(FontHandle handle) : handle_(handle) {}
    Font(Font&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
    Font& operator=(Font&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = 0;
        }
        return *this;
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() { reset(); }

    FontHandle get() const { return handle_; }
    void reset() {
        if (handle_ != 0) ReleaseFont(handle_);
        handle_ = 0;
    }

private:
    FontHandle handle_ = 0;
};
// The font that every control the agent creates from now on gets.
void SetDefaultControlFont(FontHandle font);

void ShowMessageBox(std::wstring_view title, std::wstring_view text);

}  // namespace idlewick::platform

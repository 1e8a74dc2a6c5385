#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "controls_win32.h"
#include "handles_win32.h"
#include "platform/log_window.h"

namespace idlewick::platform {

namespace {

constexpr wchar_t kWindowClass[] = L"IdlewickLogWindow";
constexpr wchar_t kPanelClass[] = L"IdlewickLogPanel";
// Carries one heap-allocated line from any thread to the window's own thread.
constexpr UINT kAppendLine = WM_APP + 1;
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_THICKFRAME;  // no close box
constexpr DWORD kWindowExStyle = WS_EX_TOPMOST;

win32::UniqueWindow window;
// The window as other threads see it, to post lines to.
std::atomic<HWND> postTarget{nullptr};
HWND panel = nullptr;
HWND textBox = nullptr;
HWND statusLabel = nullptr;
ResizeHandler resizeHandler = nullptr;

HBRUSH WhiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

void AppendLine(const std::wstring& line) {
    const int length = GetWindowTextLengthW(textBox);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(textBox, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    text += L"\r\n";
    text += line;
    SetWindowTextW(textBox, text.c_str());
    SendMessageW(textBox, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    SendMessageW(textBox, WM_VSCROLL, SB_BOTTOM, 0);  // keep the newest line in view
}

void DiscardQueuedLines(HWND target) {
    MSG message;
    while (PeekMessageW(&message, target, kAppendLine, kAppendLine, PM_REMOVE)) {
        delete reinterpret_cast<std::wstring*>(message.lParam);
    }
}

LRESULT CALLBACK PanelProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, win32::kTextColour);
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(WhiteBrush());
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (win32::IsCloseRequest(message, wParam)) return 0;
    switch (message) {
        case kAppendLine: {
            const std::unique_ptr<std::wstring> line(reinterpret_cast<std::wstring*>(lParam));
            if (textBox != nullptr) AppendLine(*line);
            return 0;
        }
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && resizeHandler != nullptr) {
                resizeHandler(LOWORD(lParam), HIWORD(lParam));
            }
            return 0;
        case WM_CTLCOLORSTATIC: {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, win32::kTextColour);
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_DESTROY: DiscardQueuedLines(hwnd); break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterClasses() {
    win32::RegisterNoCloseClass(
        win32::AgentWindowClass(WindowProcedure, kWindowClass, GetSysColorBrush(COLOR_BTNFACE)));
    const WNDCLASSEXW panelClass =
        win32::AgentWindowClass(PanelProcedure, kPanelClass, WhiteBrush());
    RegisterClassExW(&panelClass);
}

HWND CreateChild(const wchar_t* className, DWORD style, HWND parent, const Rect& r,
                 HINSTANCE instance, HFONT font) {
    const HWND child = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, r.x, r.y,
                                       r.width, r.height, parent, nullptr, instance, nullptr);
    if (child != nullptr && font != nullptr) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return child;
}

void Place(HWND control, const Rect& r) {
    if (control != nullptr) MoveWindow(control, r.x, r.y, r.width, r.height, TRUE);
}

}  // namespace

bool CreateLogWindow(std::wstring_view title, int clientWidth, int clientHeight,
                     const LogWindowLayout& layout, FontHandle statusFont, ResizeHandler onResize) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterClasses();
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
    window.reset(CreateWindowExW(kWindowExStyle, kWindowClass, std::wstring(title).c_str(),
                                 kWindowStyle, 0, 0, frame.right - frame.left,
                                 frame.bottom - frame.top, nullptr, nullptr, instance, nullptr));
    if (!window) return false;
    panel = CreateChild(kPanelClass, 0, window.get(), layout.panel, instance, nullptr);
    textBox = CreateChild(L"EDIT", WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, panel,
                          layout.textBox, instance, win32::DefaultControlFont());
    SendMessageW(textBox, EM_SETLIMITTEXT, 0, 0);  // the log outgrows the default limit
    statusLabel = CreateChild(L"STATIC", SS_LEFT | SS_NOPREFIX, window.get(), layout.statusLabel,
                              instance, reinterpret_cast<HFONT>(statusFont));
    resizeHandler = onResize;
    postTarget = window.get();
    return true;
}

void ShowLogWindow() {
    SetWindowPos(window.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void PlaceLogWindowControls(const LogWindowLayout& layout) {
    Place(panel, layout.panel);
    Place(textBox, layout.textBox);
    Place(statusLabel, layout.statusLabel);
}

void AppendLogWindowLine(std::wstring_view line) {
    auto copy = std::make_unique<std::wstring>(line);
    const HWND target = postTarget;
    if (target != nullptr &&
        PostMessageW(target, kAppendLine, 0, reinterpret_cast<LPARAM>(copy.get()))) {
        copy.release();  // the window procedure owns it now
    }
}

void SetLogWindowStatus(std::wstring_view text) {
    if (statusLabel != nullptr) SetWindowTextW(statusLabel, std::wstring(text).c_str());
}

void DestroyLogWindow() {
    resizeHandler = nullptr;
    postTarget = nullptr;
    window.reset();
    panel = textBox = statusLabel = nullptr;
}

}  // namespace idlewick::platform

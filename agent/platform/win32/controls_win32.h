// What the agent's windows share inside the Win32 backend.
#pragma once

#include <windows.h>

namespace idlewick::win32 {

// The font every control gets when it is created; null before the display is prepared.
HFONT DefaultControlFont();

// The colour of the agent's text on its white panels.
constexpr COLORREF kTextColour = RGB(0, 128, 192);

// A window class of the agent's own: its procedure, name and background, the arrow cursor.
inline WNDCLASSEXW AgentWindowClass(WNDPROC procedure, const wchar_t* name, HBRUSH background) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return windowClass;
}

// The agent's windows are never destroyed while it runs, and those without a close box must
// not be closed by other means either. Their class is registered through this: CS_NOCLOSE
// takes Close from the system menu and keeps Alt+F4 from asking for it.
inline ATOM RegisterNoCloseClass(WNDCLASSEXW windowClass) {
    windowClass.style |= CS_NOCLOSE;
    return RegisterClassExW(&windowClass);
}

// True for a request to close the window: WM_CLOSE (which any program can send) and Close from
// WM_SYSCOMMAND. The procedure of a window without a close box answers it with 0 itself;
// DefWindowProc would destroy the window.
inline bool IsCloseRequest(UINT message, WPARAM wParam) {
    return message == WM_CLOSE || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE);
}

// The message loop's keyboard navigation for the message windows (IsDialogMessage): true when
// the key was one of theirs and is handled; anything else is for TranslateMessage and
// DispatchMessage as usual.
bool HandleDialogKeys(MSG& message);

}  // namespace idlewick::win32

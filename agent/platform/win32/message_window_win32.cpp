#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls_win32.h"
#include "handles_win32.h"
#include "platform/message_window.h"

namespace idlewick::platform {

namespace {

constexpr wchar_t kPanelClass[] = L"IdlewickPanel";
constexpr wchar_t kPictureClass[] = L"IdlewickPicture";
constexpr UINT_PTR kTimerId = 1;
// Control identifiers are the control's index plus this, so that 0 (no identifier) is never one.
constexpr int kFirstControlId = 100;
constexpr DWORD kStyleWithoutCloseBox = WS_POPUP | WS_CAPTION;
constexpr DWORD kStyleWithCloseBox = WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct Picture {
    win32::UniqueBitmap bitmap;
    int width = 0;
    int height = 0;
};

struct MessageWindow {
    win32::UniqueWindow window;
    bool closeBox = false;
    std::vector<HWND> controls;
    std::vector<ControlDesign> designs;  // as created, for a control that must be made anew
    std::vector<std::unique_ptr<Picture>> pictures;  // one per picture control, in its user data
    MessageWindowEvents events;                      // set once the controls exist
    int defaultButton = -1;
    // The button that Enter presses now: the focused one, or the design's default while the
    // focus is elsewhere. Kept here, not read from the buttons' styles: IsDialogMessage takes
    // the default style from every button when Tab moves the focus in a plain window.
    HWND currentDefault = nullptr;
    // The control that had the focus when the window was last deactivated; null: the default
    // button gets it.
    HWND focus = nullptr;
};

std::vector<std::unique_ptr<MessageWindow>> windows;

HWND AsWindow(WindowHandle window) { return reinterpret_cast<HWND>(window); }

MessageWindow* Find(HWND window) {
    for (const auto& w : windows) {
        if (w->window.get() == window) return w.get();
    }
    return nullptr;
}

HWND Control(WindowHandle window, int control) {
    const MessageWindow* w = Find(AsWindow(window));
    if (w == nullptr || control < 0 || control >= static_cast<int>(w->controls.size())) {
        return nullptr;
    }
    return w->controls[static_cast<size_t>(control)];
}

// The button of the design that Enter presses; null when the window has none.
HWND DesignDefaultButton(const MessageWindow& w) {
    const auto index = static_cast<size_t>(w.defaultButton);
    if (w.defaultButton < 0 || index >= w.controls.size() ||
        w.designs[index].kind != ControlKind::Button) {
        return nullptr;
    }
    return w.controls[index];
}

// As a dialog box does: the focused button is the default one while it has the focus, and the
// design's default is again when the focus goes to a control that is no button.
void MakeDefaultButton(MessageWindow& w, HWND button) {
    w.currentDefault = button;
    for (size_t i = 0; i < w.designs.size(); ++i) {
        if (w.designs[i].kind != ControlKind::Button || w.controls[i] == nullptr) continue;
        SendMessageW(w.controls[i], BM_SETSTYLE,
                     w.controls[i] == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// The control that takes the focus when the window is activated: the one that had it last, or
// the default button; null leaves it to the window itself.
HWND FocusOnActivation(const MessageWindow& w) {
    const HWND window = w.window.get();
    if (w.focus != nullptr && IsChild(window, w.focus) && IsWindowVisible(w.focus)) return w.focus;
    return DesignDefaultButton(w);
}

HBRUSH WhiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

LRESULT ColourStatic(WPARAM wParam) {
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, win32::kTextColour);
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(WhiteBrush());
}

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageWindow* w = Find(hwnd);
    if (win32::IsCloseRequest(message, wParam)) {
        if (w != nullptr && w->closeBox && w->events.closeRequested != nullptr) {
            w->events.closeRequested();
        }
        return 0;  // never destroyed: closing only hides, and only through the logic
    }
    switch (message) {
        case WM_ACTIVATE:
            if (w == nullptr) break;
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                w->focus = IsChild(hwnd, focus) ? focus : nullptr;
                return 0;
            }
            if (HIWORD(wParam) == 0) {  // not minimised
                if (const HWND focus = FocusOnActivation(*w)) {
                    SetFocus(focus);
                    return 0;
                }
            }
            break;
        case DM_GETDEFID:
            // Enter, with the focus on something other than a default button.
            if (w != nullptr && w->currentDefault != nullptr) {
                return MAKELRESULT(GetDlgCtrlID(w->currentDefault), DC_HASDEFID);
            }
            return 0;
        case WM_TIMER:
            if (wParam == kTimerId && w != nullptr && w->events.timer != nullptr) {
                w->events.timer();
            }
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && w != nullptr && w->events.resized != nullptr) {
                w->events.resized(LOWORD(lParam), HIWORD(lParam));
            }
            return 0;
        case WM_COMMAND: {
            if (w == nullptr) return 0;
            const int id = LOWORD(wParam);
            if (id == IDCANCEL && lParam == 0) {
                // Esc (IsDialogMessage): the keyboard's close box.
                if (w->closeBox && w->events.closeRequested != nullptr) w->events.closeRequested();
            } else if (HIWORD(wParam) == BN_SETFOCUS) {
                MakeDefaultButton(*w, reinterpret_cast<HWND>(lParam));
            } else if (HIWORD(wParam) == EN_SETFOCUS) {
                MakeDefaultButton(*w, DesignDefaultButton(*w));
            } else if (HIWORD(wParam) == BN_CLICKED && id >= kFirstControlId &&
                       w->events.button != nullptr) {
                // IDOK (Enter in a window without a default button) is no control's.
                w->events.button(id - kFirstControlId);
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC: return ColourStatic(wParam);
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The panel colours its labels and hands its buttons' clicks to the window.
LRESULT CALLBACK PanelProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC: return ColourStatic(wParam);
        case WM_COMMAND: return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Static controls draw 32-bit bitmaps without their alpha on some systems; this one blends the
// premultiplied picture over white itself.
LRESULT CALLBACK PictureProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, WhiteBrush());
    const auto* picture = reinterpret_cast<const Picture*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (picture != nullptr && picture->bitmap) {
        const HDC source = CreateCompatibleDC(dc);
        if (source != nullptr) {
            const HGDIOBJ previous = SelectObject(source, picture->bitmap.get());
            const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            GdiAlphaBlend(dc, 0, 0, picture->width, picture->height, source, 0, 0, picture->width,
                          picture->height, blend);
            SelectObject(source, previous);
            DeleteDC(source);
        }
    }
    EndPaint(hwnd, &paint);
    return 0;
}

void RegisterSharedClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
    const WNDCLASSEXW panelClass =
        win32::AgentWindowClass(PanelProcedure, kPanelClass, WhiteBrush());
    RegisterClassExW(&panelClass);
    const WNDCLASSEXW pictureClass =
        win32::AgentWindowClass(PictureProcedure, kPictureClass, WhiteBrush());
    RegisterClassExW(&pictureClass);
}

bool RegisterWindowClass(const MessageWindowDesign& design) {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), design.windowClass.c_str(), &existing)) {
        return true;
    }
    const WNDCLASSEXW windowClass = win32::AgentWindowClass(
        WindowProcedure, design.windowClass.c_str(), GetSysColorBrush(COLOR_BTNFACE));
    return (design.closeBox ? RegisterClassExW(&windowClass)
                          : win32::RegisterNoCloseClass(windowClass)) != 0;
}

// A read-only edit control stands in for a label that can scroll: it draws its text like a
// static control (word-wrapped, ampersands as they are) and asks its parent for the static
// colours, so it looks like the labels; its margins are taken away to match them. It is a tab
// stop, so that the keyboard can scroll it and a screen reader read it.
constexpr DWORD kScrollableLabelStyle = ES_LEFT | ES_MULTILINE | ES_READONLY | WS_TABSTOP;

// A multi-line edit asks a dialog for every key, which would keep Tab, Enter and Esc from the
// window's navigation; read-only, it needs only the arrows (the page keys reach it anyway).
LRESULT CALLBACK ScrollableLabelProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR) {
    if (message == WM_GETDLGCODE) return DLGC_WANTARROWS;
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, ScrollableLabelProcedure, id);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

HWND CreateControl(const ControlDesign& design, HWND parent, int index, HINSTANCE instance,
                   bool isDefault, DWORD extraStyle = 0) {
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE | extraStyle;
    switch (design.kind) {
        case ControlKind::Panel: className = kPanelClass; break;
        case ControlKind::Picture: className = kPictureClass; break;
        case ControlKind::Label: style |= SS_LEFT | SS_NOPREFIX; break;
        case ControlKind::ProgressBar: className = PROGRESS_CLASSW; break;
        case ControlKind::Button:
            className = L"BUTTON";
            // BS_NOTIFY: the window hears when a button gets the focus, to make it the default.
            style |= (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | BS_NOTIFY;
            break;
        case ControlKind::ScrollableLabel:
            className = L"EDIT";
            style |= kScrollableLabelStyle;
            break;
    }
    const Rect& r = design.rect;
    // Tab and the dialog keys reach the controls inside a panel.
    const DWORD exStyle = design.kind == ControlKind::Panel ? WS_EX_CONTROLPARENT : 0;
    const HWND control = CreateWindowExW(
        exStyle, className, design.text.c_str(), style, r.x, r.y, r.width, r.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)), instance, nullptr);
    if (control == nullptr) return nullptr;
    if (design.kind == ControlKind::ProgressBar) {
        SendMessageW(control, PBM_SETRANGE32, 0, design.range);
    }
    const HFONT font =
        design.font != 0 ? reinterpret_cast<HFONT>(design.font) : win32::DefaultControlFont();
    if (font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (design.kind == ControlKind::ScrollableLabel) {
        SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        SetWindowSubclass(control, ScrollableLabelProcedure, 0, 0);
    }
    return control;
}

std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

WindowHandle CreateMessageWindow(const MessageWindowDesign& design) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterSharedClasses();
    if (!RegisterWindowClass(design)) return 0;
    const DWORD style = (design.closeBox ? kStyleWithCloseBox : kStyleWithoutCloseBox) |
                        (design.resizable ? WS_THICKFRAME : 0);
    RECT frame = {0, 0, design.clientWidth, design.clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    auto w = std::make_unique<MessageWindow>();
    w->window.reset(CreateWindowExW(0, design.windowClass.c_str(), design.title.c_str(), style, x, y,
                                    width, height, nullptr, nullptr, instance, nullptr));
    if (!w->window) return 0;
    w->closeBox = design.closeBox;
    w->defaultButton = design.defaultButton;
    for (size_t i = 0; i < design.controls.size(); ++i) {
        const ControlDesign& control = design.controls[i];
        const HWND parent = control.parent >= 0 && static_cast<size_t>(control.parent) < i
                                ? w->controls[static_cast<size_t>(control.parent)]
                                : w->window.get();
        if (control.kind == ControlKind::ScrollableLabel) {
            // Screen readers name a control without a caption of its own after the static text
            // just before it; this one is never shown.
            CreateWindowExW(0, L"STATIC", design.title.c_str(), WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0,
                            parent, nullptr, instance, nullptr);
        }
        const HWND created = CreateControl(control, parent, static_cast<int>(i), instance,
                                           design.defaultButton == static_cast<int>(i));
        if (control.kind == ControlKind::Picture && created != nullptr) {
            w->pictures.push_back(std::make_unique<Picture>());
            SetWindowLongPtrW(created, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(w->pictures.back().get()));
        }
        w->controls.push_back(created);
        w->designs.push_back(control);
    }
    w->currentDefault = DesignDefaultButton(*w);
    w->events = design.events;
    windows.push_back(std::move(w));
    return reinterpret_cast<WindowHandle>(windows.back()->window.get());
}

void DestroyMessageWindows() {
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        (*w)->events = {};
        // The record stays listed while the system destroys the window and its controls, so the
        // procedures still find it for the messages that come meanwhile.
        (*w)->window.reset();
    }
    windows.clear();
}

void SetControlText(WindowHandle window, int control, std::wstring_view text) {
    const HWND target = Control(window, control);
    if (target != nullptr) SetWindowTextW(target, std::wstring(text).c_str());
}

void SetControlProgress(WindowHandle window, int control, int value) {
    const HWND target = Control(window, control);
    if (target != nullptr) SendMessageW(target, PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

void SetControlPicture(WindowHandle window, int control, int width, int height,
                       std::span<const uint32_t> pixels) {
    const HWND target = Control(window, control);
    auto* picture = target != nullptr
                        ? reinterpret_cast<Picture*>(GetWindowLongPtrW(target, GWLP_USERDATA))
                        : nullptr;
    if (picture == nullptr) return;
    picture->bitmap.reset();
    const size_t count = static_cast<size_t>(std::max(width, 0)) * std::max(height, 0);
    if (count != 0 && pixels.size() == count) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        picture->bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (picture->bitmap) std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t*>(bits));
    }
    picture->width = width;
    picture->height = height;
    InvalidateRect(target, nullptr, TRUE);
}

void PlaceControl(WindowHandle window, int control, const Rect& r) {
    const HWND target = Control(window, control);
    if (target != nullptr) MoveWindow(target, r.x, r.y, r.width, r.height, TRUE);
}

void MoveMessageWindow(WindowHandle window, int x, int y) {
    SetWindowPos(AsWindow(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowMessageWindow(WindowHandle window) {
    const HWND target = AsWindow(window);
    MessageWindow* w = Find(target);
    if (w != nullptr) w->focus = nullptr;  // each showing starts at the default button
    SetWindowPos(target, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(target, SW_SHOWNORMAL);
    // A window shown again while it was active is not activated anew.
    const HWND button = w != nullptr ? DesignDefaultButton(*w) : nullptr;
    if (button != nullptr && GetActiveWindow() == target) SetFocus(button);
}

void HideMessageWindow(WindowHandle window) {
    SetWindowPos(AsWindow(window), HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(AsWindow(window), SW_HIDE);
}

void StartWindowTimer(WindowHandle window, uint32_t periodMs) {
    SetTimer(AsWindow(window), kTimerId, periodMs, nullptr);
}

void StopWindowTimer(WindowHandle window) { KillTimer(AsWindow(window), kTimerId); }

// The edit control sets up its scroll bar from its style when it is created, so a label that
// gains or loses the bar is made anew in the same place, with the same text and font.
void SetControlScrollBar(WindowHandle window, int control, bool shown) {
    MessageWindow* w = Find(AsWindow(window));
    const HWND old = Control(window, control);
    if (w == nullptr || old == nullptr) return;
    const size_t index = static_cast<size_t>(control);
    if (w->designs[index].kind != ControlKind::ScrollableLabel) return;
    if (((GetWindowLongPtrW(old, GWL_STYLE) & WS_VSCROLL) != 0) == shown) return;
    ControlDesign design = w->designs[index];
    RECT r;
    GetWindowRect(old, &r);
    const HWND parent = GetParent(old);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    design.rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    design.text = TextOf(old);
    const HWND created = CreateControl(design, parent, control, GetModuleHandleW(nullptr), false,
                                       shown ? WS_VSCROLL : 0);
    if (created == nullptr) return;
    // In the old one's place in the tab order, right after its name, and with its focus.
    SetWindowPos(created, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const bool focused = GetFocus() == old;
    if (w->focus == old) w->focus = created;
    DestroyWindow(old);
    w->controls[index] = created;
    if (focused) SetFocus(created);
}

std::optional<PixelSize> MeasureWrappedText(WindowHandle window, int control, int width) {
    const HWND target = Control(window, control);
    if (target == nullptr) return std::nullopt;
    const std::wstring text = TextOf(target);
    const HDC dc = GetDC(target);
    if (dc == nullptr) return std::nullopt;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(target, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    RECT r = {0, 0, width, 0};
    // DT_EDITCONTROL wraps as the edit control that shows the text does, breaking words that
    // do not fit on a line.
    const int height =
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_EXPANDTABS);
    if (previous != nullptr) SelectObject(dc, previous);
    ReleaseDC(target, dc);
    if (height == 0 && !text.empty()) return std::nullopt;
    return PixelSize{r.right - r.left, r.bottom - r.top};
}

void SetMessageWindowClientSize(WindowHandle window, int clientWidth, int clientHeight) {
    const PixelSize frame = MessageWindowFrameSize(window);
    SetWindowPos(AsWindow(window), nullptr, 0, 0, clientWidth + frame.width,
                 clientHeight + frame.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

PixelSize MessageWindowFrameSize(WindowHandle window) {
    const HWND target = AsWindow(window);
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(target, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(target, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

ControlMetrics SystemControlMetrics() {
    return {GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE),
            GetSystemMetrics(SM_CXVSCROLL)};
}

}  // namespace idlewick::platform

namespace idlewick::win32 {

bool HandleDialogKeys(MSG& message) {
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    return root != nullptr && platform::Find(root) != nullptr &&
           IsDialogMessageW(root, &message) != 0;
}

}  // namespace idlewick::win32

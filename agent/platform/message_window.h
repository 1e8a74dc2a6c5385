// The agent's small message windows, each described as data: a client area holding white
// panels, pictures, labels, progress bars and buttons. Positions are in pixels; the logic
// computes them. The windows are created hidden and never destroyed while the agent runs,
// only all together at its exit.
//
// Every window works from the keyboard as a dialog box does: when it is activated its default
// button has the focus, Enter presses the default button (or the focused one) and Space the
// focused one, Tab and Shift+Tab move between the buttons and the scrollable text. Esc does
// what the close box does, and nothing in a window without one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop.h"
#include "display.h"
#include "log_window.h"

namespace idlewick::platform {

enum class ControlKind {
    Panel,        // white background; its children's positions are relative to it
    Picture,      // a premultiplied 32-bit picture drawn with its alpha over the white
    Label,        // left-aligned, word-wrapped, ampersands shown as they are
    ProgressBar,  // range 0 to `range`
    Button,
    // A Label that can scroll: read-only text without a border, in the label's colours, with a
    // vertical scroll bar on request (SetControlScrollBar). A tab stop, so that the keyboard
    // scrolls it; screen readers call it by the window's title (its text is its value).
    ScrollableLabel,
};

struct ControlDesign {
    ControlKind kind = ControlKind::Label;
    int parent = -1;  // index of an earlier Panel; -1 for the window's client area
    Rect rect;
    std::wstring text;
    FontHandle font = 0;  // 0: the default control font
    int range = 0;        // ProgressBar only
};

// Called on the main thread, from the window's own messages.
struct MessageWindowEvents {
    void (*resized)(int clientWidth, int clientHeight) = nullptr;
    void (*timer)() = nullptr;  // the window's timer, see StartWindowTimer
    void (*button)(int control) = nullptr;
    // The close box, Alt+F4 or Esc; windows without a close box ignore them all.
    void (*closeRequested)() = nullptr;
};

struct MessageWindowDesign {
    std::wstring windowClass;  // one per kind of window
    std::wstring title;
    int clientWidth = 0;
    int clientHeight = 0;
    // Without it the title bar has no system menu and no buttons, and Alt+F4 and WM_CLOSE are
    // ignored.
    bool closeBox = false;
    // A sizing border; the resized event lays the controls out anew.
    bool resizable = false;
    // The index of the button that Enter presses and that has the focus when the window is
    // activated; -1: none.
    int defaultButton = -1;
    std::vector<ControlDesign> controls;
    MessageWindowEvents events;
};

// Creates the window hidden, with its frame around the client size, centred on the primary
// monitor. 0 on failure.
WindowHandle CreateMessageWindow(const MessageWindowDesign& design);
// At exit, before the program's own state goes: destroys every message window, the last made
// first, each while its record still stands and with its events disconnected, so that nothing
// the system sends while destroying reaches the logic or freed memory. The handles are void
// afterwards.
void DestroyMessageWindows();
void SetControlText(WindowHandle window, int control, std::wstring_view text);
void SetControlProgress(WindowHandle window, int control, int value);
// `pixels` are width × height premultiplied 0xAARRGGBB values, rows top-down; an empty span
// clears the picture.
void SetControlPicture(WindowHandle window, int control, int width, int height,
                       std::span<const uint32_t> pixels);
void PlaceControl(WindowHandle window, int control, const Rect& rect);
void MoveMessageWindow(WindowHandle window, int x, int y);
// Makes the window topmost without moving it, then shows it normally, which activates it; the
// default button gets the focus. Where the system keeps another program in the foreground
// (the user is typing there), the focus goes to the button when the user activates the window.
void ShowMessageWindow(WindowHandle window);
// Clears the topmost setting and hides the window.
void HideMessageWindow(WindowHandle window);
// A repeating timer that calls the window's timer event; starting it again restarts it.
void StartWindowTimer(WindowHandle window, uint32_t periodMs);
void StopWindowTimer(WindowHandle window);

// Shows or hides the vertical scroll bar of a ScrollableLabel.
void SetControlScrollBar(WindowHandle window, int control, bool shown);

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
// The size of the control's text in its own font, word-wrapped at `width` pixels as a
// ScrollableLabel wraps it (ampersands shown as they are, a word too long for a line broken);
// the width is that of the longest line. Nothing when it cannot be measured.
std::optional<PixelSize> MeasureWrappedText(WindowHandle window, int control, int width);

// Gives the window this client size, its top-left corner kept; the resized event follows when
// the size changed.
void SetMessageWindowClientSize(WindowHandle window, int clientWidth, int clientHeight);
// How much wider and taller the window's frame and title bar make it than its client area.
PixelSize MessageWindowFrameSize(WindowHandle window);

// The system's sizes of a sunken edge and of a vertical scroll bar, in pixels.
struct ControlMetrics {
    int edgeWidth = 0;
    int edgeHeight = 0;
    int scrollBarWidth = 0;
};
ControlMetrics SystemControlMetrics();

}  // namespace idlewick::platform

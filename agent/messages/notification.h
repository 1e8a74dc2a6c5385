// The administrator's notification message: the text of a file, shown at start-up and again
// whenever the file has changed, until the user acknowledges it with the window's one button.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/message_window.h"

namespace idlewick {

// How the window is sized around its text at a show.
struct NotificationFit {
    int clientWidth = 0;
    int clientHeight = 0;
    // The label the whole wrapped text needs (text and edges, no scroll bar); a label smaller
    // than this scrolls.
    platform::PixelSize label;
};

struct NotificationState {
    int64_t lastFileTime = 0;  // local seconds of the file's last write when it was last read
    std::wstring text;
    platform::WindowHandle window = 0;  // created at the first show, then kept
    NotificationFit fit;                // of the last show
    platform::PixelSize client;         // the client area as the controls were last laid out
    bool checkInFlight = false;         // a check's file work has not come back yet
};
// Main thread only.
extern NotificationState Notification;

inline constexpr wchar_t kNotificationClass[] = L"IdlewickNotification";
// The controls, by index.
enum NotificationControl { kNotificationPanel, kNotificationText, kNotificationContinue };

// Only this much of the file is read; a longer file's text is cut and marked.
constexpr uint64_t kNotificationFileLimit = 1 << 20;
// Only the text's beginning is shown: the edit control and the text drawing behind it grow
// slow and then fail with more (a window as tall as the screen with nothing in it).
constexpr size_t kNotificationShownLines = 1000;
constexpr size_t kNotificationShownCharacters = 32000;
// The line added after a text that was cut.
inline constexpr wchar_t kNotificationCutMark[] = L"[...]";
// Shown instead of a file that is mostly not text.
inline constexpr wchar_t kNotificationNotText[] =
    L"The message cannot be shown: its file does not hold readable text.";

struct NotificationLayout {
    platform::Rect panel;
    platform::Rect label;  // relative to the panel
    platform::Rect button;
    friend bool operator==(const NotificationLayout&, const NotificationLayout&) = default;
};
// The layout of a new window, each element scaled by the display factors.
NotificationLayout InitialNotificationLayout();
// The layout for a client area of this size.
NotificationLayout NotificationLayoutFor(int clientWidth, int clientHeight);

// The message from the file's bytes: UTF-8, or UTF-16 after its byte-order mark (a UTF-8 one is
// skipped), its lines (ended by CR LF, LF or CR) joined with CR LF and no break after the
// last, made readable (ui/readable_text). `cut`: the bytes are the file's start only; a
// sequence split at the end is dropped. Only the first kNotificationShownLines lines and
// kNotificationShownCharacters characters are kept, and a text that was cut gets the mark as a
// line of its own. A text that is mostly not text gives kNotificationNotText alone.
std::wstring NotificationText(std::string_view bytes, bool cut);

// The wrapped text's size at a wrapping width; nothing when it cannot be measured.
using TextMeasure = std::function<std::optional<platform::PixelSize>(int wrapWidth)>;
// Sizes the window to its text: the label wraps at its width of a new window (never at a width
// it shrank to) and the window takes the label, its margins and room for the button. A window
// that would not fit into `maxClient` (the client area the work area leaves) is kept inside it,
// and its label gets the room for a scroll bar.
NotificationFit FitLabelToText(const TextMeasure& measure, platform::PixelSize maxClient,
                               const platform::ControlMetrics& metrics);

// Centres the window, frame and all, in the primary monitor's work area.
void CentreOnPrimaryScreen(platform::WindowHandle window);

// Shows the message when it is configured and its file is new or has changed since it was
// last read; a file held open by another process is tried again at the next check. The file
// (often on a share) is read on a worker and the message shown when the result comes back to
// the main thread; a check still waiting for the file is not started again.
void CheckNotificationFile();

// What a check read: the file's last write (local seconds) and its message text.
struct NotificationFile {
    int64_t written = 0;
    std::wstring text;
};
// The file's message when it exists, was written after `since` and could be read without
// sharing; nothing otherwise. File work only: any thread.
std::optional<NotificationFile> ReadNotificationFile(const std::wstring& path, int64_t since);
// A check's result, on the main thread: shows the message unless it is no newer than the one
// shown or the settings no longer name that file.
void ApplyNotificationFile(const std::wstring& path, const std::optional<NotificationFile>& file);
// Shows Notification.text, sized and centred; a window already shown is updated in place.
void ShowNotification();

}  // namespace idlewick

#include "notification.h"

#include <algorithm>
#include <climits>

#include "config/settings.h"
#include "core/utf8.h"
#include "core/worker_threads.h"
#include "platform/files.h"
#include "ui/display.h"
#include "ui/readable_text.h"
#include "ui/window_placement.h"

namespace idlewick {

NotificationState Notification;

namespace {

NotificationState& n = Notification;

// The window's design in 96-dpi units.
constexpr int kClientWidth = 492;
constexpr int kClientHeight = 336;
constexpr int kLabelWidth = 461;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;
// The label is this much narrower than the window (its margins in the panel) ...
constexpr int kLabelSideRoom = 31;
// ... and the window this many button heights taller than the label.
constexpr int kButtonHeightsBelow = 3;
// The button with its margins on both sides: a window narrower would cut it off.
constexpr int kMinClientWidth = 124;

// Drops a UTF-8 sequence that the cut at the end split; a whole sequence or stray bytes stay
// (the decoder replaces what is invalid).
std::string_view WithoutSplitSequence(std::string_view bytes) {
    for (size_t back = 1; back <= std::min<size_t>(3, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80) {  // the last lead byte (or a single-byte character)
            const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
        }
    }
    return bytes;
}

// UTF-16 files (Notepad's "Unicode") announce themselves by their byte-order mark; anything
// else is read as UTF-8.
std::wstring DecodeMessageFile(std::string_view bytes, bool cut) {
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (littleEndian || bytes.starts_with("\xFE\xFF")) {
        bytes.remove_prefix(2);
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            const auto first = static_cast<unsigned char>(bytes[2 * i]);
            const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
            units[i] = static_cast<char16_t>(littleEndian ? first | second << 8
                                                          : first << 8 | second);
        }
        return WideFromUtf16(units);
    }
    if (cut) bytes = WithoutSplitSequence(bytes);
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return WideFromUtf8(bytes);
}

void LayOut(int clientWidth, int clientHeight) {
    n.client = {clientWidth, clientHeight};
    const NotificationLayout layout = NotificationLayoutFor(clientWidth, clientHeight);
    platform::PlaceControl(n.window, kNotificationPanel, layout.panel);
    platform::PlaceControl(n.window, kNotificationText, layout.label);
    platform::PlaceControl(n.window, kNotificationContinue, layout.button);
    // A label smaller than its text scrolls: one the work area kept short, or one the user made
    // smaller by sizing the window.
    const bool scrolls =
        layout.label.width < n.fit.label.width || layout.label.height < n.fit.label.height;
    platform::SetControlScrollBar(n.window, kNotificationText, scrolls);
}

void Acknowledge(int control) {
    if (control != kNotificationContinue) return;
    platform::HideMessageWindow(n.window);
}

platform::WindowHandle CreateNotificationWindow() {
    using platform::ControlKind;
    const NotificationLayout layout = InitialNotificationLayout();
    platform::MessageWindowDesign design;
    design.windowClass = kNotificationClass;
    design.title = L"Message";
    design.clientWidth = ScaleX(kClientWidth);
    design.clientHeight = ScaleY(kClientHeight);
    design.resizable = true;
    // The caption is set once, when the window is made.
    const std::wstring caption = Settings.NotificationContinueButtonText.empty()
                                     ? L"Continue"
                                     : Settings.NotificationContinueButtonText;
    design.controls = {
        {ControlKind::Panel, -1, layout.panel, {}, 0, 0},
        {ControlKind::ScrollableLabel, kNotificationPanel, layout.label, L"NotificationMessage",
         MessageFont.get(), 0},
        {ControlKind::Button, -1, layout.button, caption, 0, 0},
    };
    // The one way out, so Enter and Space press it.
    design.defaultButton = kNotificationContinue;
    design.events = {.resized = LayOut, .button = Acknowledge};
    const platform::WindowHandle window = platform::CreateMessageWindow(design);
    if (window != 0) n.client = {design.clientWidth, design.clientHeight};
    return window;
}

// The largest client area whose window stays inside the primary monitor's work area.
platform::PixelSize LargestClient() {
    const std::optional<platform::ScreenRect> area = platform::PrimaryWorkArea();
    if (!area) return {INT_MAX / 4, INT_MAX / 4};  // unknown: sized to the text alone
    const platform::PixelSize frame = platform::MessageWindowFrameSize(n.window);
    return {area->right - area->left - frame.width, area->bottom - area->top - frame.height};
}

}  // namespace

NotificationLayout InitialNotificationLayout() {
    return {{0, ScaleY(3), ScaleX(kClientWidth), ScaleY(293)},
            {ScaleX(15), ScaleY(6), ScaleX(kLabelWidth), ScaleY(278)},
            {ScaleX(380), ScaleY(304), ScaleX(kButtonWidth), ScaleY(kButtonHeight)}};
}

NotificationLayout NotificationLayoutFor(int w, int h) {
    NotificationLayout layout;
    layout.panel = {0, ScaleY(3), w, h - ScaleY(43)};
    layout.label = {ScaleX(15), ScaleY(6), layout.panel.width - ScaleX(kLabelSideRoom),
                    layout.panel.height - ScaleY(15)};
    layout.button = {w - ScaleX(112), h - ScaleY(32), ScaleX(kButtonWidth), ScaleY(kButtonHeight)};
    return layout;
}

std::wstring NotificationText(std::string_view bytes, bool cut) {
    const std::wstring decoded = DecodeMessageFile(bytes, cut);
    std::wstring text;
    text.reserve(std::min(decoded.size(), kNotificationShownCharacters) + 8);
    size_t lines = 1;
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (text.size() >= kNotificationShownCharacters) {
            cut = true;
            break;
        }
        const wchar_t c = decoded[i];
        if (c != L'\r' && c != L'\n') {
            text += c;
            continue;
        }
        if (c == L'\r' && i + 1 < decoded.size() && decoded[i + 1] == L'\n') ++i;
        // A line end followed by nothing ends the last line; it starts no new one.
        if (i + 1 >= decoded.size()) break;
        if (lines == kNotificationShownLines) {
            cut = true;
            break;
        }
        text += L"\r\n";
        ++lines;
    }
    // Cut inside a surrogate pair, the high half stays alone.
    if (cut && !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
        text.pop_back();
    }
    ReadableText readable = MakeReadable(text);
    if (MostlyUnreadable(readable)) return kNotificationNotText;
    if (cut) {
        readable.text += L"\r\n";
        readable.text += kNotificationCutMark;
    }
    return readable.text;
}

NotificationFit FitLabelToText(const TextMeasure& measure, platform::PixelSize maxClient,
                               const platform::ControlMetrics& metrics) {
    const int sideRoom = ScaleX(kLabelSideRoom);
    const int heightBelow = kButtonHeightsBelow * ScaleY(kButtonHeight);
    const int edgesX = 2 * metrics.edgeWidth;
    const int edgesY = 2 * metrics.edgeHeight;
    // A text that cannot be measured is taken for one too tall to show whole.
    const auto measured = [&](int width) {
        return measure(std::max(width, 1)).value_or(platform::PixelSize{width, INT_MAX / 4});
    };
    // Always at the width of a new window's label, so that showing again never narrows it.
    const int wrap = std::min(ScaleX(kLabelWidth) - edgesX, maxClient.width - sideRoom - edgesX);
    platform::PixelSize text = measured(wrap);
    NotificationFit fit;
    fit.label = {text.width + edgesX, text.height + edgesY};
    int labelWidth = fit.label.width;
    if (fit.label.height + heightBelow <= maxClient.height) {
        fit.clientHeight = fit.label.height + heightBelow;
    } else {
        // Too tall for the work area: the window stops at its edge and the label scrolls. The
        // scroll bar takes its width from the text only where the window cannot widen for it.
        const int narrower =
            std::min(wrap, maxClient.width - sideRoom - edgesX - metrics.scrollBarWidth);
        if (narrower != wrap) {
            text = measured(narrower);
            fit.label = {text.width + edgesX, text.height + edgesY};
        }
        labelWidth = fit.label.width + metrics.scrollBarWidth;
        fit.clientHeight = maxClient.height;
    }
    fit.clientWidth =
        std::min(std::max(labelWidth + sideRoom, ScaleX(kMinClientWidth)), maxClient.width);
    return fit;
}

void CentreOnPrimaryScreen(platform::WindowHandle window) {
    const std::optional<platform::ScreenRect> area = platform::PrimaryWorkArea();
    const std::optional<platform::ScreenRect> outer = platform::WindowRect(window);
    if (!area || !outer) return;
    const WindowPosition at =
        CentredIn(*area, outer->right - outer->left, outer->bottom - outer->top);
    platform::MoveMessageWindow(window, at.x, at.y);
}

void CheckNotificationFile() {
    // A check still waiting for a stalled share is not started again: one waiting thread at
    // most, and its result is the next one applied.
    if (n.checkInFlight) return;
    if (Settings.EnableNotificationMessage == 0 || Settings.NotificationMessageFilePath.empty()) {
        return;
    }
    n.checkInFlight = true;
    StartWorker([path = Settings.NotificationMessageFilePath, since = n.lastFileTime] {
        std::optional<NotificationFile> file = ReadNotificationFile(path, since);
        ReplyToMainThread([path, file = std::move(file)] { ApplyNotificationFile(path, file); });
    });
}

std::optional<NotificationFile> ReadNotificationFile(const std::wstring& path, int64_t since) {
    if (!platform::PathExists(path)) return std::nullopt;
    const std::optional<int64_t> written = platform::FileLastWriteLocalSeconds(path);
    if (!written || *written <= since) return std::nullopt;
    // Without sharing: while an editor or a copy holds the file, it is left for the next check.
    const std::optional<platform::FileHead> head =
        platform::ReadFileHeadExclusively(path, kNotificationFileLimit);
    if (!head) return std::nullopt;
    return NotificationFile{*written,
                            NotificationText(head->bytes, head->size > kNotificationFileLimit)};
}

void ApplyNotificationFile(const std::wstring& path, const std::optional<NotificationFile>& file) {
    n.checkInFlight = false;
    if (!file || file->written <= n.lastFileTime) return;
    // Settings reloaded meanwhile that turned the message off or moved it: the file read is no
    // longer the message; the next check reads the one configured now.
    if (Settings.EnableNotificationMessage == 0 || path != Settings.NotificationMessageFilePath) {
        return;
    }
    // A changed file's text replaces the one shown before.
    n.text = file->text;
    n.lastFileTime = file->written;
    ShowNotification();
}

void ShowNotification() {
    if (n.window == 0) {
        n.window = CreateNotificationWindow();
        if (n.window == 0) return;
    }
    platform::SetControlText(n.window, kNotificationText, n.text);
    n.fit = FitLabelToText(
        [](int width) { return platform::MeasureWrappedText(n.window, kNotificationText, width); },
        LargestClient(), platform::SystemControlMetrics());
    platform::SetMessageWindowClientSize(n.window, n.fit.clientWidth, n.fit.clientHeight);
    // The resized event lays the controls out when the size changed; the scroll bar may have to
    // change anyway.
    LayOut(n.client.width, n.client.height);
    CentreOnPrimaryScreen(n.window);
    platform::ShowMessageWindow(n.window);
}

}  // namespace idlewick

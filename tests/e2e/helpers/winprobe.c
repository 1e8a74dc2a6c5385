/* Looks at the running Wine session and its top-level windows, for the end-to-end tests.
 * Wherever a TITLE is asked for, "class:NAME" picks the windows of that class instead.
 *
 *   winprobe window TITLE     one line per top-level window titled exactly TITLE:
 *                             class TAB visible (0 or 1)
 *   winprobe children TITLE   one line per descendant window of the first such window:
 *                             class TAB text (CR, LF, TAB and backslash escaped as \r \n \t \\)
 *   winprobe geometry TITLE   the first such window's client size as "client TAB width TAB
 *                             height", then one line per descendant window: class TAB x TAB y
 *                             TAB width TAB height, relative to its parent's client area
 *   winprobe client TITLE     the first such window's client area in screen coordinates, as
 *                             "client TAB left TAB top TAB right TAB bottom"
 *   winprobe rect TITLE       the first such window's outer rectangle on the screen, as
 *                             "window TAB left TAB top TAB right TAB bottom"
 *   winprobe style TITLE      the first such window's class style, window style and extended
 *                             window style, each as eight hexadecimal digits, separated by TABs
 *   winprobe styles TITLE     one line per descendant window of the first such window: class
 *                             TAB window style as eight hexadecimal digits
 *   winprobe close TITLE      sends WM_CLOSE to each such window
 *   winprobe sysclose TITLE   sends WM_SYSCOMMAND SC_CLOSE (what Alt+F4 and the system menu's
 *                             Close ask for) to each such window
 *   winprobe send TITLE MESSAGE WPARAM LPARAM
 *                             sends the message to the first such window (SendMessageTimeoutW,
 *                             SMTO_ABORTIFHUNG, 10 s) and prints its result as a signed decimal
 *                             number. Numbers are decimal (a minus sign allowed) or "0x"
 *                             hexadecimal; WPARAM and LPARAM are as wide as a pointer, so
 *                             0x80000000 as LPARAM is 2147483648 to a 64-bit window procedure
 *                             and -2147483648 to a 32-bit one. Only messages whose parameters
 *                             are plain numbers make sense: nothing is marshalled.
 *   winprobe foreground       the foreground window as "class TAB title"
 *   winprobe focus            the window that has the keyboard focus in the foreground
 *                             window's thread, as "class TAB text"
 *   winprobe monitor          the primary monitor's rectangle (the whole monitor, not the work
 *                             area) as "monitor TAB left TAB top TAB right TAB bottom"
 *   winprobe desktop          the desktop window's size as "desktop TAB width TAB height".
 *                             Asking for it makes Wine start the session's desktop process
 *                             (explorer.exe /desktop) if it does not run yet.
 *
 * Exit status: 0 when the window (or monitor) was found, and for send the message sent; 1 when
 * none was; 2 for a usage or output error; 3 when a message could not be sent or timed out.
 * Output is UTF-8. */
#include <windows.h>

#include "number_argument.h"

/* Another process's window may hang; the probe must not. */
#define REPLY_TIMEOUT_MS 5000

static HANDLE output;

static BOOL WriteUtf8(const wchar_t *text, int length) {
    if (length == 0) return TRUE;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, NULL, 0, NULL, NULL);
    if (size <= 0) return FALSE;
    char *bytes = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)size);
    if (bytes == NULL) return FALSE;
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, size, NULL, NULL);
    DWORD written = 0;
    const BOOL ok = WriteFile(output, bytes, (DWORD)size, &written, NULL) && written == (DWORD)size;
    HeapFree(GetProcessHeap(), 0, bytes);
    return ok;
}

static BOOL Write(const wchar_t *text) { return WriteUtf8(text, lstrlenW(text)); }

static BOOL WriteEscaped(const wchar_t *text) {
    for (const wchar_t *p = text; *p != L'\0'; ++p) {
        const wchar_t *escape = NULL;
        switch (*p) {
            case L'\r': escape = L"\\r"; break;
            case L'\n': escape = L"\\n"; break;
            case L'\t': escape = L"\\t"; break;
            case L'\\': escape = L"\\\\"; break;
            default: break;
        }
        if (!(escape != NULL ? Write(escape) : WriteUtf8(p, 1))) return FALSE;
    }
    return TRUE;
}

/* The exact title, from the window manager's copy: no message to a window whose owner may
 * be busy. */
static BOOL TitleIs(HWND window, const wchar_t *title) {
    wchar_t buffer[1024];
    const int length = InternalGetWindowText(window, buffer, 1024);
    return length == lstrlenW(title) &&
           CompareStringOrdinal(buffer, length, title, length, FALSE) == CSTR_EQUAL;
}

/* "class:NAME" picks the windows of a class, whatever their title. */
static BOOL Matches(HWND window, const wchar_t *title) {
    if (CompareStringOrdinal(title, 6, L"class:", 6, FALSE) != CSTR_EQUAL) {
        return TitleIs(window, title);
    }
    wchar_t className[256] = L"";
    const int length = GetClassNameW(window, className, 256);
    return length > 0 &&
           CompareStringOrdinal(className, length, title + 6, -1, FALSE) == CSTR_EQUAL;
}

typedef struct {
    const wchar_t *title;
    HWND found[64];
    int count;
} Search;

static BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
    Search *search = (Search *)context;
    if (search->count < 64 && Matches(window, search->title))
        search->found[search->count++] = window;
    return TRUE;
}

static BOOL printFailed;

static BOOL CALLBACK PrintChild(HWND child, LPARAM context) {
    (void)context;
    wchar_t className[256] = L"";
    GetClassNameW(child, className, 256);
    DWORD_PTR length = 0;
    wchar_t *text = NULL;
    if (SendMessageTimeoutW(child, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, REPLY_TIMEOUT_MS,
                            &length)) {
        text =
            HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)length + 1) * sizeof(wchar_t));
        DWORD_PTR copied = 0;
        if (text != NULL && SendMessageTimeoutW(child, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text,
                                                SMTO_ABORTIFHUNG, REPLY_TIMEOUT_MS, &copied)) {
            text[copied <= length ? copied : length] = L'\0';
        } else if (text != NULL) {
            text[0] = L'\0';
        }
    }
    if (!(Write(className) && Write(L"\t") && WriteEscaped(text != NULL ? text : L"") &&
          Write(L"\n"))) {
        printFailed = TRUE;
    }
    if (text != NULL) HeapFree(GetProcessHeap(), 0, text);
    return !printFailed;
}

static BOOL WriteNumbers(const wchar_t *label, const int *values, int count) {
    if (!Write(label)) return FALSE;
    for (int i = 0; i < count; ++i) {
        wchar_t number[16];
        wsprintfW(number, L"\t%d", values[i]);
        if (!Write(number)) return FALSE;
    }
    return Write(L"\n");
}

static BOOL CALLBACK PrintChildGeometry(HWND child, LPARAM context) {
    (void)context;
    wchar_t className[256] = L"";
    GetClassNameW(child, className, 256);
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), (POINT *)&r, 2);
    const int values[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (!WriteNumbers(className, values, 4)) printFailed = TRUE;
    return !printFailed;
}

static BOOL CALLBACK PrintChildStyle(HWND child, LPARAM context) {
    (void)context;
    wchar_t className[256] = L"", line[300];
    GetClassNameW(child, className, 256);
    wsprintfW(line, L"%s\t%08x\n", className, (unsigned)GetWindowLongPtrW(child, GWL_STYLE));
    if (!Write(line)) printFailed = TRUE;
    return !printFailed;
}

/* The decimal text of VALUE, with a minus sign when negative, into a buffer of 24 characters. */
static void FormatSigned(LONGLONG value, wchar_t *text) {
    /* The magnitude as unsigned, so that the smallest 64-bit value converts too. */
    ULONGLONG magnitude = value < 0 ? 0 - (ULONGLONG)value : (ULONGLONG)value;
    wchar_t digits[24];
    int count = 0;
    do {
        digits[count++] = (wchar_t)(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *text++ = L'-';
    while (count > 0) *text++ = digits[--count];
    *text = L'\0';
}

enum { FOUND = 0, NOT_FOUND = 1, USAGE_OR_OUTPUT_ERROR = 2, NOT_SENT = 3 };

/* Another process's window may hang; a message it must act on gets more time than a query. */
#define SEND_TIMEOUT_MS 10000

static Search FindWindows(const wchar_t *title) {
    Search search = {title, {0}, 0};
    EnumWindows(CollectTopLevel, (LPARAM)&search);
    return search;
}

static int Found(const Search *search) { return search->count > 0 ? FOUND : NOT_FOUND; }

static int ListWindows(wchar_t **arguments) {
    const Search search = FindWindows(arguments[0]);
    for (int i = 0; i < search.count; ++i) {
        wchar_t className[256] = L"";
        GetClassNameW(search.found[i], className, 256);
        if (!(Write(className) && Write(IsWindowVisible(search.found[i]) ? L"\t1\n" : L"\t0\n")))
            return USAGE_OR_OUTPUT_ERROR;
    }
    return Found(&search);
}

static int Children(wchar_t **arguments) {
    const Search search = FindWindows(arguments[0]);
    if (search.count > 0) {
        EnumChildWindows(search.found[0], PrintChild, 0);
        if (printFailed) return USAGE_OR_OUTPUT_ERROR;
    }
    return Found(&search);
}

static int Geometry(wchar_t **arguments) {
    const Search search = FindWindows(arguments[0]);
    if (search.count > 0) {
        RECT client;
        GetClientRect(search.found[0], &client);
        const int size[2] = {client.right, client.bottom};
        if (!WriteNumbers(L"client", size, 2)) return USAGE_OR_OUTPUT_ERROR;
        EnumChildWindows(search.found[0], PrintChildGeometry, 0);
        if (printFailed) return USAGE_OR_OUTPUT_ERROR;
    }
    return Found(&search);
}

/* Each corner converted on its own, as a full-screen test of the foreground window does. */
static int ClientOnScreen(wchar_t **arguments) {
    const Search search = FindWindows(arguments[0]);
    if (search.count > 0) {
        RECT client;
        GetClientRect(search.found[0], &client);
        POINT topLeft = {0, 0}, bottomRight = {client.right, client.bottom};
        ClientToScreen(search.found[0], &topLeft);
        ClientToScreen(search.found[0], &bottomRight);
        const int edges[4] = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        if (!WriteNumbers(L"client", edges, 4)) return USAGE_OR_OUTPUT_ERROR;
    }
    return Found(&search);
}

static int OuterRect(wchar_t **arguments) {
    const Search search = FindWindows(arguments[0]);
    RECT r;
    if (search.count > 0 && GetWindowRect(search.found[0], &r)) {
        const int edges[4] = {r.left, r.top, r.right, r.bottom};
        if (!WriteNumbers(L"window", edges, 4)) return USAGE_OR_OUTPUT_ERROR;
        return FOUND;
    }
    return NOT_FOUND;
}

static int Style(wchar_t **arguments) {
    const Search search = FindWindows(arguments[0]);
    if (search.count > 0) {
        wchar_t line[40];
        wsprintfW(line, L"%08x\t%08x\t%08x\n",
                  (unsigned)GetClassLongPtrW(search.found[0], GCL_STYLE),
                  (unsigned)GetWindowLongPtrW(search.found[0], GWL_STYLE),
                  (unsigned)GetWindowLongPtrW(search.found[0], GWL_EXSTYLE));
        if (!Write(line)) return USAGE_OR_OUTPUT_ERROR;
    }
    return Found(&search);
}

static int ChildStyles(wchar_t **arguments) {
    const Search search = FindWindows(arguments[0]);
    if (search.count > 0) {
        EnumChildWindows(search.found[0], PrintChildStyle, 0);
        if (printFailed) return USAGE_OR_OUTPUT_ERROR;
    }
    return Found(&search);
}

/* The close requests are sent, not posted: when the probe returns, each window has handled its
 * request (and a window that gave in to it is destroyed), so a test can look at once. */
static int SendToEach(const wchar_t *title, UINT message, WPARAM wParam) {
    const Search search = FindWindows(title);
    for (int i = 0; i < search.count; ++i) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(search.found[i], message, wParam, 0, SMTO_ABORTIFHUNG, REPLY_TIMEOUT_MS,
                            &ignored);
    }
    return Found(&search);
}

static int Close(wchar_t **arguments) { return SendToEach(arguments[0], WM_CLOSE, 0); }

static int SysClose(wchar_t **arguments) {
    return SendToEach(arguments[0], WM_SYSCOMMAND, SC_CLOSE);
}

static int Send(wchar_t **arguments) {
    const int pointerBits = (int)sizeof(LPARAM) * 8;
    ULONGLONG message, wParam, lParam;
    if (!(ParseNumber(arguments[1], 32, &message) &&
          ParseNumber(arguments[2], pointerBits, &wParam) &&
          ParseNumber(arguments[3], pointerBits, &lParam))) {
        Write(L"winprobe: MESSAGE, WPARAM and LPARAM must be numbers that fit\n");
        return USAGE_OR_OUTPUT_ERROR;
    }
    const Search search = FindWindows(arguments[0]);
    if (search.count == 0) return NOT_FOUND;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(search.found[0], (UINT)message, (WPARAM)wParam, (LPARAM)lParam,
                             SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &result)) {
        return NOT_SENT;
    }
    wchar_t text[32];
    FormatSigned((LONGLONG)(LONG_PTR)result, text);
    return Write(text) && Write(L"\n") ? FOUND : USAGE_OR_OUTPUT_ERROR;
}

static int Foreground(wchar_t **arguments) {
    (void)arguments;
    const HWND window = GetForegroundWindow();
    if (window == NULL) return NOT_FOUND;
    wchar_t className[256] = L"", title[1024] = L"";
    GetClassNameW(window, className, 256);
    InternalGetWindowText(window, title, 1024);
    return Write(className) && Write(L"\t") && WriteEscaped(title) && Write(L"\n")
               ? FOUND
               : USAGE_OR_OUTPUT_ERROR;
}

static int Focus(wchar_t **arguments) {
    (void)arguments;
    const HWND foreground = GetForegroundWindow();
    GUITHREADINFO info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    if (foreground == NULL ||
        !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, NULL), &info) ||
        info.hwndFocus == NULL) {
        return NOT_FOUND;
    }
    wchar_t className[256] = L"", text[1024] = L"";
    GetClassNameW(info.hwndFocus, className, 256);
    InternalGetWindowText(info.hwndFocus, text, 1024);
    return Write(className) && Write(L"\t") && WriteEscaped(text) && Write(L"\n")
               ? FOUND
               : USAGE_OR_OUTPUT_ERROR;
}

static int Monitor(wchar_t **arguments) {
    (void)arguments;
    const POINT origin = {0, 0};
    MONITORINFO info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info))
        return NOT_FOUND;
    const RECT r = info.rcMonitor;
    const int edges[4] = {r.left, r.top, r.right, r.bottom};
    return WriteNumbers(L"monitor", edges, 4) ? FOUND : USAGE_OR_OUTPUT_ERROR;
}

static int Desktop(wchar_t **arguments) {
    (void)arguments;
    const HWND desktop = GetDesktopWindow();
    if (desktop == NULL) return NOT_FOUND;
    RECT r;
    GetClientRect(desktop, &r);
    const int size[2] = {r.right, r.bottom};
    return WriteNumbers(L"desktop", size, 2) ? FOUND : USAGE_OR_OUTPUT_ERROR;
}

static const struct {
    const wchar_t *name;
    int arguments;
    int (*run)(wchar_t **arguments);
} commands[] = {
    {L"window", 1, ListWindows},    {L"children", 1, Children}, {L"geometry", 1, Geometry},
    {L"client", 1, ClientOnScreen}, {L"close", 1, Close},       {L"send", 4, Send},
    {L"style", 1, Style},           {L"sysclose", 1, SysClose}, {L"foreground", 0, Foreground},
    {L"monitor", 0, Monitor},       {L"desktop", 0, Desktop},   {L"rect", 1, OuterRect},
    {L"styles", 1, ChildStyles},    {L"focus", 0, Focus},
};

int wmain(int argc, wchar_t **argv) {
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    for (size_t i = 0; argc >= 2 && i < sizeof commands / sizeof commands[0]; ++i) {
        if (lstrcmpW(argv[1], commands[i].name) == 0) {
            if (argc - 2 == commands[i].arguments) return commands[i].run(argv + 2);
            break;
        }
    }
    Write(
        L"usage: winprobe window|children|geometry|client|style|styles|close|sysclose TITLE\n"
        L"       winprobe send TITLE MESSAGE WPARAM LPARAM\n"
        L"       winprobe foreground|focus|monitor|desktop\n");
    return USAGE_OR_OUTPUT_ERROR;
}

/* Looks at top-level windows of the running Wine session, for the end-to-end tests.
 *
 *   winprobe window TITLE     one line per top-level window titled exactly TITLE:
 *                             class TAB visible (0 or 1)
 *   winprobe children TITLE   one line per descendant window of the first such window:
 *                             class TAB text (CR, LF, TAB and backslash escaped as \r \n \t \\)
 *   winprobe geometry TITLE   the first such window's client size as "client TAB width TAB
 *                             height", then one line per descendant window: class TAB x TAB y
 *                             TAB width TAB height, relative to its parent's client area
 *   winprobe close TITLE      posts WM_CLOSE to each such window
 *   winprobe desktop          the desktop window's size as "desktop TAB width TAB height".
 *                             Asking for it makes Wine start the session's desktop process
 *                             (explorer.exe /desktop) if it does not run yet.
 *
 * Exit status: 0 when a window was found, 1 when none was, 2 for a usage or output error.
 * Output is UTF-8. */
#include <windows.h>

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

typedef struct {
    const wchar_t *title;
    HWND found[64];
    int count;
} Search;

static BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
    Search *search = (Search *)context;
    if (search->count < 64 && TitleIs(window, search->title))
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

static int Desktop(void) {
    const HWND desktop = GetDesktopWindow();
    if (desktop == NULL) return 1;
    RECT r;
    GetClientRect(desktop, &r);
    const int size[2] = {r.right, r.bottom};
    return WriteNumbers(L"desktop", size, 2) ? 0 : 2;
}

int wmain(int argc, wchar_t **argv) {
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc == 2 && lstrcmpW(argv[1], L"desktop") == 0) return Desktop();
    if (argc != 3) {
        Write(L"usage: winprobe window|children|geometry|close TITLE, or winprobe desktop\n");
        return 2;
    }
    const wchar_t *command = argv[1];
    Search search = {argv[2], {0}, 0};
    EnumWindows(CollectTopLevel, (LPARAM)&search);

    if (lstrcmpW(command, L"window") == 0) {
        for (int i = 0; i < search.count; ++i) {
            wchar_t className[256] = L"";
            GetClassNameW(search.found[i], className, 256);
            if (!(Write(className) &&
                  Write(IsWindowVisible(search.found[i]) ? L"\t1\n" : L"\t0\n")))
                return 2;
        }
    } else if (lstrcmpW(command, L"children") == 0) {
        if (search.count > 0) {
            EnumChildWindows(search.found[0], PrintChild, 0);
            if (printFailed) return 2;
        }
    } else if (lstrcmpW(command, L"geometry") == 0) {
        if (search.count > 0) {
            RECT client;
            GetClientRect(search.found[0], &client);
            const int size[2] = {client.right, client.bottom};
            if (!WriteNumbers(L"client", size, 2)) return 2;
            EnumChildWindows(search.found[0], PrintChildGeometry, 0);
            if (printFailed) return 2;
        }
    } else if (lstrcmpW(command, L"close") == 0) {
        for (int i = 0; i < search.count; ++i) PostMessageW(search.found[i], WM_CLOSE, 0, 0);
    } else {
        Write(L"winprobe: unknown command\n");
        return 2;
    }
    return search.count > 0 ? 0 : 1;
}

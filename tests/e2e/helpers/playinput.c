/* Plays keyboard and mouse input into the running Wine session with one SendInput call, for the
 * end-to-end tests. Each argument is one event, played in order:
 *
 *   key:VK:down, key:VK:up        a key pressed or released (virtual key code VK, with its
 *                                 scan code)
 *   move:X:Y                      the mouse moved to the absolute screen position (X, Y) of
 *                                 the virtual desktop
 *   moveby:DX:DY                  the mouse moved by (DX, DY) pixels; moveby:0:0 reports a move
 *                                 without a change of position. Keep steps small: the system's
 *                                 mouse acceleration applies to relative moves.
 *   button:B:down, button:B:up    a mouse button pressed or released; B is left, right, middle,
 *                                 x1 or x2
 *   wheel:N, hwheel:N             the vertical or horizontal wheel turned by N (120 a notch,
 *                                 negative towards the user or to the left)
 *
 * and one modifier, which is no event itself:
 *
 *   extra:V                       the extra information of every event after it (0 until
 *                                 then), as pointer-wide as the field. Touch and pen input
 *                                 carries 0xFF5157xx there.
 *
 * Numbers are decimal (a minus sign allowed) or "0x" hexadecimal. Every event is marked as
 * injected, like any input that a program sends.
 *
 * Wine quirk: an absolute move to the position the cursor already has is dropped whole, the
 * low-level hooks see nothing (Wine's server drops the move part of an absolute event that
 * carries any flag besides MOVE and ABSOLUTE, VIRTUALDESK among them, when the position does
 * not change). A move report without a change of position is moveby:0:0, which Wine delivers.
 *
 * Exit status: 0 when SendInput accepted every event, 1 when it did not (the count and the
 * error are written to stderr), 2 for a usage error. */
#include <windows.h>

#include "number_argument.h"

enum { ACCEPTED = 0, REFUSED = 1, USAGE_ERROR = 2 };

static void WriteError(const wchar_t *text) {
    DWORD written;
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    char bytes[512];
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    if (size > 1) WriteFile(error, bytes, (DWORD)size - 1, &written, NULL);
}

/* The argument's fields, split at the colons in place: at most four. */
static int SplitFields(wchar_t *argument, wchar_t **fields) {
    int count = 0;
    fields[count++] = argument;
    for (wchar_t *p = argument; *p != L'\0'; ++p) {
        if (*p == L':') {
            if (count == 4) return 0;
            *p = L'\0';
            fields[count++] = p + 1;
        }
    }
    return count;
}

static BOOL Is(const wchar_t *field, const wchar_t *word) { return lstrcmpW(field, word) == 0; }

/* Up or down, the one word of an event's state. */
static BOOL ParseState(const wchar_t *field, BOOL *up) {
    *up = Is(field, L"up");
    return *up || Is(field, L"down");
}

static BOOL ParseInt(const wchar_t *field, int *value) {
    ULONGLONG number;
    if (!ParseNumber(field, 32, &number)) return FALSE;
    *value = (int)(LONG)(DWORD)number;
    return TRUE;
}

/* The 0..65535 units of an absolute move for a pixel of a span of the virtual desktop. Wine
 * turns them back into pixels by rounding down (start + (units * size >> 16)), so the smallest
 * units that reach the pixel are taken: rounding up lands on it exactly. */
static LONG AbsoluteUnits(int pixel, int start, int size) {
    const LONGLONG offset = (LONGLONG)pixel - start;
    const LONGLONG units = (offset * 65536 + size - 1) / size;
    return (LONG)(units < 0 ? 0 : units > 65535 ? 65535 : units);
}

static BOOL ParseMove(wchar_t **fields, INPUT *input) {
    int x, y;
    if (!(ParseInt(fields[1], &x) && ParseInt(fields[2], &y))) return FALSE;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0 || x < left || x >= left + width || y < top ||
        y >= top + height) {
        return FALSE;
    }
    input->type = INPUT_MOUSE;
    input->mi.dx = AbsoluteUnits(x, left, width);
    input->mi.dy = AbsoluteUnits(y, top, height);
    input->mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    return TRUE;
}

static BOOL ParseMoveBy(wchar_t **fields, INPUT *input) {
    int dx, dy;
    if (!(ParseInt(fields[1], &dx) && ParseInt(fields[2], &dy))) return FALSE;
    input->type = INPUT_MOUSE;
    input->mi.dx = dx;
    input->mi.dy = dy;
    input->mi.dwFlags = MOUSEEVENTF_MOVE;
    return TRUE;
}

static BOOL ParseButton(wchar_t **fields, INPUT *input) {
    static const struct {
        const wchar_t *name;
        DWORD down, up, data;
    } buttons[] = {
        {L"left", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0},
        {L"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0},
        {L"middle", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 0},
        {L"x1", MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1},
        {L"x2", MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2},
    };
    BOOL up;
    if (!ParseState(fields[2], &up)) return FALSE;
    for (size_t i = 0; i < sizeof buttons / sizeof buttons[0]; ++i) {
        if (Is(fields[1], buttons[i].name)) {
            input->type = INPUT_MOUSE;
            input->mi.dwFlags = up ? buttons[i].up : buttons[i].down;
            input->mi.mouseData = buttons[i].data;
            return TRUE;
        }
    }
    return FALSE;
}

static BOOL ParseKey(wchar_t **fields, INPUT *input) {
    ULONGLONG key;
    BOOL up;
    if (!(ParseNumber(fields[1], 8, &key) && key != 0 && ParseState(fields[2], &up))) return FALSE;
    input->type = INPUT_KEYBOARD;
    input->ki.wVk = (WORD)key;
    input->ki.wScan = (WORD)MapVirtualKeyW((UINT)key, MAPVK_VK_TO_VSC);
    input->ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return TRUE;
}

static BOOL ParseWheel(wchar_t **fields, DWORD flag, INPUT *input) {
    int amount;
    if (!ParseInt(fields[1], &amount)) return FALSE;
    input->type = INPUT_MOUSE;
    input->mi.dwFlags = flag;
    input->mi.mouseData = (DWORD)amount;
    return TRUE;
}

/* One argument: an event into INPUT (TRUE, *isEvent set), or the extra-information modifier. */
static BOOL ParseArgument(wchar_t *argument, ULONG_PTR *extra, INPUT *input, BOOL *isEvent) {
    wchar_t *fields[4];
    const int count = SplitFields(argument, fields);
    ZeroMemory(input, sizeof *input);
    *isEvent = TRUE;
    BOOL ok = FALSE;
    if (count == 3 && Is(fields[0], L"key")) {
        ok = ParseKey(fields, input);
    } else if (count == 3 && Is(fields[0], L"move")) {
        ok = ParseMove(fields, input);
    } else if (count == 3 && Is(fields[0], L"moveby")) {
        ok = ParseMoveBy(fields, input);
    } else if (count == 3 && Is(fields[0], L"button")) {
        ok = ParseButton(fields, input);
    } else if (count == 2 && Is(fields[0], L"wheel")) {
        ok = ParseWheel(fields, MOUSEEVENTF_WHEEL, input);
    } else if (count == 2 && Is(fields[0], L"hwheel")) {
        ok = ParseWheel(fields, MOUSEEVENTF_HWHEEL, input);
    } else if (count == 2 && Is(fields[0], L"extra")) {
        ULONGLONG value;
        *isEvent = FALSE;
        ok = ParseNumber(fields[1], (int)sizeof(ULONG_PTR) * 8, &value);
        if (ok) *extra = (ULONG_PTR)value;
    }
    if (input->type == INPUT_KEYBOARD) {
        input->ki.dwExtraInfo = *extra;
    } else {
        input->mi.dwExtraInfo = *extra;
    }
    return ok;
}

int wmain(int argc, wchar_t **argv) {
    if (argc < 2) {
        WriteError(
            L"usage: playinput EVENT... (key:VK:down|up, move:X:Y, moveby:DX:DY, "
            L"button:left|right|middle|x1|x2:down|up, wheel:N, hwheel:N, extra:V)\n");
        return USAGE_ERROR;
    }
    INPUT *inputs = HeapAlloc(GetProcessHeap(), 0, sizeof(INPUT) * (SIZE_T)argc);
    if (inputs == NULL) return USAGE_ERROR;
    ULONG_PTR extra = 0;
    UINT count = 0;
    for (int i = 1; i < argc; ++i) {
        BOOL isEvent;
        wchar_t argument[128];
        lstrcpynW(argument, argv[i], 128);
        if (lstrlenW(argv[i]) >= 128 ||
            !ParseArgument(argument, &extra, &inputs[count], &isEvent)) {
            WriteError(L"playinput: not an event: ");
            WriteError(argv[i]);
            WriteError(L"\n");
            return USAGE_ERROR;
        }
        if (isEvent) ++count;
    }
    if (count == 0) {
        WriteError(L"playinput: no event to play\n");
        return USAGE_ERROR;
    }
    const UINT accepted = SendInput(count, inputs, sizeof(INPUT));
    if (accepted != count) {
        wchar_t text[128];
        wsprintfW(text, L"playinput: SendInput accepted %u of %u events (error %lu)\n", accepted,
                  count, GetLastError());
        WriteError(text);
        return REFUSED;
    }
    return ACCEPTED;
}

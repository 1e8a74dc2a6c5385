/* Shared by the stand-ins for system DLLs (wtsapi32_recorder.c, powrprof_recorder.c): each call
 * is appended as one line, like "WTSDisconnectSession(0x0, 0xFFFFFFFF, 1)", to dll.calls in
 * the folder of the DLL. Both stand-ins write to the one file, so the order of the calls across
 * them is kept. Handles and DWORDs are hexadecimal, booleans decimal. */
#pragma once

#include <windows.h>

/* The DLL's own module, whichever DLL this header is compiled into. */
extern IMAGE_DOS_HEADER __ImageBase;

typedef struct {
    char text[256];
    int length;
} CallLine;

/* A line that would not fit is cut short, never overrun: the test then sees the damage. */
static inline void Append(CallLine *line, const char *text) {
    while (*text != '\0' && line->length < (int)sizeof(line->text) - 2) {
        line->text[line->length++] = *text++;
    }
}

/* VALUE in base 10 or 16 (with "0x" and capital digits), without leading zeros. */
static inline void AppendNumber(CallLine *line, ULONG_PTR value, unsigned base) {
    char digits[2 + 3 * sizeof(ULONG_PTR) + 1];
    char *first = digits + sizeof(digits) - 1;
    *first = '\0';
    do {
        *--first = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value != 0);
    if (base == 16) Append(line, "0x");
    Append(line, first);
}

static inline void AppendHex(CallLine *line, ULONG_PTR value) { AppendNumber(line, value, 16); }

static inline void AppendDecimal(CallLine *line, ULONG_PTR value) { AppendNumber(line, value, 10); }

/* PATH becomes the file NAME (at most 15 characters) in the folder of the DLL; FALSE when the
 * DLL's own path cannot be had. */
static inline BOOL PathBesideDll(const wchar_t *name, wchar_t path[MAX_PATH + 16]) {
    const DWORD length = GetModuleFileNameW((HMODULE)&__ImageBase, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return FALSE;
    wchar_t *file = path;
    for (wchar_t *p = path; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/') file = p + 1;
    }
    lstrcpyW(file, name);
    return TRUE;
}

/* Appends the line and its line end to dll.calls beside the DLL; a line that cannot be
 * written is missing from the record, which the test notices. */
static inline void RecordCall(CallLine *line) {
    line->text[line->length++] = '\n';
    wchar_t path[MAX_PATH + 16];
    if (!PathBesideDll(L"dll.calls", path)) return;
    const HANDLE file =
        CreateFileW(path, FILE_APPEND_DATA, 0, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line->text, (DWORD)line->length, &written, NULL);
    CloseHandle(file);
}

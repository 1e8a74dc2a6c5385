/* Numbers on the helpers' command lines, read alike by winprobe.c and playinput.c. */
#ifndef IDLEWICK_E2E_NUMBER_ARGUMENT_H
#define IDLEWICK_E2E_NUMBER_ARGUMENT_H

#include <windows.h>

/* Reads the whole of TEXT as a number of BITS bits (8 to 64): decimal with an optional minus
 * sign, or hexadecimal after "0x". A negative number is stored in two's complement, so that
 * "-1" and "0xFFFFFFFF" are the same 32-bit value. Fails for anything else and for a value that
 * does not fit: above 2^BITS - 1, or below -2^(BITS-1). */
static BOOL ParseNumber(const wchar_t *text, int bits, ULONGLONG *value) {
    const ULONGLONG max = bits >= 64 ? ~0ULL : (1ULL << bits) - 1;
    BOOL negative = FALSE;
    ULONGLONG base = 10;
    if (text[0] == L'-') {
        negative = TRUE;
        ++text;
    } else if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        text += 2;
    }
    if (*text == L'\0') return FALSE;
    ULONGLONG number = 0;
    for (; *text != L'\0'; ++text) {
        ULONGLONG digit;
        if (*text >= L'0' && *text <= L'9') {
            digit = (ULONGLONG)(*text - L'0');
        } else if (base == 16 && *text >= L'a' && *text <= L'f') {
            digit = (ULONGLONG)(*text - L'a' + 10);
        } else if (base == 16 && *text >= L'A' && *text <= L'F') {
            digit = (ULONGLONG)(*text - L'A' + 10);
        } else {
            return FALSE;
        }
        if (number > (max - digit) / base) return FALSE;
        number = number * base + digit;
    }
    if (negative) {
        if (number > max / 2 + 1) return FALSE;
        number = (0 - number) & max;
    }
    *value = number;
    return TRUE;
}

#endif

/*
 * Converts text between UTF-8, UTF-16 code units, Latin-1 and the platform's wide strings. The
 * width of wchar_t decides at compile time whether a wide unit is a UTF-16 unit or a whole code
 * point. The decoders join a valid high-low surrogate pair into one code point. The UTF-8 encoder
 * turns surrogates and values past U+10FFFF into U+FFFD. The UTF-8 decoder replaces each byte that
 * cannot start a valid sequence with U+FFFD and resumes at the next byte. WideFromUtf16 keeps
 * stray surrogates.
 */
#include "utf8.h"

namespace idlewick {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendCodePoint(std::string& out, char32_t c) {
    // Surrogates and values past U+10FFFF have no UTF-8 form, so each is written as U+FFFD
    // instead.
    if (c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // The lead byte takes three bits and each continuation byte six: U+1F600 gives F0 9F 98
        // 80.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

template <typename Unit>
std::string FromUtf16Units(std::basic_string_view<Unit> text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast through char16_t reads each unit as an unsigned 16-bit value, whether Unit is
        // char16_t or a 2-byte wchar_t.
        char32_t c = static_cast<char16_t>(text[i]);
        if (IsHighSurrogate(c) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
            char32_t low = static_cast<char16_t>(text[++i]);
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
        // An unpaired surrogate arrives here alone and AppendCodePoint turns it into U+FFFD.
        AppendCodePoint(out, c);
    }
    return out;
}

}  // namespace

void AppendWide(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        // Only a 2-byte wchar_t splits code points past U+FFFF: U+1F600 becomes D83D DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}

std::wstring WideFromUtf16(std::u16string_view units) {
    std::wstring out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        AppendWide(out, c);  // a stray surrogate stays, as Windows keeps it
    }
    return out;
}

std::wstring WideFromUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        }
        // A sequence that runs past the end gives one U+FFFD and resumes at the next byte. For
        // example, E2 82 at the very end gives two U+FFFD, because 82 alone has length 0.
        bool valid = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (valid && ((length == 3 && (c < 0x800 || IsHighSurrogate(c) || IsLowSurrogate(c))) ||
                      (length == 4 && (c < 0x10000 || c > 0x10FFFF)))) {
            valid = false;
        }
        if (!valid) {
            out += static_cast<wchar_t>(kReplacement);
            ++i;
            continue;
        }
        AppendWide(out, c);
        i += length;
    }
    return out;
}

std::wstring WideFromLatin1(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    // Each byte is its own code point from U+0000 to U+00FF; the cast through unsigned char keeps
    // bytes 80 to FF from turning negative.
    for (char b : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(b));
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text) { return FromUtf16Units(text); }

std::string Utf8FromWide(std::wstring_view text) {
    if constexpr (sizeof(wchar_t) == 2) {
        return FromUtf16Units(text);
    } else {
        std::string out;
        out.reserve(text.size());
        // With a 4-byte wchar_t each unit is a whole code point, so AppendCodePoint alone replaces
        // surrogates and out-of-range values.
        for (wchar_t c : text) AppendCodePoint(out, static_cast<char32_t>(c));
        return out;
    }
}

std::string Utf16LeBytes(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(2 * text.size());
    auto unit = [&bytes](char32_t u) {
        // Low byte first: U+20AC gives the bytes AC 20.
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>((u >> 8) & 0xFF);
    };
    for (wchar_t c : text) {
        // On Windows each unit, a surrogate of a pair included, stays below U+10000.
        auto code = static_cast<char32_t>(c);
        if (code > 0x10FFFF) code = kReplacement;
        // Only a 4-byte wchar_t can hold a value past U+FFFF here; it is split into a surrogate
        // pair, the same way as in AppendWide.
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return bytes;
}

}  // namespace idlewick

/*
 * Builds and parses session file names whose middle is a 14-digit local start stamp, turning a
 * valid stamp into seconds counted with DaysFromCivil as if the local time were UTC.
 */
#include "session_names.h"

#include <cwchar>

#include "core/text_case.h"

namespace idlewick {

namespace {

constexpr size_t kStampDigits = 14;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Callers check that month is 1 to 12 first; the || chain in ReadStamp stops before this call
    // on a bad month.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Counting years from March puts February, and its leap day, at each year's end; 146097 is the
    // days in 400 years. Check: 1970-01-01 gives era 4, yearOfEra 369, dayOfYear 306, dayOfEra
    // 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int Digits(std::wstring_view text) {
    int value = 0;
    // No overflow or digit check: ReadStamp calls it only on at most four checked digits.
    for (wchar_t c : text) value = value * 10 + (c - L'0');
    return value;
}

std::optional<platform::LocalTime> ReadStamp(std::wstring_view stamp) {
    if (stamp.size() != kStampDigits) return std::nullopt;
    for (wchar_t c : stamp) {
        if (c < L'0' || c > L'9') return std::nullopt;
    }
    const platform::LocalTime t{Digits(stamp.substr(0, 4)),  Digits(stamp.substr(4, 2)),
                                Digits(stamp.substr(6, 2)),  Digits(stamp.substr(8, 2)),
                                Digits(stamp.substr(10, 2)), Digits(stamp.substr(12, 2))};
    // Hours, minutes and seconds cannot go negative from digits, so only upper bounds are checked;
    // 20250229 fails as 2025 is no leap year.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

}  // namespace

int64_t WallClockSeconds(const platform::LocalTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

std::wstring SessionFileName(std::wstring_view prefix, std::wstring_view user,
                             const platform::LocalTime& t, std::wstring_view computer) {
    wchar_t stamp[32];
    std::swprintf(stamp, std::size(stamp), L"%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    std::wstring name(prefix);
    name += user;
    name += L'.';
    name += stamp;
    name += L'.';
    name += computer;
    return name;
}

std::optional<SessionName> ParseSessionFileName(std::wstring_view name, std::wstring_view prefix,
                                                std::wstring_view user) {
    const size_t head = prefix.size() + user.size();
    // The shortest name is head, a dot, 14 digits, a dot and one computer character: 22 for
    // "_anna", whose head is 5.
    if (user.empty() || name.size() < head + 1 + kStampDigits + 2) return std::nullopt;
    std::wstring expected(prefix);
    expected += user;
    if (AsciiLower(name.substr(0, head)) != AsciiLower(expected)) return std::nullopt;
    if (name[head] != L'.' || name[head + 1 + kStampDigits] != L'.') return std::nullopt;
    const std::optional<platform::LocalTime> start = ReadStamp(name.substr(head + 1, kStampDigits));
    if (!start) return std::nullopt;
    return SessionName{WallClockSeconds(*start),
                       std::wstring(name.substr(head + 1 + kStampDigits + 1))};
}

}  // namespace idlewick

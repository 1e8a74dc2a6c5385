#include "command_line.h"

namespace idlewick {

namespace {

std::wstring AsciiLower(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

}  // namespace

CommandLineOptions ParseCommandLine(const std::vector<std::wstring>& parameters) {
    CommandLineOptions options;
    for (const std::wstring& parameter : parameters) {
        const std::wstring lower = AsciiLower(parameter);
        if (lower == L"/log") options.logWindow = true;
        if (lower == L"/?") options.showAbout = true;
    }
    return options;
}

}  // namespace idlewick

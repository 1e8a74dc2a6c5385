/*
 * Turns the agent's parameters into two flags, comparing each one after lowering its ASCII
 * letters.
 */
#include "command_line.h"

#include "core/text_case.h"

namespace idlewick {

CommandLineOptions ParseCommandLine(const std::vector<std::wstring>& parameters) {
    CommandLineOptions options;
    for (const std::wstring& parameter : parameters) {
        // So "/LOG" and "/Log" both set the log flag.
        const std::wstring lower = AsciiLower(parameter);
        if (lower == L"/log") options.logWindow = true;
        if (lower == L"/?") options.showAbout = true;
    }
    return options;
}

}  // namespace idlewick

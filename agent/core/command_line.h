// The agent's two command-line parameters.
#pragma once

#include <string>
#include <vector>

namespace idlewick {

struct CommandLineOptions {
    bool logWindow = false;  // "/log"
    bool showAbout = false;  // "/?"
};

// Parameters are compared case-insensitively; unknown ones are ignored.
CommandLineOptions ParseCommandLine(const std::vector<std::wstring>& parameters);

}  // namespace idlewick

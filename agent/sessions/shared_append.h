// Appending lines to a file that many agents on many computers append to at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/files.h"

namespace idlewick {

// How long a writer keeps trying before it gives a line up.
constexpr int64_t kAppendPatienceMs = 2000;

// Appends the bytes, trying again after a random pause that grows from about 10 ms to about
// 100 ms while another writer has the file, until kAppendPatienceMs have passed. False when
// the line was given up.
bool AppendWithBackOff(std::wstring_view path, std::string_view bytes,
                       platform::FileSharing sharing);

}  // namespace idlewick

// Message digests from the system's own cryptography, never hand-written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace idlewick::platform {

using Md5Digest = std::array<uint8_t, 16>;

// The MD5 digest of the bytes; nothing when the system cannot compute it.
std::optional<Md5Digest> Md5(std::string_view bytes);

}  // namespace idlewick::platform

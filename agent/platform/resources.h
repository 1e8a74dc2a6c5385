// Data embedded in the program itself, such as its pictures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace idlewick::platform {

// The bytes of the embedded data `resourceId` (an id from resources/resource_ids.h); an empty
// span when the program has no such data. The bytes stay valid while the program runs.
std::span<const uint8_t> EmbeddedData(int resourceId);

// The four numbers of the file version in the program's own version resource, most
// significant first; nothing when it has none.
using FileVersion = std::array<uint16_t, 4>;
std::optional<FileVersion> ProgramFileVersion();

}  // namespace idlewick::platform

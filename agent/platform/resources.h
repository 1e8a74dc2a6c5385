// Data embedded in the program itself, such as its pictures.
#pragma once

#include <cstdint>
#include <span>

namespace idlewick::platform {

// The bytes of the embedded data `resourceId` (an id from resources/resource_ids.h); an empty
// span when the program has no such data. The bytes stay valid while the program runs.
std::span<const uint8_t> EmbeddedData(int resourceId);

}  // namespace idlewick::platform

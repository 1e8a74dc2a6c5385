#include "random_numbers.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>

#include "platform/clock.h"
#include "platform/process.h"

namespace idlewick {

namespace {

std::mutex generatorLock;
// Seeded at the first draw, from whichever thread makes it.
std::optional<std::mt19937> generator;

}  // namespace

int RandomBelow(int bound) {
    if (bound <= 0) return 0;
    std::lock_guard<std::mutex> guard(generatorLock);
    if (!generator) {
        generator.emplace(platform::CurrentThreadId() ^
                          static_cast<uint32_t>(platform::SystemTickCountMs()));
    }
    return std::uniform_int_distribution<int>(0, bound - 1)(*generator);
}

}  // namespace idlewick

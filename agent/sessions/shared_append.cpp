#include "shared_append.h"

#include <algorithm>

#include "core/random_numbers.h"
#include "platform/clock.h"

namespace idlewick {

namespace {

constexpr int kFirstPauseMs = 5;
constexpr int kLongestPauseMs = 100;

}  // namespace

bool AppendWithBackOff(std::wstring_view path, std::string_view bytes,
                       platform::FileSharing sharing) {
    int64_t waitedMs = 0;
    int spreadMs = 2 * kFirstPauseMs;
    for (;;) {
        if (platform::AppendToFile(path, bytes, sharing)) return true;
        if (waitedMs >= kAppendPatienceMs) return false;
        // Random pauses keep writers that collided once from colliding again in step; the
        // growing spread lets a crowd of them thin out.
        const int pauseMs = kFirstPauseMs + RandomBelow(spreadMs);
        platform::SleepMs(static_cast<uint32_t>(pauseMs));
        waitedMs += pauseMs;
        spreadMs = std::min(spreadMs * 2, kLongestPauseMs);
    }
}

}  // namespace idlewick

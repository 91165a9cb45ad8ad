/*
 * Computes the time as a base plus an offset in seconds, where the base is the system clock or a
 * frozen instant. Each value is a separate atomic, so single reads are lock-free for callers, but
 * several values are not updated as one step.
 */
#include "engine/base/wall_clock.hpp"

#include <atomic>

#include "engine/base/reset.hpp"

namespace engine {
namespace {
// Read from worker threads too (request time stamps), so it is atomic.
std::atomic<long long> offsetSeconds{0};
std::atomic<bool> frozen{false};
std::atomic<long long> frozenAtSeconds{0};
}  // namespace

WallClock::TimePoint WallClock::Now() {
    // Frozen at 1000 and advanced by 60, the clock reads 1060 until it is moved again.
    if (frozen.load()) return TimePoint(std::chrono::seconds(frozenAtSeconds.load() + offsetSeconds.load()));
    return std::chrono::system_clock::now() + std::chrono::seconds(offsetSeconds.load());
}

long long WallClock::UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

void WallClock::SetOffset(std::chrono::seconds offset) {
    frozen = false;
    offsetSeconds = offset.count();
}
void WallClock::Advance(std::chrono::seconds by) { offsetSeconds += by.count(); }
std::chrono::seconds WallClock::Offset() { return std::chrono::seconds(offsetSeconds.load()); }
void WallClock::Freeze(TimePoint at) {
    // Drops any earlier offset, so the clock shows exactly the given instant, cut to whole
    // seconds.
    offsetSeconds = 0;
    frozenAtSeconds = std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    // Set last, so a reader that sees a running clock become frozen also finds the new instant.
    frozen = true;
}
void WallClock::Reset() {
    frozen = false;
    offsetSeconds = 0;
}

namespace {
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] { WallClock::Reset(); });
}  // namespace

}  // namespace engine

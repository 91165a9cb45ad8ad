#pragma once
// The UTC wall clock the game reads for daily limits, privileges and time stamps. Scripts and
// tests move it forward (an offset on top of the system clock) to reach the next day without
// waiting for it.
#include <chrono>

namespace engine {

class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The system clock plus the offset.
    static TimePoint Now();
    // Seconds since 1970-01-01 UTC.
    static long long UnixSeconds();

    static void SetOffset(std::chrono::seconds offset);
    static void Advance(std::chrono::seconds by);
    static std::chrono::seconds Offset();
    // Stops the clock at `at` (tests that compare exact seconds); Advance still moves it,
    // SetOffset and Reset let it run again.
    static void Freeze(TimePoint at);
    static void Reset();
};

}  // namespace engine

#pragma once
// Times in UTC as the save files write them. "Now" is the engine's wall clock, which scripts and
// tests can move forward.
#include <chrono>
#include <string>

#include "engine/base/wall_clock.hpp"

namespace utc_time {
inline std::chrono::system_clock::time_point Now() { return engine::WallClock::Now(); }
// Unix seconds (UTC) of Now().
inline long long UnixNow() { return engine::WallClock::UnixSeconds(); }
// "yyyy-MM-dd HH:mm:ss"
std::string DateTimeText(std::chrono::system_clock::time_point t = Now());
// "yyyy-MM-dd"
std::string DateText(std::chrono::system_clock::time_point t = Now());
// "yyyyMMddTHHmmssZ", safe in a file name
std::string FileStamp(std::chrono::system_clock::time_point t = Now());
}  // namespace utc_time

#pragma once
// Times in UTC as the save files write them.
#include <chrono>
#include <string>

namespace utc_time {
// "yyyy-MM-dd HH:mm:ss"
std::string DateTimeText(std::chrono::system_clock::time_point t = std::chrono::system_clock::now());
// "yyyy-MM-dd"
std::string DateText(std::chrono::system_clock::time_point t = std::chrono::system_clock::now());
// "yyyyMMddTHHmmssZ", safe in a file name
std::string FileStamp(std::chrono::system_clock::time_point t = std::chrono::system_clock::now());
}  // namespace utc_time

/*
 * Turns a time point into UTC text through one strftime helper, so the three public formats differ
 * only in their pattern.
 */
#include "core/model/utc_time.hpp"

#include <ctime>

namespace utc_time {
namespace {
std::string Format(std::chrono::system_clock::time_point t, const char* pattern) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    // strftime returns 0 when the text does not fit buf, which would make the result an empty
    // string.
    size_t n = std::strftime(buf, sizeof(buf), pattern, &tm);
    return std::string(buf, n);
}
}  // namespace

std::string DateTimeText(std::chrono::system_clock::time_point t) { return Format(t, "%Y-%m-%d %H:%M:%S"); }
std::string DateText(std::chrono::system_clock::time_point t) { return Format(t, "%Y-%m-%d"); }
std::string FileStamp(std::chrono::system_clock::time_point t) { return Format(t, "%Y%m%dT%H%M%SZ"); }
}  // namespace utc_time

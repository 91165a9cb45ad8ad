/*
 * Counts uses per key for a single UTC day, with both the check and the increment first dropping
 * counts that belong to another date.
 */
#include "core/model/daily_ad_limit.hpp"

#include "core/model/utc_time.hpp"

std::string DailyAdLimitData::TodayUtc() { return utc_time::DateText(); }

void DailyAdLimitData::CheckDate() {
    std::string today = TodayUtc();
    // Any difference counts, so a clock set back also clears.
    if (today == date) return;
    date = today;
    counts.clear();
}

bool DailyAdLimitData::CanUse(std::string_view key, int maxPerDay) {
    CheckDate();
    const int* used = counts.TryGet(std::string(key));
    return !used || *used <= maxPerDay;
}

void DailyAdLimitData::AddUse(std::string_view key) {
    CheckDate();
    counts[std::string(key)] += 1;
}

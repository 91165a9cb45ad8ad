#pragma once
// Per-day counters of rewarded adverts, kept in the save. The counts belong to one UTC day and
// start again on the next.
#include <string>
#include <string_view>

#include "core/model/serializable_dicts.hpp"

class DailyAdLimitData {
  public:
    std::string date;  // "yyyy-MM-dd", UTC
    SerializableStringIntDict counts;

    SM_JSON_FIELDS(date, counts)

    // A new UTC day clears every count.
    void CheckDate();
    // True while the key has been used at most maxPerDay times today.
    bool CanUse(std::string_view key, int maxPerDay);
    void AddUse(std::string_view key);

    // Today's date in UTC as "yyyy-MM-dd".
    static std::string TodayUtc();
};

/*
 * Checks the per-key daily counter, whose CanUse compares a stored count with the caller's limit
 * and first drops all counts if the stored date is not today.
 */
#include <gtest/gtest.h>

#include "core/model/daily_ad_limit.hpp"

namespace {

TEST(DailyAdLimitTest, AKeyMayBeUsedWhileItsCountIsAtMostTheLimit) {
    DailyAdLimitData limit;
    int allowed = 0;
    // The cap of 10 ends the loop if CanUse never refuses.
    while (limit.CanUse("Ad_AddSan", 3) && allowed < 10) {
        limit.AddUse("Ad_AddSan");
        ++allowed;
    }
    EXPECT_EQ(allowed, 4);  // counts 0, 1, 2 and 3 still allow a use
    EXPECT_TRUE(limit.CanUse("other", 0));
    EXPECT_EQ(limit.date, DailyAdLimitData::TodayUtc());
}

TEST(DailyAdLimitTest, ANewDayClearsEveryCount) {
    DailyAdLimitData limit;
    limit.date = "2001-01-01";
    limit.counts["Ad_AddSan"] = 9;
    limit.counts["other"] = 2;
    EXPECT_TRUE(limit.CanUse("Ad_AddSan", 3));
    EXPECT_TRUE(limit.counts.empty());
    limit.AddUse("Ad_AddSan");
    EXPECT_EQ(limit.counts.at("Ad_AddSan"), 1);
}

}  // namespace

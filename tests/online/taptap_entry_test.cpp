// The engagement record's rules: time away counted at start, seconds counted from frames, the
// stage table, forum counts from the platform, and merging a record from another device.
#include "online/model/taptap_entry.hpp"

#include <gtest/gtest.h>

#include "engine/base/json_record.hpp"

using namespace taptap_entry;

TEST(TapTapEntryTest, OfflineTimeCountsOnlyWithinADay) {
    const std::int64_t now = 1'800'000'000;
    // A gap of 86399 seconds counts in full, while 86400 counts as nothing; it is not cut down to
    // a day. A stamp in the future adds nothing either, so a clock set back cannot lower the
    // total.
    struct Case {
        std::int64_t stamp, added;
    } cases[] = {{0, 0},           {now - 1, 1},
                 {now - 600, 600}, {now - 86399, 86399},
                 {now - 86400, 0}, {now + 50, 0} /* clock behind the stamp */,
                 {now, 0}};
    for (const Case& c : cases) EXPECT_EQ(OfflineSecondsToAdd(c.stamp, now), c.added) << c.stamp - now;
}

TEST(TapTapEntryTest, FramesCountWholeSecondsAndKeepTheFraction) {
    TapTapEntrySaveData d;
    float acc = 0;
    // The fraction stays in acc between calls. 150 frames of 1/60 s make 2.5 s: two whole seconds
    // go to the total and about 0.5 remains, give or take float rounding.
    for (int i = 0; i < 150; ++i) TickOnlineTime(d, acc, 1.0f / 60.0f);  // 2.5 s
    EXPECT_EQ(d.totalOnlineSeconds, 2);
    EXPECT_NEAR(acc, 0.5f, 0.01f);
    // A negative frame time must change nothing. The next call then adds 2.75 to the 0.5 left
    // over, which gives 3.25, so a single call adds three seconds and the total is 5.
    TickOnlineTime(d, acc, -3.0f);
    TickOnlineTime(d, acc, 2.75f);
    EXPECT_EQ(d.totalOnlineSeconds, 5);
}

TEST(TapTapEntryTest, StageTable) {
    using S = TapTapEntryStage;
    // The move to Review needs 60 seconds. The move to Share needs both 120 seconds and the
    // claimed review reward, so 100000 seconds alone do not help. The move to Forum needs just the
    // claimed share reward, whatever the time, and Forum stays where it is.
    struct Case {
        S stage;
        std::int64_t seconds;
        bool reviewClaimed, shareClaimed;
        S next;
    } cases[] = {
        {S::None, 59, false, false, S::None},     {S::None, 60, false, false, S::Review},
        {S::Review, 119, true, false, S::Review}, {S::Review, 100000, false, false, S::Review},
        {S::Review, 120, true, false, S::Share},  {S::Share, 500, true, false, S::Share},
        {S::Share, 0, false, true, S::Forum},     {S::Forum, 0, false, false, S::Forum},
    };
    for (const Case& c : cases) {
        TapTapEntrySaveData d;
        d.stage = c.stage;
        d.totalOnlineSeconds = c.seconds;
        d.reviewRewardClaimed = c.reviewClaimed;
        d.shareRewardClaimed = c.shareClaimed;
        EXPECT_EQ(NextStage(d), c.next) << static_cast<int>(c.stage) << " at " << c.seconds;
    }
}

TEST(TapTapEntryTest, ForumCountText) {
    EXPECT_EQ(ParseForumCount("3"), 3);
    EXPECT_EQ(ParseForumCount("-1"), 0);
    // Text that is not a number gives no value, which differs from a count of 0. Even a trailing
    // blank makes it unreadable, whereas a negative number becomes 0 and one too large is held at
    // the int maximum.
    EXPECT_EQ(ParseForumCount("x"), std::nullopt);
    EXPECT_EQ(ParseForumCount(""), std::nullopt);
    EXPECT_EQ(ParseForumCount("4 "), std::nullopt);
    EXPECT_EQ(ParseForumCount("99999999999999999999"), std::numeric_limits<int>::max());
}

TEST(TapTapEntryTest, RecordKeepsItsFieldOrder) {
    TapTapEntrySaveData d;
    d.stage = TapTapEntryStage::Share;
    const std::string text = engine::json::Dump(d, false);
    // The stage is saved as its number, so renumbering the enum would change the meaning of saved
    // records.
    EXPECT_EQ(text,
              "{\"stage\":2,\"totalOnlineSeconds\":0,\"lastSaveTimestampUtc\":0,\"reviewFinished\":false,"
              "\"reviewRewardClaimed\":false,\"shareFinished\":false,\"shareRewardClaimed\":false,"
              "\"forumFinished\":false,\"forumRewardClaimed\":false}");
}

TEST(TapTapEntryTest, MergeOnlyRises) {
    // Each side is ahead in some fields, so the result cannot be a copy of either record.
    TapTapEntrySaveData local, cloud;
    local.stage = TapTapEntryStage::Share;
    local.reviewFinished = local.reviewRewardClaimed = true;
    local.totalOnlineSeconds = 300;
    cloud.stage = TapTapEntryStage::Review;
    cloud.totalOnlineSeconds = 900;
    cloud.shareFinished = true;
    // Fields are merged one by one: the later stage, the larger number of seconds, and a flag that
    // is set on either side. A flag set on neither side stays unset, even if its partner is set.
    const auto m = MergeRising(local, cloud);
    EXPECT_EQ(m.stage, TapTapEntryStage::Share);
    EXPECT_EQ(m.totalOnlineSeconds, 900);
    EXPECT_TRUE(m.reviewRewardClaimed);
    EXPECT_TRUE(m.shareFinished);
    EXPECT_FALSE(m.shareRewardClaimed);
}

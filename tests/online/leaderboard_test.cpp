// Leaderboard rows: digit pictures, medals, and the offline board's pages.
#include "online/model/leaderboard.hpp"

#include <gtest/gtest.h>

#include "core/model/shared_random.hpp"

using namespace leaderboard;

TEST(LeaderboardTest, DigitPictures) {
    // Zero must still give one digit, not an empty text. A negative score loses its sign, so -12
    // is drawn like 12.
    EXPECT_EQ(BuildScoreSpriteText(0), "<sprite=0>");
    EXPECT_EQ(BuildScoreSpriteText(305), "<sprite=3><sprite=0><sprite=5>");
    EXPECT_EQ(BuildScoreSpriteText(-12), "<sprite=1><sprite=2>");
}

TEST(LeaderboardTest, Medals) {
    // The index is the rank less one, given while the rank lies from 1 to the number of medals.
    // Rank 3 with two medals therefore has none.
    struct Case {
        std::int64_t rank;
        int medals;
        std::optional<int> index;
    } cases[] = {{1, 3, 0},           {2, 3, 1}, {3, 3, 2}, {4, 3, std::nullopt}, {3, 2, std::nullopt},
                 {0, 3, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(MedalIndex(c.rank, c.medals), c.index) << c.rank << "/" << c.medals;
}

TEST(LeaderboardTest, OfflineBoardPages) {
    SharedRandom::Seed(3);
    auto all = MockEntries();
    SharedRandom::SeedFromClock();
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(*all[41].PlayerName, "Player_42");
    // MockPage moves this index on with each page, so the calls must share it. Passing true starts
    // again from the first entry.
    int index = 0;
    auto first = MockPage(all, index, true);
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(first.front().Rank, 1);
    EXPECT_EQ(first.back().Rank, 100);
    auto second = MockPage(all, index, false);
    EXPECT_EQ(second.front().Rank, 101);
    // With the two pages above, these eight calls use up all 1000 entries, and the next call finds
    // nothing.
    for (int i = 0; i < 8; ++i) MockPage(all, index, false);
    EXPECT_TRUE(MockPage(all, index, false).empty());
    EXPECT_EQ(MockPage(all, index, true).front().Rank, 1);
    for (const auto& e : all) {
        ASSERT_GE(e.Score, 0);
        ASSERT_LE(e.Score, 9999);
    }
}

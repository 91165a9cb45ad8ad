// The two rolls that fill a new item instance: its seal value and its affixes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "config_test_support.hpp"
#include "core/model/config_manager.hpp"

using namespace config_test;
using engine::LogLevel;

// Both ends belong to the range: 3 to 5 must give 3, 4 and 5 over the 300 draws, and equal ends
// such as 7 to 7 always give that value.
TEST(SealValueRoll, DrawsEveryValueOfTheInclusiveRange) {
    ConfigFixtureGuard guard;
    auto& cfg = ConfigManager::Instance();
    cfg.ItemConfigs.list = {Item(1, ItemQuality::普通物品, 7, 7), Item(2, ItemQuality::普通物品, 3, 5)};
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(cfg.RandomItemSealValue(1), 7);
        int v = cfg.RandomItemSealValue(2);
        EXPECT_TRUE(v >= 3 && v <= 5) << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

// The result 0 alone does not tell a caller that the item is unknown; only the logged error does.
TEST(SealValueRoll, UnknownItemIsReportedAndRollsZero) {
    ConfigFixtureGuard guard;
    engine::LogCapture capture;
    EXPECT_EQ(ConfigManager::Instance().RandomItemSealValue(4242), 0);
    EXPECT_EQ(LinesAt(capture, LogLevel::Error), std::vector<std::string>{"找不到物品ID:4242"});
}

// Item 1 is mythic and can be rolled, while item 2 is ordinary and must be refused. Codes 10 to 14
// are the known affixes, so tests use 900 and above for unknown ones.
class AffixRoll : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& cfg = ConfigManager::Instance();
        cfg.ItemConfigs.list = {Item(1, ItemQuality::神话物品, 1, 1, true), Item(2, ItemQuality::普通物品)};
        cfg.affixConfigs.list = {
            Affix(10, AffixEffect::ValueBonus, 0.1f, 0.3f), Affix(11, AffixEffect::Attack, 1.5f, 4.5f),
            Affix(12, AffixEffect::HP, 10, 20), Affix(13, AffixEffect::ExhibitIncome, 0, 1),
            Affix(14, AffixEffect::AttackSpeed, 20, 40)};
    }
    // As a member it is constructed before SetUp runs, so the guard is in place when the tables
    // are filled.
    ConfigFixtureGuard guard{99};
};

TEST_F(AffixRoll, RefusedRollsSayWhyAndGiveNothing) {
    auto& cfg = ConfigManager::Instance();
    struct Case {
        int item;
        std::vector<AppearAffix> pool;
        LogLevel level;
        const char* message;
    };
    const Case cases[] = {
        {404, {{10, 100}}, LogLevel::Error, "找不到物品"},
        {2, {{10, 100}}, LogLevel::Warning, "只有神话品质可以鉴定"},
        {1, {}, LogLevel::Warning, "词条池为空"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines of the previous one out of the exact
        // comparison below.
        engine::LogCapture capture;
        EXPECT_FALSE(cfg.RollAffix(c.item, c.pool).has_value()) << c.message;
        EXPECT_EQ(LinesAt(capture, c.level), std::vector<std::string>{c.message});
    }
}

// The roll may ask for up to four affixes, but none may repeat, so a pool of one can only ever
// supply one.
TEST_F(AffixRoll, OneEntryPoolGivesExactlyOneAffixWhateverTheCount) {
    auto& cfg = ConfigManager::Instance();
    for (int i = 0; i < 200; ++i) {
        auto affixes = cfg.RollAffix(1, {{12, 100}});
        ASSERT_TRUE(affixes.has_value());
        ASSERT_EQ(affixes->size(), 1u);
        EXPECT_EQ((*affixes)[0].id, 12);
    }
}

// An empty pool gives no value at all, but a pool without a usable entry gives an empty list.
// Callers have to handle both.
TEST_F(AffixRoll, CodesUnknownToTheAffixTableGiveAnEmptyListNotNothing) {
    auto affixes = ConfigManager::Instance().RollAffix(1, {{900, 100}, {901, 50}});
    ASSERT_TRUE(affixes.has_value());
    EXPECT_TRUE(affixes->empty());
    auto zeroWeights = ConfigManager::Instance().RollAffix(1, {{10, 0}, {11, 0}});
    ASSERT_TRUE(zeroWeights.has_value());
    EXPECT_TRUE(zeroWeights->empty());
}

TEST_F(AffixRoll, AffixesAreDistinctAndAtMostFour) {
    // Five known affixes are on offer, so the limit of four comes from the roll and not from the
    // pool. 11 is listed twice to tempt a repeat, and 900 is unknown.
    std::vector<AppearAffix> pool = {{10, 100}, {11, 100}, {12, 100}, {13, 100},
                                     {14, 100}, {11, 100}, {900, 100}};
    std::set<size_t> counts;
    for (int i = 0; i < 400; ++i) {
        auto affixes = ConfigManager::Instance().RollAffix(1, pool);
        ASSERT_TRUE(affixes.has_value());
        std::set<int> ids;
        for (const auto& a : *affixes) ids.insert(a.id);
        EXPECT_EQ(ids.size(), affixes->size()) << "an affix was rolled twice";
        EXPECT_FALSE(ids.count(900));
        counts.insert(affixes->size());
    }
    // The number of affixes is itself random, and each count from 1 to 4 must turn up.
    EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3, 4}));
}

TEST_F(AffixRoll, ValueBonusHasTwoDecimalsAndOtherEffectsRoundedWholeBounds) {
    std::set<float> attackValues;
    bool sawNonRoundBonus = false;
    for (int i = 0; i < 500; ++i) {
        auto rolled = ConfigManager::Instance().RollAffix(1, {{10, 100}, {11, 100}});
        ASSERT_TRUE(rolled.has_value());
        for (const auto& a : *rolled) {
            if (a.id == 10) {
                EXPECT_GE(a.value, 0.1f - 1e-6f);
                EXPECT_LE(a.value, 0.3f + 1e-6f);
                double cents = a.value * 100.0;
                // 0.17 is not exact as a float, so its hundredfold is only compared with 17 to
                // within a thousandth.
                EXPECT_NEAR(cents, std::round(cents), 1e-3) << a.value;
                // 0.2 times 10 is whole, but 0.17 times 10 is 1.7, which shows that the second
                // decimal is in use.
                if (std::fabs(a.value * 10 - std::round(a.value * 10)) > 1e-3) sawNonRoundBonus = true;
            } else {
                // Collecting every value checks the rounded bounds from both sides: rounding 4.5
                // up would let a 5 appear in the set.
                attackValues.insert(a.value);
            }
        }
    }
    EXPECT_TRUE(sawNonRoundBonus) << "bonus values should use both decimals, such as 0.17";
    // 1.5 rounds to 2 and 4.5 to 4: halves go to the even neighbour.
    EXPECT_EQ(attackValues, (std::set<float>{2, 3, 4}));
}

// The rules behind the record screens: the catalogue's tabs, order, filter and progress, the
// curator archive's entries, and the player screen's seal text, coloured change and gauge.
#include "museum/model/record_screens_text.hpp"

#include <gtest/gtest.h>

#include "core/config_test_support.hpp"
#include "core/model/config_manager.hpp"
#include "core/player/death_leaderboard.hpp"

namespace {

// Checks the rules of three record screens without any screen: the catalogue's tabs, filter and
// progress, the curator archive's entries, and the player screen's gauge and texts. The catalogue
// functions take a list of pointers to item kinds plus a set of collected codes, so those tests
// build both by hand and need no configuration. The archive looks up levels and comments through
// ConfigManager, a shared object, so its test resets it before and after.
ItemDetails Kind(int code, ItemQuality quality) {
    ItemDetails d;
    d.code = code;
    d.quality = quality;
    d.boothType = BoothType::地面展柜;
    return d;
}

std::vector<int> Codes(const std::vector<const ItemDetails*>& list) {
    std::vector<int> out;
    for (const auto* d : list) out.push_back(d->code);
    return out;
}

TEST(CollectionRules, TabsOnlyForQualitiesWithExhibitsInValueOrder) {
    const std::vector<ItemDetails> kinds{Kind(1, ItemQuality::圣级物品), Kind(2, ItemQuality::普通物品),
                                         Kind(3, ItemQuality::圣级物品)};
    // The pointers refer into kinds, so that vector must be complete before they are taken and
    // must outlive them.
    std::vector<const ItemDetails*> ptrs;
    for (const auto& k : kinds) ptrs.push_back(&k);
    // Two kinds share the higher quality and give one tab. It comes last although it is first in
    // the table, so the order is by quality, not by appearance.
    EXPECT_EQ(collection::QualityTabs(ptrs),
              (std::vector<ItemQuality>{ItemQuality::普通物品, ItemQuality::圣级物品}));
    EXPECT_TRUE(collection::QualityTabs({}).empty());
}

TEST(CollectionRules, AllSortsByQualityThenCodeAndATabKeepsTableOrder) {
    const std::vector<ItemDetails> kinds{Kind(5, ItemQuality::非凡道具), Kind(900, ItemQuality::普通物品),
                                         Kind(3, ItemQuality::非凡道具), Kind(7, ItemQuality::普通物品)};
    std::vector<const ItemDetails*> ptrs;
    for (const auto& k : kinds) ptrs.push_back(&k);
    const std::set<int> collected{3, 900};
    struct Case {
        const char* name;
        std::optional<ItemQuality> quality;
        bool onlyMissing;
        std::vector<int> expected;
    };
    // Without a tab the result is sorted by quality, then code: 7 and 900 before 3 and 5. With a
    // tab the table's order stays, so 5 comes before 3. The missing filter then takes out 3 and
    // 900 without reordering the rest.
    const Case cases[] = {
        {"all", std::nullopt, false, {7, 900, 3, 5}},
        {"one quality keeps table order", ItemQuality::非凡道具, false, {5, 3}},
        {"a quality without kinds", ItemQuality::神话物品, false, {}},
        {"all, not collected", std::nullopt, true, {7, 5}},
        {"one quality, not collected", ItemQuality::非凡道具, true, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Codes(collection::Filter(ptrs, c.quality, c.onlyMissing, collected)), c.expected);
    }
}

TEST(CollectionRules, ProgressCountsOnlyExhibitableKinds) {
    std::vector<ItemDetails> kinds;
    for (int code = 1; code <= 8; ++code) kinds.push_back(Kind(code, ItemQuality::普通物品));
    std::vector<const ItemDetails*> ptrs;
    for (const auto& k : kinds) ptrs.push_back(&k);
    struct Case {
        const char* name;
        std::set<int> collected;
        const char* text;
        float width;
    };
    // Collected codes outside the list count neither as found nor as a kind: 2 of 8 is 25.0%
    // whatever junk was picked up. The bar is that share of 255, so 0.25 gives 63.75.
    const Case cases[] = {
        {"2 of 8 and 5 codes of junk", {1, 2, 101, 102, 103, 104, 105}, "25.0%", 63.75f},
        {"all of them", {1, 2, 3, 4, 5, 6, 7, 8, 300}, "100.0%", 255},
        {"3 of 8", {1, 2, 3}, "37.5%", 95.625f},
        {"none", {}, "0.0%", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collection::PercentText(ptrs, c.collected), c.text);
        EXPECT_FLOAT_EQ(collection::Ratio(ptrs, c.collected) * collection::kBarWidth, c.width);
    }
    // An empty list would divide by zero, so it has its own answer, written "0%" without the
    // decimal that an ordinary zero share shows.
    EXPECT_EQ(collection::PercentText({}, {1, 2}), "0%") << "no exhibitable kinds";
}

TEST(CuratorArchive, EntriesNameTheOrdinalTheLevelAndTheTitle) {
    ConfigManager::Reset();
    auto& c = ConfigManager::Instance();
    PlayerDetails first = config_test::StarterLevel();
    PlayerDetails second = first;
    // The second level is a copy of the starter level with a 10-day threshold, so 12 days reach
    // it.
    second.code = 2;
    second.Level = 2;
    second.survivalDays = 10;
    second.playerLevelDes = PlayerLevelDes::非凡者;
    c.PlayerConfigs.list = {first, second};
    // This row sets no condition on days and so fits any record here, while the veteran row asks
    // for at least 10.
    CuratorDetails any;
    any.name = "无名的继任者";
    any.nameIndex = 0;
    any.comment = "他来过。";
    CuratorDetails veteran;
    veteran.name = "老练的守护者";
    veteran.nameIndex = 1;
    veteran.survivalDays = CuratorCondition::Parse(">=10");
    veteran.comment = "两周有余。";
    c.curatorConfigs.list = {any, veteran};
    DeathRecord record;
    record.survivalDays = 12;
    record.taskCompleteCount = 5;
    // At 12 days both rows fit, and the veteran row is chosen over the general one. The ordinal in
    // the title comes from the argument, not from the record.
    const auto e = curator_archive::EntryOf(record, 4);
    EXPECT_EQ(e.title, "第4任馆主");
    EXPECT_EQ(e.des, "在诡秘世界中存活12天，晋升为非凡者，完成献祭5次。");
    EXPECT_EQ(e.comment, "两周有余。");
    EXPECT_EQ(e.nameIndex, 1);
    // 3 days fail the ">=10" condition, so the general row is the one left.
    record.survivalDays = 3;
    EXPECT_EQ(curator_archive::EntryOf(record, 1).comment, "他来过。");
    // No row matches: no comment and no plate, and nothing breaks.
    c.curatorConfigs.list = {veteran};
    const auto none = curator_archive::EntryOf(record, 2);
    EXPECT_TRUE(none.comment.empty());
    // The plate index is -1 because 0 is a real plate, the one the general row uses.
    EXPECT_EQ(none.nameIndex, -1);
    ConfigManager::Reset();
}

TEST(PlayerScreen, GaugeAndColouredChange) {
    struct Case {
        float net;
        float gauge;
        const char* text;
    };
    // The gauge rests at 0.5. A gain adds net / 40, so 5 gives 0.625, and 35 stops at 1. A loss
    // pulls harder: -8 takes off 0.25, where the gains' rate would take 0.2, and -30 stops at 0.
    const Case cases[] = {
        {5, 0.625f, "<color=#4DA6FF>+5</color>"}, {-8, 0.25f, "<color=#FF4D4D>-8</color>"},
        {-30, 0, "<color=#FF4D4D>-30</color>"},   {35, 1, "<color=#4DA6FF>+35</color>"},
        {0, 0.5f, "<color=#FFFFFF>0</color>"},    {2.456f, 0.5614f, "<color=#4DA6FF>+2.46</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.net);
        // The tolerance is needed because 0.5614 is itself rounded: 0.5 + 2.456 / 40 is 0.5614
        // exactly to four places but not in floats.
        EXPECT_NEAR(player_screen::CalculateSliderValue(c.net), c.gauge, 1e-4);
        // The loss colour here is #FF4D4D, not the darker red of hub_text::Forecast, so the two
        // formatters cannot stand in for each other.
        EXPECT_EQ(player_screen::ColoredChange(c.net), c.text);
    }
    EXPECT_EQ(player_screen::SealText(47.5f), "当前封印：47.5");
    EXPECT_EQ(player_screen::SealText(50), "当前封印：50");
}

}  // namespace

// The per-instance record: identification, bonuses, pollution, score, sale value and income.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "core/save/game_data.hpp"
#include "items/item_fixture.hpp"
#include "items/model/guid.hpp"
#include "items/model/inventory.hpp"
#include "items/model/item.hpp"

using namespace test_items;

namespace {

using ItemPropertyTest = ItemsTest;

// Checks the per-instance record, alone and through the grid and booth items that hold it. Tests
// that need exact numbers build a record by hand with WithAffixes, where the effect comes from the
// table row of the affix id and the strength from the value passed in. Tests of the roll itself go
// through Create, which reads the kind from the table. The fixture installs new tables before each
// test, so a test may edit them freely.
ItemPropertyPtr WithAffixes(int code, std::vector<AffixData> affixes, IdentifyStatus status,
                            float seal = 10) {
    auto p = std::make_shared<ItemProperty>();
    p->code = code;
    p->SetSealBaseValue(seal);
    p->affixes = std::move(affixes);
    p->identifyStatus = status;
    return p;
}

// The kind's minimum and maximum seal values are both 5, so the rolled value is fixed and the
// score is 5 x 5 = 25. Having nothing to identify, the record must refuse Identify and keep its
// status.
TEST_F(ItemPropertyTest, KindWithoutIdentificationHasNoAffixesAndScoresSealSquared) {
    auto p = ItemProperty::Create(k2x2);
    EXPECT_TRUE(p->affixes.empty());
    EXPECT_EQ(p->identifyStatus, IdentifyStatus::NotRequired);
    EXPECT_FALSE(p->Identify());
    EXPECT_EQ(p->identifyStatus, IdentifyStatus::NotRequired);
    EXPECT_EQ(p->AttackFinalAdd() + p->HpFinalAdd() + p->AttackSpeedFinalAdd() + p->PriceFinalAdd(), 0);
    EXPECT_EQ(p->BasePurifyMapId(), -1);
    EXPECT_FLOAT_EQ(p->GetBaseScore(), 25);  // seal value 5
}

// The roll is random, so several instances are checked. The pool of this kind has three affixes,
// which bounds the count at 3.
TEST_F(ItemPropertyTest, NewIdentifiableInstanceRollsDistinctAffixesAndWaitsForIdentification) {
    for (int round = 0; round < 20; ++round) {
        auto p = ItemProperty::Create(kMythic);
        ASSERT_FALSE(p->affixes.empty());
        EXPECT_LE(p->affixes.size(), 3u);
        std::set<int> ids;
        for (const auto& a : p->affixes) ids.insert(a.id);
        // The set drops duplicates, so equal sizes mean that no affix id was rolled twice for one
        // instance.
        EXPECT_EQ(ids.size(), p->affixes.size());
        EXPECT_EQ(p->identifyStatus, IdentifyStatus::Pending);
        EXPECT_EQ(p->itemState, ItemState::normal);
        EXPECT_FALSE(p->isPolluted);
    }
}

// Identification is the switch for the attack bonus. The affix adds its square to the score, so
// with a seal value of 10 the score goes from 10 x 10 = 100 to 100 + 30 x 30 = 1000.
TEST_F(ItemPropertyTest, BonusesCountOnlyOnceIdentified) {
    auto p = WithAffixes(kMythic, {{aAttack, 30}}, IdentifyStatus::Pending, 10);
    EXPECT_EQ(p->AttackBaseAdd(), 0);
    EXPECT_EQ(p->AttackFinalAdd(), 0);
    EXPECT_FLOAT_EQ(p->GetBaseScore(), 100);  // A = 0 until identified
    EXPECT_TRUE(p->Identify());
    // Only the first call reports a change; a repeated call returns false and must not add the
    // bonus again.
    EXPECT_FALSE(p->Identify());
    EXPECT_EQ(p->AttackBaseAdd(), 30);
    EXPECT_EQ(p->AttackFinalAdd(), 30);
    EXPECT_FLOAT_EQ(p->GetBaseScore(), 100 + 900);
}

TEST_F(ItemPropertyTest, AffixesOfOneEffectAddUp) {
    // A seal value of 0 removes the seal term, so the score shows the affix terms alone: 225 + 100
    // = 325. The two HP rows share one id and still add up to 30.
    auto p = WithAffixes(kMythic, {{aHp, 20}, {aHp, 10}, {aSpeed, 50}}, IdentifyStatus::Identified, 0);
    EXPECT_EQ(p->HpBaseAdd(), 30);
    EXPECT_EQ(p->GetAddByEffect(AffixEffect::Attack), 0);
    // H = 0.5 x 30 = 15, V = 50 / 5 = 10.
    EXPECT_FLOAT_EQ(p->GetBaseScore(), 15 * 15 + 10 * 10);
}

TEST_F(ItemPropertyTest, PollutionZeroesEveryFinalValueButKeepsTheBaseOnes) {
    auto p = WithAffixes(kMythic, {{aAttack, 30}, {aValue, 0.15f}, {aIncome, 0.5f}, {aPurify, 0}},
                         IdentifyStatus::Identified, 10);
    // The item and the test share one record, so the flag set on p further down changes the item's
    // price and interest at once, with no call on the item.
    InventoryItem item(kMythic, 2, 2, 0, 0, 0, 0, std::nullopt, false);
    item.itemProperty = p;
    // The bonuses are fractions of the kind's own figures: 100 x 1.15 = 115 for the price and 10 x
    // 1.5 = 15 for the interest.
    EXPECT_FLOAT_EQ(item.Price(), 115);
    EXPECT_FLOAT_EQ(item.Interest(), 15);
    EXPECT_EQ(p->FinalPurifyMapId(), 7);
    EXPECT_GT(p->GetFinalScore(), 0);

    p->isPolluted = true;
    EXPECT_EQ(p->SealFinalValue(), 0);
    EXPECT_EQ(p->SealBaseValue(), 10);
    EXPECT_EQ(p->AttackBaseAdd(), 30);
    EXPECT_EQ(p->AttackFinalAdd(), 0);
    EXPECT_EQ(p->PriceFinalAdd(), 0);
    EXPECT_FLOAT_EQ(item.Price(), 100);    // plain price
    EXPECT_FLOAT_EQ(item.Interest(), 10);  // plain interest
    EXPECT_EQ(p->BasePurifyMapId(), 7);
    // The final map id of a polluted record is 0, while a record with no purify affix has a base
    // id of -1. Code that tests for "no map" has to know which of the two it asked for.
    EXPECT_EQ(p->FinalPurifyMapId(), 0);
    EXPECT_EQ(p->GetFinalScore(), 0);
    EXPECT_GT(p->GetBaseScore(), 0);
}

TEST_F(ItemPropertyTest, ScoreMultiplier) {
    struct Case {
        const char* name;
        std::vector<AffixData> affixes;
        IdentifyStatus status;
        float multiplier;
    };
    // The multiplier starts at 1 and gains 2 for income, 2.5 for purify and 2 for an identified
    // value bonus, so all three give 7.5. With a seal value of 4 the last case scores 16 x 7.5 =
    // 120.
    const Case cases[] = {
        {"None", {}, IdentifyStatus::NotRequired, 1.0f},
        // Income and purify count whether identified or not.
        {"IncomeUnidentified", {{aIncome, 0.5f}}, IdentifyStatus::Pending, 3.0f},
        {"PurifyUnidentified", {{aPurify, 0}}, IdentifyStatus::Pending, 3.5f},
        {"PurifyAndIncome", {{aPurify, 0}, {aIncome, 0.5f}}, IdentifyStatus::Pending, 5.5f},
        // The value bonus only once identified.
        {"ValueUnidentified", {{aValue, 0.15f}}, IdentifyStatus::Pending, 1.0f},
        {"ValueIdentified", {{aValue, 0.15f}}, IdentifyStatus::Identified, 3.0f},
        {"All", {{aPurify, 0}, {aIncome, 0.5f}, {aValue, 0.15f}}, IdentifyStatus::Identified, 7.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = WithAffixes(kMythic, c.affixes, c.status, 4);
        EXPECT_FLOAT_EQ(p->GetBaseScore(), 16 * c.multiplier);
    }
}

// The booth item reads the shared record on every call, so identifying p afterwards raises the
// interest from 10 to 15. The same unidentified affix already counts in the score multiplier, but
// not here.
TEST_F(ItemPropertyTest, UnidentifiedIncomeLeavesInterestAtBase) {
    auto p = WithAffixes(kMythic, {{aIncome, 0.5f}}, IdentifyStatus::Pending);
    BoothItem exhibit(kMythic, p);
    EXPECT_FLOAT_EQ(exhibit.Interest(), 10);
    p->Identify();
    EXPECT_FLOAT_EQ(exhibit.Interest(), 15);
}

TEST_F(ItemPropertyTest, LaterPurifyAffixWinsAndCacheIsRebuiltAfterLoading) {
    auto& affixes = ConfigManager::Instance().affixConfigs.list;
    // The new row maps affix 200 to map 9, while aPurify maps to 7. Both are on the record, so the
    // result shows which one wins.
    affixes.push_back(AffixRow(200, AffixEffect::PurifyMap, 0, 0, 9));
    auto p = WithAffixes(kMythic, {{aPurify, 0}, {200, 0}}, IdentifyStatus::Pending);
    EXPECT_EQ(p->BasePurifyMapId(), 9);

    ItemProperty loaded;
    ASSERT_TRUE(engine::json::Parse(engine::json::Dump(*p), loaded));
    EXPECT_EQ(loaded.affixes, p->affixes);
    // The map id is not among the saved keys, so a loaded record has to work it out again from its
    // affixes. Without that step the id would be lost on loading.
    EXPECT_EQ(loaded.BasePurifyMapId(), 9);
}

TEST_F(ItemPropertyTest, PollutionChanceGrowsByDayUpToHalf) {
    const std::pair<int, float> chances[] = {{1, 0.05f}, {2, 0.10f}, {9, 0.45f}, {10, 0.5f}, {25, 0.5f}};
    // Each day adds 5 %: day 9 gives 0.45 and day 10 reaches 0.5. Day 25 would give 1.25 without
    // the cap.
    for (auto [days, chance] : chances) EXPECT_FLOAT_EQ(ItemProperty::PollutionChance(days), chance) << days;
}

TEST_F(ItemPropertyTest, DailyPollutionCheck) {
    // The day is counted before the chance is worked out, so the first call already uses day 1.
    // Passing the draw in makes the outcome exact, and a draw pollutes when it lies under the
    // chance.
    ItemProperty p;
    // Day 1: a draw of 0.06 misses the 5 % chance.
    EXPECT_FALSE(p.OnNewDayCheckPollution(0.06));
    EXPECT_EQ(p.exhibitDays, 1);
    EXPECT_FALSE(GameData::needPollutionStory);
    // Day 2: the same draw is under 10 %.
    EXPECT_TRUE(p.OnNewDayCheckPollution(0.06));
    EXPECT_TRUE(p.isPolluted);
    EXPECT_EQ(p.exhibitDays, 2);
    EXPECT_TRUE(GameData::needPollutionStory);
    // Polluted for good: the days stop counting.
    GameData::needPollutionStory = false;
    // A draw of 0.0 would hit at any chance above zero, so the refusal can come only from the
    // record being polluted already. The story flag was cleared just before to show that it is not
    // raised a second time.
    EXPECT_FALSE(p.OnNewDayCheckPollution(0.0));
    EXPECT_FALSE(p.OnNewDayCheckPollution());
    EXPECT_EQ(p.exhibitDays, 2);
    EXPECT_FALSE(GameData::needPollutionStory);
}

TEST_F(ItemPropertyTest, SavedFieldsInOrder) {
    auto p = WithAffixes(kMythic, {{aAttack, 30}}, IdentifyStatus::Identified, 12);
    engine::Json j;
    p->WriteJson(j);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    // The whole list is compared in order, so renaming, moving, adding or dropping a saved field
    // fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"code", "_sealValue", "identifyStatus", "itemState",
                                              "exhibitDays", "isPolluted", "affixes"}));
    EXPECT_EQ(j["affixes"][0]["id"], aAttack);
    EXPECT_EQ(j["identifyStatus"], 1);
}

using InventoryItemTest = ItemsTest;

// A clone stands for another cell of the same item: the root is at 4,1 and this one at 5,2. It
// shares the id and root position, by which the root can be found, but property, stack count and
// reveal state must be read from the root.
TEST_F(InventoryItemTest, CloneKeepsIdentityButNeverPropertyOrStack) {
    InventoryItem root(k3x2, 3, 2, 4, 1, 4, 1, std::nullopt, true);
    root.itemProperty = std::make_shared<ItemProperty>();
    root.SetStackCount(7);
    root.SetLoadEnd(false);
    auto clone = root.Clone(5, 2);
    EXPECT_EQ(clone->Code(), k3x2);
    EXPECT_EQ(clone->UniqueID(), root.UniqueID());
    EXPECT_EQ(clone->Width(), 3);
    EXPECT_EQ(clone->Height(), 2);
    EXPECT_EQ(clone->RootX, 4);
    EXPECT_EQ(clone->RootY, 1);
    EXPECT_TRUE(clone->IsRotate);
    EXPECT_EQ(clone->x, 5);
    EXPECT_EQ(clone->y, 2);
    EXPECT_FALSE(clone->IsRoot());
    EXPECT_EQ(clone->itemProperty, nullptr);
    EXPECT_EQ(clone->StackCount(), 1);
    EXPECT_TRUE(clone->LoadEnd());
}

TEST_F(InventoryItemTest, IdentifiersAreFreshLowerCaseGuids) {
    // The fixed 4 and the 8, 9, a or b after the next dash are the version and variant marks of a
    // random (version 4) GUID.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        InventoryItem item(k1x1, 1, 1, 0, 0, 0, 0, std::nullopt, false);
        EXPECT_TRUE(std::regex_match(item.UniqueID(), form)) << item.UniqueID();
        seen.insert(item.UniqueID());
    }
    EXPECT_EQ(seen.size(), 200u);
    // An id passed in is kept as it is, even when it does not have the GUID form.
    InventoryItem named(k1x1, 1, 1, 0, 0, 0, 0, std::string("given"), false);
    EXPECT_EQ(named.UniqueID(), "given");
}

TEST_F(InventoryItemTest, OverlayFlagComesFromTheKind) {
    // The constructor takes only the code, so the flag has to be looked up in the item table. Code
    // 999 has no row there and counts as not stackable.
    EXPECT_TRUE(InventoryItem(kStack, 1, 1, 0, 0, 0, 0, std::nullopt, false).IsOverlayItem());
    EXPECT_FALSE(InventoryItem(k1x1, 1, 1, 0, 0, 0, 0, std::nullopt, false).IsOverlayItem());
    EXPECT_FALSE(InventoryItem(999, 1, 1, 0, 0, 0, 0, std::nullopt, false).IsOverlayItem());
    // Unknown kinds are worth nothing rather than failing.
    InventoryItem unknown(999, 1, 1, 0, 0, 0, 0, std::nullopt, false);
    EXPECT_EQ(unknown.Price(), 0);
    EXPECT_EQ(unknown.Interest(), 0);
}

}  // namespace

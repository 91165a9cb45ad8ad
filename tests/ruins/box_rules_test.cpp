// The container rules: cost and danger for a curator's level, how contents are made (forced list,
// weighted draw with first fit, fill to the brim with the mythic guarantee and its round limit),
// the free passes of a sealed container, the first search's consequences and the test-fill list.
#include "ruins/model/box_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player/player_info.hpp"
#include "engine/base/json_record.hpp"
#include "engine/base/log.hpp"
#include "items/item_fixture.hpp"

namespace {

using namespace test_items;

// The tests change the fields they care about after this call. Width and height are left at the
// type's own defaults, which the fill test counts as 8 by 6.
BoxDetails Kind(int minSan, int maxSan, int limit) {
    BoxDetails b;
    b.code = 2001;
    b.boxName = "破旧木箱";
    b.minimumSan = minSan;
    b.maximumSan = maxSan;
    b.playerLevelLimit = limit;
    b.minimumQuantity = 1;
    b.maximumQuantity = 3;
    b.items = {{k1x1, 100}};
    return b;
}

class BoxRulesTest : public ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // With the limit of 4 that many tests use, level 2 is two levels short, which triples the
        // cost.
        player.level = 2;
        player.maxSanValue = 100;
        player.sanValue = 100;
    }
    // The grid takes its size from the kind, so a test must set width and height before calling
    // this.
    Inventory Grid(const BoxDetails& kind) { return box_rules::NewContents(kind); }
    PlayerInfo player;
    GameInfo run;
};

TEST_F(BoxRulesTest, CostTextDangerAndMarkersFollowTheLevelAgainstTheLimit) {
    const BoxDetails kind = Kind(3, 5, 4);
    // The cost range is multiplied by limit - level + 1, but by at least 1. For level 3 that is 4
    // - 3 + 1 = 2, so 3-5 becomes 6-10. For level 7 it would be -2 and is held at 1. An opened box
    // is decided before the level is looked at.
    struct Case {
        int level;
        bool opened;
        const char* cost;
        bool safeSprite, confirm;
        box_rules::LabelMarker marker;
    };
    const Case cases[] = {
        {2, false, "9-15", false, true, box_rules::LabelMarker::Danger},  // factor 4 - 2 + 1 = 3
        {3, false, "6-10", false, true, box_rules::LabelMarker::Danger},
        {4, false, "3-5", true, false, box_rules::LabelMarker::Safe},     // at the limit: safe
        {7, false, "3-5", true, false, box_rules::LabelMarker::Safe},     // the factor never drops below 1
        {2, true, "0-0", true, false, box_rules::LabelMarker::Searched},  // opened: free and searched
    };
    for (const Case& c : cases) {
        const BoxData data(kind.code, c.opened);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(box_rules::CostText(data, kind, c.level), c.cost);
        EXPECT_EQ(box_rules::ShowsSafeSprite(data, kind, c.level), c.safeSprite);
        EXPECT_EQ(box_rules::NeedsDangerConfirmation(data, kind, c.level), c.confirm);
        EXPECT_EQ(box_rules::MarkerFor(data, kind, c.level), c.marker);
    }
}

TEST_F(BoxRulesTest, TheFirstSearchPaysWithinTheRangeLogsAndSavesOnce) {
    const BoxDetails kind = Kind(3, 5, 4);
    std::vector<int> costs;
    // Fixed seeds make the costs the same on each run, and 40 of them are enough for both ends of
    // the range to turn up.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SharedRandom::Seed(seed);
        player.sanValue = 100;
        // A new run for each seed keeps the log at a single entry, which the size check below
        // relies on.
        GameInfo r;
        int saves = 0, updates = 0;
        struct Counter {
            int* n;
            void On() { ++*n; }
        } counter{&updates};
        EventHandler::ExploreLogUpdate.Subscribe(&counter, &Counter::On);
        box_rules::FirstSearchHooks hooks;
        hooks.save = [&] { ++saves; };
        // The two flags are invincibility and the debug switch that forces the gaze, both off
        // here.
        const auto result = box_rules::FirstSearch(player, r, kind, false, false, hooks);
        // The counter lives for one pass of the loop, so its handler must be removed before it
        // goes. Otherwise the next update would call a dead object.
        EventHandler::ExploreLogUpdate.Unsubscribe(&counter, &Counter::On);
        ASSERT_FALSE(result.sanUsedUp);
        EXPECT_GE(result.cost, 9);
        EXPECT_LE(result.cost, 15);
        EXPECT_EQ(player.sanValue, 100 - result.cost);
        ASSERT_EQ(r.exploreLogData.logs.size(), 1u);
        // Level 2 is below the limit of 4, so the loss is logged as severe.
        EXPECT_EQ(r.exploreLogData.logs[0].type, ExploreLogType::SearchSevereSanLoss);
        EXPECT_EQ(r.exploreLogData.logs[0].targetName, "破旧木箱");
        EXPECT_EQ(r.exploreLogData.logs[0].value, result.cost);
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(updates, 1);
        costs.push_back(result.cost);
    }
    // Both ends of the range come up.
    EXPECT_NE(std::find(costs.begin(), costs.end(), 9), costs.end());
    EXPECT_NE(std::find(costs.begin(), costs.end(), 15), costs.end());
}

TEST_F(BoxRulesTest, TheLogCallsItSevereUpToAndIncludingTheLimit) {
    const BoxDetails kind = Kind(1, 1, 4);
    // The border lies one level higher than for the label: at level 4 the box is marked safe, yet
    // its loss is still logged as severe. The plain entry starts at level 5.
    for (auto [level, type] : {std::pair{3, ExploreLogType::SearchSevereSanLoss},
                               {4, ExploreLogType::SearchSevereSanLoss},
                               {5, ExploreLogType::SearchSanLoss}}) {
        player.level = level;
        GameInfo r;
        // No hooks are set, so FirstSearch has to work without them.
        box_rules::FirstSearch(player, r, kind, false, false, {});
        ASSERT_EQ(r.exploreLogData.logs.size(), 1u);
        EXPECT_EQ(r.exploreLogData.logs[0].type, type) << level;
    }
}

TEST_F(BoxRulesTest, APaymentThatUsesUpTheSanStopsBeforeTheLogTheGazeAndTheSave) {
    EventLog events;
    events.Listen();
    BoxDetails kind = Kind(3, 5, 4);
    kind.gazeProbability = 2;  // would always call the gaze
    // The cheapest search costs 3 x 3 = 9, so 5 San cannot cover it. The San ends at 0 and not
    // below.
    player.sanValue = 5;
    int saves = 0, shrinks = 0, props = 0;
    box_rules::FirstSearchHooks hooks;
    hooks.save = [&] { ++saves; };
    hooks.startShrink = [&] { ++shrinks; };
    // The comma expression counts the call and then returns false, which means that the prop did
    // not fire.
    hooks.cancelGazeProp = [&] { return ++props, false; };
    const auto result = box_rules::FirstSearch(player, run, kind, false, false, hooks);
    EXPECT_TRUE(result.sanUsedUp);
    EXPECT_EQ(player.sanValue, 0);
    EXPECT_TRUE(run.exploreLogData.logs.empty());
    // The counters can only rise, so a sum of 0 shows that each hook was left alone.
    EXPECT_EQ(saves + shrinks + props, 0);
    EXPECT_EQ(events.sanZero.size(), 1u);
}

TEST_F(BoxRulesTest, TheGazeRollTheCancellingPropAndInvincibility) {
    // The steps build on each other. The prop is asked once the gaze is called, by the roll or by
    // the debug switch. The circle starts to shrink if the prop did not fire and no shrinking is
    // under way. Invincibility skips all of this, even with the switch on.
    struct Case {
        const char* what;
        double probability;
        bool triggerGaze, invincible, propFires, shrinking;
        int propAsked, started;
    };
    // Probabilities above 1 and below 0 fix the outcome of the roll, so no seed is needed.
    const Case cases[] = {
        {"always", 1.5, false, false, false, false, 1, 1},
        {"never", -1, false, false, false, false, 0, 0},
        {"zero never", 0, false, false, false, false, 0, 0},
        {"debug switch", 0, true, false, false, false, 1, 1},
        {"prop cancels", 1.5, false, false, true, false, 1, 0},
        // The prop is asked even while the circle already shrinks, and is used up.
        {"already shrinking", 1.5, false, false, false, true, 1, 0},
        {"invincible", 1.5, true, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.sanValue = 100;
        GameInfo r;
        BoxDetails kind = Kind(3, 5, 4);
        kind.gazeProbability = c.probability;
        int asked = 0, started = 0, saves = 0;
        box_rules::FirstSearchHooks hooks;
        hooks.cancelGazeProp = [&] { return ++asked, c.propFires; };
        hooks.isShrinking = [&] { return c.shrinking; };
        hooks.startShrink = [&] { ++started; };
        hooks.save = [&] { ++saves; };
        const auto result = box_rules::FirstSearch(player, r, kind, c.invincible, c.triggerGaze, hooks);
        EXPECT_EQ(asked, c.propAsked);
        EXPECT_EQ(started, c.started);
        // The save happens once whatever became of the gaze, and also when the search was free.
        EXPECT_EQ(saves, 1);
        if (c.invincible) {
            EXPECT_EQ(result.cost, 0);
            EXPECT_EQ(player.sanValue, 100);
        }
    }
}

TEST_F(BoxRulesTest, ANormalFillDrawsACountInTheRangeAndPlacesByFirstFit) {
    BoxDetails kind = Kind(1, 1, 1);
    kind.width = 4;
    kind.height = 3;
    // Equal bounds fix the count at three, so the drawing below does not depend on a random number
    // of items.
    kind.minimumQuantity = kind.maximumQuantity = 3;
    // The weight of 0 keeps the 1x1 item from being drawn, so it cannot fill the empty bottom row.
    kind.items = {{999, 100}, {k2x2, 100}, {k1x1, 0}};  // an unknown code is skipped
    // The contents are stored in the run under the key, and the returned pointer refers to that
    // entry. It belongs to the run, so the caller must not free it.
    Inventory* inv = box_rules::CreateBoxItems(run, "3_4", kind, Grid(kind), {});
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv, run.itemInventoryKeyValuePairs.TryGet("3_4"));
    EXPECT_EQ(inv->inventoryType, InventoryType::遗迹);
    EXPECT_EQ(inv->name, "破旧木箱");
    // Two 2x2 fit in row order; the third has no room, and the draws stop at 3 x 50.
    EXPECT_EQ(Draw(*inv), (std::vector<std::string>{"aabb", "aabb", "...."})) << Show(Draw(*inv));
    // A root must be linked to its item's data, while other entries may come without it.
    for (const auto& item : inv->GetAllItems()) EXPECT_TRUE(item->itemProperty || !item->IsRoot());
}

TEST_F(BoxRulesTest, ACountRangeOfZeroGivesAnEmptyContainerThatStillCosts) {
    BoxDetails kind = Kind(2, 2, 1);
    kind.minimumQuantity = kind.maximumQuantity = 0;
    Inventory* inv = box_rules::CreateBoxItems(run, "1_1", kind, Grid(kind), {});
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE(inv->IsEmpty());
    const auto result = box_rules::FirstSearch(player, run, kind, false, false, {});
    // The limit is 1 and the level 2, so the factor is 1 and the cost is 2. An empty container
    // does not waive it.
    EXPECT_EQ(result.cost, 2);
    EXPECT_EQ(player.sanValue, 98);
}

TEST_F(BoxRulesTest, TheForcedListPlacesExactlyItsCodesWithTheirLogLines) {
    engine::LogCapture log;
    BoxDetails kind = Kind(1, 1, 1);
    kind.width = 4;
    kind.height = 3;
    // The codes are tried in the order given, without the kind's own item list. The 3x3 item takes
    // columns 0 to 2 of the 4 by 3 grid, 999 is unknown, and the 2x2 item finds a single free
    // column. The 1x1 item still goes to (3,0), so a failure does not end the list.
    Inventory* inv = box_rules::CreateBoxItems(run, "2_2", kind, Grid(kind), {k3x3, 999, k2x2, k1x1});
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(Draw(*inv), (std::vector<std::string>{"aaab", "aaa.", "aaa."})) << Show(Draw(*inv));
    EXPECT_EQ(log.Count("[强制生成] 物品9(9) 放在 (0,0)"), 1);
    EXPECT_EQ(log.Count("强制物品ID 999 不存在，已跳过"), 1);
    EXPECT_EQ(log.Count("[强制生成失败] 物品4(4) 空间不足，无法放置！"), 1);
    EXPECT_EQ(log.Count("[强制生成] 物品1(1) 放在 (3,0)"), 1);
}

TEST_F(BoxRulesTest, FillAllFillsToTheBrimWithOneMythicFirstWhenTheListHasOne) {
    for (bool withMythic : {true, false}) {
        SCOPED_TRACE(withMythic);
        engine::LogCapture log;
        GameInfo r;
        BoxDetails kind = Kind(1, 1, 1);
        kind.isFillInItems = true;
        // The 1x1 item fits any gap, so the 48 cells can be filled completely.
        kind.items = {{k3x1, 100}, {k2x1, 100}, {k1x1, 100}};
        // With a weight of 1 against 300 a plain draw would seldom pick the mythic item, so its
        // presence shows the guarantee at work.
        if (withMythic) kind.items.push_back({kMythic, 1});
        Inventory* inv = box_rules::CreateBoxItemsFillAll(r, "5_5", kind, Grid(kind));
        ASSERT_NE(inv, nullptr);
        EXPECT_EQ(inv->GetOccupiedCellCount(), 8 * 6);
        EXPECT_FALSE(Inventory::CanPlaceAnyItem(*inv, kind.items));
        EXPECT_EQ(log.Count("放入神话物品成功 物品30"), withMythic ? 1 : 0);
        // Later draws may pick the mythic item again, so its number is checked as a minimum, while
        // the guaranteed placement is logged once.
        EXPECT_GE(inv->GetItemCount(kMythic), withMythic ? 1 : 0);
        // Freshly made items have not been revealed to the player yet.
        for (const auto& item : inv->GetAllItems()) EXPECT_FALSE(item->LoadEnd());
        // This message belongs to the round limit. Its absence shows that the filling ended
        // because the grid was full.
        EXPECT_EQ(log.Count("[宝箱填满]"), 0);
    }
}

TEST_F(BoxRulesTest, FillAllTurnsAnItemThatFitsOnlyTurned) {
    BoxDetails kind = Kind(1, 1, 1);
    kind.width = 3;
    kind.height = 1;
    // The item is one cell wide and three high, while the grid is three wide and one high, so it
    // fits only when turned.
    kind.items = {{k1x3, 100}};
    Inventory* inv = box_rules::CreateBoxItemsFillAll(run, "0_0", kind, Grid(kind));
    ASSERT_NE(inv, nullptr);
    auto root = inv->GetItem(0, 0);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsRotate);
    // Width gives the size as it lies, after turning: 3 instead of 1.
    EXPECT_EQ(root->Width(), 3);
    EXPECT_EQ(inv->GetOccupiedCellCount(), 3);
}

TEST_F(BoxRulesTest, FillAllStopsAfterFiveHundredRoundsWhenNothingCanBeDrawn) {
    engine::LogCapture log;
    BoxDetails kind = Kind(1, 1, 1);
    // Filling goes on while something in the list would fit, and here that stays true. A total
    // weight of 0 yields no item, so the round limit is the one way out.
    kind.items = {{k1x1, 0}};  // fits everywhere, never drawn
    Inventory* inv = box_rules::CreateBoxItemsFillAll(run, "0_0", kind, Grid(kind));
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE(inv->IsEmpty());
    EXPECT_EQ(log.Count("[宝箱填满] 超过安全次数，强制终止"), 1);
}

TEST_F(BoxRulesTest, FreePassesComeInOrderAndOnlyTheBossProgressIsUsedUp) {
    // The passes are tried as privilege, boss progress, free map. A progress of 3 is enough and
    // drops to 0 when used, while 2 is not enough and stays. With the privilege the 3 is kept for
    // later.
    struct Case {
        bool privilege;
        int progress;
        bool freeMap;
        box_rules::AdvertPass pass;
        int progressAfter;
    };
    const Case cases[] = {
        {true, 3, true, box_rules::AdvertPass::Privilege, 3},
        {false, 3, true, box_rules::AdvertPass::BossProgress, 0},
        {false, 2, true, box_rules::AdvertPass::FreeMap, 2},
        {false, 2, false, box_rules::AdvertPass::None, 2},
    };
    for (const Case& c : cases) {
        player.SetAd_freeTaskProgress(c.progress);
        EXPECT_EQ(box_rules::TakeAdvertPass(c.privilege, player, c.freeMap), c.pass);
        EXPECT_EQ(player.Ad_freeTaskProgress(), c.progressAfter);
    }
}

TEST_F(BoxRulesTest, SavedContentsComeBackWithWhatWasLeftAndWhatWasRevealed) {
    BoxDetails kind = Kind(1, 1, 1);
    // Three items two cells wide lie side by side in the first row, at columns 0, 2 and 4.
    kind.minimumQuantity = kind.maximumQuantity = 3;
    kind.items = {{k2x1, 100}};
    run.boxKeyValuePairs.Set("4_7", BoxData(kind.code, true));
    Inventory* inv = box_rules::CreateBoxItems(run, "4_7", kind, Grid(kind), {});
    ASSERT_NE(inv, nullptr);
    ASSERT_TRUE(inv->Remove(2, 0, 1));                                    // the middle one was taken
    inv->SetItemLoadEndByUniqueID(inv->GetItem(0, 0)->UniqueID(), true);  // the first one was seen
    const std::vector<std::string> before = Draw(*inv);
    // Capitals mark a revealed item. The letters are given out anew for each drawing, so the third
    // item is now b, and the gap shows where the second one was.
    ASSERT_EQ(before[0].substr(0, 6), "AA..bb") << Show(before);
    GameInfo loaded;
    ASSERT_TRUE(engine::json::Parse(engine::json::Dump(run), loaded));
    // Both the contents and the box's own record are kept under the same key, and both must
    // survive the trip through JSON.
    ASSERT_TRUE(loaded.itemInventoryKeyValuePairs.contains("4_7"));
    EXPECT_EQ(*loaded.boxKeyValuePairs.TryGet("4_7"), BoxData(kind.code, true));
    const Inventory& back = *loaded.itemInventoryKeyValuePairs.TryGet("4_7");
    // Comparing the drawings covers places, sizes and the revealed state together.
    EXPECT_EQ(Draw(back), before) << Show(Draw(back));
    // The item that was taken must not be filled in again on loading.
    EXPECT_EQ(back.GetItemCount(k2x1), 2);
}

TEST_F(BoxRulesTest, TheTestFillListKeepsKnownCodesAndNamesEveryBadPiece) {
    // Commas and blanks both separate, and empty pieces between them are skipped without a
    // message. A bad piece adds its message and the reading goes on, so the 9 at the end is still
    // found.
    const auto parsed = box_rules::ParseFillList("1, 4,,abc 999  9");
    EXPECT_EQ(parsed.codes, (std::vector<int>{k1x1, k2x2, k3x3}));
    EXPECT_EQ(parsed.messages, (std::vector<std::string>{"无法解析的数字: abc", "无法找到item999"}));
    // An empty text is no mistake: it gives neither codes nor messages.
    EXPECT_TRUE(box_rules::ParseFillList("").codes.empty());
    EXPECT_TRUE(box_rules::ParseFillList("").messages.empty());
}

}  // namespace

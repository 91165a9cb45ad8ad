// The day's sacrifice tasks on the records: the draw per curator level and its fallback, stale
// condition ids mended once, submitting backpack first, filling with coins at twice the price,
// the reward only on completion, and the redraw gate with the advert, the next day and the
// no-ads privilege on the wall clock.
#include "core/save/task_rules.hpp"

#include <gtest/gtest.h>

#include "engine/base/prefs.hpp"
#include "engine/base/wall_clock.hpp"
#include "museum/museum_fixture.hpp"
#include "online/model/privilege_manager.hpp"

using namespace museum_test;

namespace {

constexpr int kStack = kFloorStack;  // stackable, so a count is one stack
constexpr int kCheap = kFloorB;      // price 50

// The id is only meaningful inside one task row: ids 1 and 2 recur in several rows below with
// different item codes. A stored id must therefore be looked up together with the task code it was
// drawn from.
TaskConditionDetails Cond(int id, int code, int quantity) { return {id, code, quantity}; }

// The two rewards default to 0, so a row given without them, such as 8013, would add nothing to
// either value on completion.
TaskDetails Task(int code, int level, int playerLevel, std::vector<TaskConditionDetails> conditions,
                 int seal = 0, int san = 0) {
    TaskDetails t;
    t.code = code;
    t.level = level;
    t.playerLevel = playerLevel;
    t.taskConditionDetails = std::move(conditions);
    t.sealRewardValue = seal;
    t.sanRewardValue = san;
    return t;
}

// Replaces the task table with four small rows, so that each expected task code, quantity and cost
// in the tests can be worked out by hand from this class alone.
class TaskRulesTest : public MuseumFixture {
  protected:
    void SetUp() override {
        MuseumFixture::SetUp();
        // Pins the price in the item table that the base SetUp leaves behind. The cost tests
        // multiply by 50, so they would break with any other value here.
        for (auto& d : ConfigManager::Instance().ItemConfigs.list)
            if (d.code == kCheap) d.price = 50;
        // Row order matters: the first row supplies the fallback pair, so 8011 has to stay at the
        // front. Arguments are code, level, curator level, conditions, seal reward and san reward.
        ConfigManager::Instance().TaskConfigs.list = {
            Task(8011, 1, 1, {Cond(1, kStack, 3), Cond(2, kFloor, 1)}, 10, 12),
            Task(8012, 2, 1, {Cond(1, kLeft, 1), Cond(2, kRight, 1), Cond(3, kCheap, 3)}, 4, 24),
            Task(8013, 3, 1, {Cond(1, kFloorC, 1)}),  // one condition only
            Task(8021, 1, 2, {Cond(1, kFloorD, 2), Cond(2, kCheap, 1)}, 2, 14),
        };
        engine::prefs::Reload();  // the privilege lives in this test's preferences
    }

    // Today's task of a level with exactly these two stored conditions.
    void SetToday(int level, int taskId, std::vector<int> ids) {
        // Stores the choice the way a draw does: a task code per level, and next to it the ids of
        // two of that row's conditions, not their item codes.
        museum().taskIdKeyValuePairs[level] = taskId;
        museum().taskConditionValuePairs[level].values = std::move(ids);
        // Item marks left from an earlier draw must not survive into the hand-made task.
        museum().taskItems.clear();
        // Submit, CalcFillCost and DoFill take no level argument. They work on the level selected
        // here, so a test that stores a task without selecting it would act on another one.
        museum().curSelectTaskLevel = level;
    }
    // Puts the whole count into one stack at cell 0,0, so it can be called once per container. A
    // count of 0 places nothing, which lets a table case leave a container without the item.
    static void Stack(Inventory& inv, int count) {
        if (count > 0) inv.Place(kStack, 1, 1, 0, 0, false, ItemProperty::Create(kStack), count);
    }
    // Lays the pieces side by side from column 0 of the given row. The default row 1 keeps them
    // clear of the stack in row 0; a second kind in the same container needs a row of its own.
    static void Singles(Inventory& inv, int code, int count, int row = 1) {
        for (int i = 0; i < count; ++i) inv.Place(code, 1, 1, i, row, false, ItemProperty::Create(code));
    }
};

TEST_F(TaskRulesTest, TheDrawTakesEachLevelsRowAndFallsBackToTheFirstRowsPair) {
    struct Case {
        int playerLevel;
        int expected[3];  // task code per level after the draw
    };
    // Level 3 has one condition only and level 2 has no row for curator level 2: both take row 8011.
    for (const Case& c : {Case{1, {8011, 8012, 8011}}, Case{2, {8021, 8011, 8011}}}) {
        SCOPED_TRACE(c.playerLevel);
        // Row 8012 has three conditions, so its pair can differ from draw to draw. Repeating the
        // draw gives a doubled condition a chance to show up, and only properties that hold for
        // any pair are checked.
        for (int round = 0; round < 20; ++round) {
            museum().UpdateTask(c.playerLevel);
            for (int level = 1; level <= 3; ++level) {
                EXPECT_EQ(museum().taskIdKeyValuePairs[level], c.expected[level - 1]) << level;
                const auto& ids = museum().taskConditionValuePairs[level].values;
                ASSERT_EQ(ids.size(), 2u) << level;
                EXPECT_NE(ids[0], ids[1]);
                // Resolving the stored ids must give two different items as well. For curator
                // level 2, level 2 resolves against row 8011, so the pair is the stack item and
                // the floor item.
                const auto conditions = task_rules::Conditions(museum(), level);
                ASSERT_EQ(conditions.size(), 2u);
                EXPECT_NE(conditions[0].code, conditions[1].code);
            }
        }
    }
}

TEST_F(TaskRulesTest, StaleConditionIdsAreMendedOnceAndEveryoneSeesTheSamePair) {
    museum().UpdateTask(1);
    // The full draw comes first so that the other levels hold valid tasks. Then level 2 alone gets
    // ids 7 and 9, while row 8012 knows only 1 to 3.
    SetToday(2, 8012, {7, 9});  // ids the table no longer has
    // The count is taken as a base, so warnings written before this point do not disturb the check
    // for exactly one more.
    const int warningsBefore = log.Count("[献祭任务]");
    const auto first = task_rules::Conditions(museum(), 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(museum().taskIdKeyValuePairs[2], 8011) << "written back to the row the pair comes from";
    EXPECT_EQ(museum().taskConditionValuePairs[2].values,
              (std::vector<int>{first[0].conditionId, first[1].conditionId}));
    // Reading again must neither draw a new pair nor warn again, which works only because the
    // first read stored its result in the record.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(task_rules::Conditions(museum(), 2), first);
    EXPECT_EQ(log.Count("[献祭任务]"), warningsBefore + 1) << "logged once";
    // The task marks ask the same pair.
    for (const auto& c : first) EXPECT_TRUE(museum().IsTaskItem(c.code));
    // Submitting removes exactly what the card showed.
    Stack(warehouse(), 3);
    Singles(warehouse(), kFloor, 1);
    // The mended pair comes from row 8011, which asks for three stack items and one floor item.
    // The warehouse holds exactly that, so both counts end at 0. Level 2 is still the selected one
    // from SetToday.
    EXPECT_EQ(task_rules::Submit(museum(), backpack(), warehouse()), task_rules::Outcome::Done);
    EXPECT_EQ(warehouse().GetItemCount(kStack), 0);
    EXPECT_EQ(warehouse().GetItemCount(kFloor), 0);
}

TEST_F(TaskRulesTest, SubmitTakesTheBackpackFirstThenTheWarehouse) {
    struct Case {
        const char* name;
        int backpack, warehouse;  // units of the stack item (3 are asked)
        task_rules::Outcome outcome;
        int backpackLeft, warehouseLeft;
    };
    // In the split case the backpack gives its 1 unit and the warehouse the other 2, leaving 5 - 2
    // = 3. In the last case 1 + 1 = 2 is below 3, so both containers keep what they had.
    const Case cases[] = {
        {"split: backpack emptied, warehouse gives the rest", 1, 5, task_rules::Outcome::Done, 0, 3},
        {"exactly enough leaves none", 3, 0, task_rules::Outcome::Done, 0, 0},
        {"all from the backpack", 5, 2, task_rules::Outcome::Done, 2, 2},
        {"all from the warehouse", 0, 3, task_rules::Outcome::Done, 0, 0},
        {"one short: nothing removed", 1, 1, task_rules::Outcome::Short, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new record: after a completed case the old one would answer
        // AlreadyComplete. The task is stored after this call, since it belongs to the new record.
        store->CreateNewGame(false);
        SetToday(1, 8011, {1, 2});
        Stack(backpack(), c.backpack);
        Stack(warehouse(), c.warehouse);
        // The second condition is met in each case, so the stack count alone decides the outcome.
        // In the short case this piece must stay, which shows that all conditions are checked
        // before anything is taken.
        Singles(warehouse(), kFloor, 1);
        const int shortLogs = log.Count(task_rules::kShortLog);
        EXPECT_EQ(task_rules::Submit(museum(), backpack(), warehouse()), c.outcome);
        EXPECT_EQ(backpack().GetItemCount(kStack), c.backpackLeft);
        EXPECT_EQ(warehouse().GetItemCount(kStack), c.warehouseLeft);
        const bool done = c.outcome == task_rules::Outcome::Done;
        EXPECT_EQ(museum().todayTaskIsComplete, done);
        EXPECT_EQ(warehouse().GetItemCount(kFloor), done ? 0 : 1);
        EXPECT_EQ(log.Count(task_rules::kShortLog), shortLogs + (done ? 0 : 1));
    }
}

TEST_F(TaskRulesTest, TheRewardComesOnceOnCompletionAndTheSealStopsAt100) {
    SetToday(1, 8011, {1, 2});
    museum().sealValue = 95;
    player().sanValue = 50;
    // Holds twice what the task asks, 6 stack items and 2 floor items. The second submit could be
    // paid from what is left, so only the completion flag can stop it.
    Stack(backpack(), 6);
    Singles(warehouse(), kFloor, 2);
    ASSERT_EQ(task_rules::Submit(museum(), backpack(), warehouse()), task_rules::Outcome::Done);
    EXPECT_FLOAT_EQ(museum().sealValue, 100) << "95 + 10";
    EXPECT_EQ(player().sanValue, 62);
    EXPECT_EQ(player().taskFinishCount[1], 1);
    // A second submit and a fill do nothing: never paid twice.
    player().coin = 1000;
    EXPECT_EQ(task_rules::Submit(museum(), backpack(), warehouse()), task_rules::Outcome::AlreadyComplete);
    // An empty fill at cost 0 would be affordable, so the answer shows that completion is tested
    // ahead of the payment.
    EXPECT_EQ(task_rules::DoFill(museum(), player(), backpack(), warehouse(), {}, 0),
              task_rules::Outcome::AlreadyComplete);
    EXPECT_EQ(backpack().GetItemCount(kStack), 3);
    EXPECT_EQ(warehouse().GetItemCount(kFloor), 1);
    EXPECT_EQ(player().sanValue, 62);
    EXPECT_EQ(player().taskFinishCount[1], 1);
    EXPECT_FLOAT_EQ(player().coin, 1000);
}

TEST_F(TaskRulesTest, FillingPaysTwiceThePriceOfWhatIsMissing) {
    // Ids 1 and 3 pick the first and third condition of row 8012 and skip the kRight one.
    SetToday(2, 8012, {1, 3});  // one kLeft (price 100), three kCheap (price 50)
    Singles(warehouse(), kLeft, 1);
    task_rules::FillCost cost = task_rules::CalcFillCost(museum(), backpack(), warehouse());
    // The map goes from item code to missing units. An item held in full, here kLeft, gets no
    // entry at all. The cost is 3 units x 50 x 2 = 300.
    EXPECT_EQ(cost.needFillDic, (std::map<int, int>{{kCheap, 3}}));
    EXPECT_FLOAT_EQ(cost.totalNeedCoin, 300) << "3 missing at price 50";
    EXPECT_FALSE(cost.unknownCode);

    // One coin below the cost. The refusal has to come before any removal, or the player would
    // lose the kLeft piece without finishing the task.
    player().coin = 299;
    EXPECT_EQ(
        task_rules::DoFill(museum(), player(), backpack(), warehouse(), cost.needFillDic, cost.totalNeedCoin),
        task_rules::Outcome::NoCoins);
    EXPECT_TRUE(log.Contains(task_rules::kNoCoinText));
    EXPECT_EQ(warehouse().GetItemCount(kLeft), 1) << "nothing removed";
    EXPECT_FALSE(museum().todayTaskIsComplete);

    // Exactly the cost is enough, so the comparison includes equality and the balance ends at 0.
    // The same cost result is used again, as the refused attempt changed nothing.
    player().coin = 300;
    EXPECT_EQ(
        task_rules::DoFill(museum(), player(), backpack(), warehouse(), cost.needFillDic, cost.totalNeedCoin),
        task_rules::Outcome::Done);
    EXPECT_FLOAT_EQ(player().coin, 0);
    EXPECT_EQ(warehouse().GetItemCount(kLeft), 0);
    EXPECT_TRUE(museum().todayTaskIsComplete);
    EXPECT_TRUE(log.Contains("使用金币补足物品，消耗金币：300"));
    EXPECT_FALSE(log.Contains("补齐失败"));
}

TEST_F(TaskRulesTest, PartlyHeldItemsAreTakenAndOnlyTheRestIsBought) {
    // The ids are stored in the reverse of table order; the lookup goes by id, so the result does
    // not depend on it.
    SetToday(2, 8012, {3, 1});  // three kCheap, one kLeft
    Singles(backpack(), kCheap, 1);
    // Row 2, because the kLeft piece placed next takes column 0 of the default row 1.
    Singles(warehouse(), kCheap, 1, 2);
    Singles(warehouse(), kLeft, 1);
    const auto cost = task_rules::CalcFillCost(museum(), backpack(), warehouse());
    // Holdings of both containers are added before the shortage is taken: 3 asked - 1 - 1 = 1
    // missing, at 1 x 50 x 2 = 100 coins.
    EXPECT_EQ(cost.needFillDic, (std::map<int, int>{{kCheap, 1}}));
    EXPECT_FLOAT_EQ(cost.totalNeedCoin, 100);
    player().coin = 100;
    EXPECT_EQ(
        task_rules::DoFill(museum(), player(), backpack(), warehouse(), cost.needFillDic, cost.totalNeedCoin),
        task_rules::Outcome::Done);
    EXPECT_EQ(backpack().GetItemCount(kCheap), 0);
    EXPECT_EQ(warehouse().GetItemCount(kCheap), 0);
    EXPECT_EQ(warehouse().GetItemCount(kLeft), 0);
}

TEST_F(TaskRulesTest, AnAskedCodeMissingFromTheItemTableIsNeverPricedAtZero) {
    // Appended at the end, so row 8011 remains the first row. Code 999 has no entry in the item
    // table and therefore no price.
    ConfigManager::Instance().TaskConfigs.list.push_back(
        Task(8099, 1, 3, {Cond(1, 999, 2), Cond(2, kFloor, 1)}));
    SetToday(1, 8099, {1, 2});
    const auto cost = task_rules::CalcFillCost(museum(), backpack(), warehouse());
    ASSERT_TRUE(cost.unknownCode);
    EXPECT_EQ(*cost.unknownCode, 999);
    player().coin = 1000;
    // Coins are plentiful and the caller passes an empty fill at cost 0, so the refusal must come
    // from DoFill looking at the asked codes itself and not from the numbers handed in.
    EXPECT_EQ(task_rules::DoFill(museum(), player(), backpack(), warehouse(), {}, 0),
              task_rules::Outcome::UnknownItem);
    EXPECT_FALSE(museum().todayTaskIsComplete);
    EXPECT_FLOAT_EQ(player().coin, 1000);
}

TEST_F(TaskRulesTest, TheRedrawIsGatedOncePerDayUnlessTheNoAdsPrivilegeRuns) {
    constexpr std::int64_t kNoon = 1773489600;  // 2026-03-14 12:00:00 UTC
    // With the clock stopped, the privilege's end can be crossed by an exact step later on,
    // however long the test takes to run.
    engine::WallClock::Freeze(engine::WallClock::TimePoint(std::chrono::seconds(kNoon)));
    // A lambda, so that both the record's counter and the privilege are read anew at each check
    // and no earlier answer is kept.
    auto gated = [&] {
        return task_rules::RefreshNeedsAdvert(museum(), PrivilegeManager::Instance().IsNoAds());
    };
    EXPECT_TRUE(gated()) << "the first redraw of a day asks for an advert";
    museum().usedRefreshCount += 1;  // the advert's reward
    EXPECT_FALSE(gated()) << "then free";
    EXPECT_FALSE(gated());
    // Starting the rest closes the day and sets the counter back to 0, which is what brings the
    // gate back.
    museum().StartRest(player());
    EXPECT_EQ(museum().usedRefreshCount, 0);
    EXPECT_TRUE(gated()) << "the next day asks again";
    PrivilegeManager::Instance().AddNoAdsDays(1);
    EXPECT_FALSE(gated()) << "free with the privilege";
    // One second beyond the single day granted. The counter is still 0 at this point, so once the
    // privilege has ended nothing else keeps the redraw free.
    engine::WallClock::Advance(std::chrono::seconds(PrivilegeManager::kSecondsPerDay + 1));
    EXPECT_TRUE(gated()) << "the privilege ran out on the wall clock";
}

}  // namespace

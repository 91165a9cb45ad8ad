/*
 * Serves the day's sacrifice tasks from the config table and the ids stored in MuseumInfo. Draw
 * stores a task code and condition ids for levels 1 to 3; Conditions turns them back into rows,
 * and Submit, CalcFillCost and DoFill all read the selected level through it, so check, price and
 * removal agree on the items. Submit and DoFill set the completed flag that makes both refuse a
 * second run. Neither of them pays the reward: Reward is a separate step for the caller after a
 * Done.
 */
#include "core/save/task_rules.hpp"

#include <algorithm>

#include "core/model/config_manager.hpp"
#include "core/model/settings.hpp"
#include "core/player/player_info.hpp"
#include "core/save/museum_info.hpp"
#include "engine/base/log.hpp"
#include "items/model/inventory.hpp"
#include "items/model/item.hpp"

namespace task_rules {

namespace {

const SO_TaskConfigs& Table() { return ConfigManager::Instance().TaskConfigs; }

std::vector<int> IdsOf(const std::vector<TaskConditionDetails>& conditions) {
    std::vector<int> ids;
    for (const auto& c : conditions) ids.push_back(c.conditionId);
    return ids;
}

// The pair the stored ids name in that row, or nothing when they no longer match it.
bool StoredPairMatches(int taskId, const std::vector<int>& ids) {
    const TaskDetails* row = nullptr;
    for (const auto& t : Table().GetTasks())
        if (t.code == taskId) {
            row = &t;
            break;
        }
    // Exactly two stored ids are required, so a row with a single condition never matches and goes
    // on to the fallback in Conditions.
    if (!row || ids.size() != 2) return false;
    return std::all_of(ids.begin(), ids.end(), [&](int id) {
        return std::any_of(row->taskConditionDetails.begin(), row->taskConditionDetails.end(),
                           [&](const TaskConditionDetails& c) { return c.conditionId == id; });
    });
}

}  // namespace

void Draw(MuseumInfo& museum, int playerLevel) {
    // Cleared before the empty-table return, so no task of an earlier draw survives when nothing
    // can be drawn.
    museum.taskItems.clear();
    museum.taskIdKeyValuePairs.clear();
    museum.taskConditionValuePairs.clear();
    if (Table().GetTasks().empty()) return;
    for (int level = 1; level <= 3; ++level) {
        int taskId = 0;
        IntArrayWrapper ids;
        ids.values = IdsOf(Table().GetRandomTaskConditionId(level, playerLevel, taskId));
        museum.taskIdKeyValuePairs[level] = taskId;
        museum.taskConditionValuePairs[level] = ids;
        // A row with fewer than two conditions takes the first row's pair now, not at each look.
        Conditions(museum, level);
    }
}

std::vector<TaskConditionDetails> Conditions(MuseumInfo& museum, int level) {
    auto idIt = museum.taskIdKeyValuePairs.find(level);
    auto condIt = museum.taskConditionValuePairs.find(level);
    // Both maps must hold the level. The empty result stands for "no task" and becomes
    // Outcome::NoTask in Submit and DoFill.
    if (idIt == museum.taskIdKeyValuePairs.end() || condIt == museum.taskConditionValuePairs.end()) return {};
    const int taskId = idIt->second;
    const std::vector<int> stored(condIt->second.values.begin(), condIt->second.values.end());
    if (StoredPairMatches(taskId, stored)) return Table().GetTaskConditionDetailsArr(taskId, stored);
    if (Table().GetTasks().empty()) return {};
    // The table no longer matches: the first row's fresh pair, kept from now on.
    const TaskDetails& first = Table().GetTasks().front();
    std::vector<TaskConditionDetails> pair = first.GetRandomTwoDetails();
    const std::vector<int> ids = IdsOf(pair);
    // A first row that yields one condition can never pass the two-id test. With one id stored
    // under that row's code, 1 < 2 and 1 == 1 hold, so the pair is returned without a write or a
    // warning; otherwise each look would log again.
    if (taskId == first.code && ids.size() < 2 && stored.size() == ids.size()) return pair;
    engine::Log::WarningF("[献祭任务] 等级{0}的任务条件与配置不符，已改用任务{1}的条件", level, first.code);
    idIt->second = first.code;
    condIt->second.values.assign(ids.begin(), ids.end());
    return pair;
}

// Looks up the stored code only and does not run the fallback, so it follows the row chosen by
// Conditions once that has written it back. Null when the level has no stored task.
const TaskDetails* TaskOf(const MuseumInfo& museum, int level) {
    auto it = museum.taskIdKeyValuePairs.find(level);
    if (it == museum.taskIdKeyValuePairs.end()) return nullptr;
    return Table().GetTaskDetailsByTaskId(it->second);
}

// The completed flag is not tested here, so each call pays again. The finish is recorded for the
// level even when no task row is found; without a player the seal is still added.
void Reward(MuseumInfo& museum, PlayerInfo* player) {
    const int level = museum.curSelectTaskLevel;
    if (const TaskDetails* task = TaskOf(museum, level)) {
        if (task->sanRewardValue > 0 && player) player->AddSanValue(static_cast<float>(task->sanRewardValue));
        if (task->sealRewardValue > 0) museum.AddSeal(static_cast<float>(task->sealRewardValue));
    }
    if (player) player->RecordTaskFinish(level);
}

Outcome Submit(MuseumInfo& museum, Inventory& backpack, Inventory& warehouse) {
    if (museum.todayTaskIsComplete) return Outcome::AlreadyComplete;
    const auto conditions = Conditions(museum, museum.curSelectTaskLevel);
    if (conditions.empty()) return Outcome::NoTask;
    // All conditions are checked before the removal loop starts, so a shortage in the second one
    // cannot leave the first already taken.
    for (const auto& c : conditions) {
        if (warehouse.GetItemCount(c.code) + backpack.GetItemCount(c.code) < c.quantity) {
            engine::Log::Info(kShortLog);
            return Outcome::Short;
        }
    }
    for (const auto& c : conditions) {
        // With 5 asked, 2 in the backpack and 4 in the warehouse, the backpack gives its 2 and the
        // warehouse 3, leaving 1 there.
        const int n = backpack.GetItemCount(c.code);
        if (n < c.quantity) {
            if (n > 0) backpack.RemoveItem(c.code, n);
            warehouse.RemoveItem(c.code, c.quantity - n);
        } else {
            backpack.RemoveItem(c.code, c.quantity);
        }
    }
    museum.SetTodayTaskIsComplete(true);
    return Outcome::Done;
}

// Takes nothing and only prices the gap; museum is not const because Conditions may write its
// fallback back. Holding 1 of 4 at price 10 gives 3 missing and 10 x 3 x 2 = 60 coins.
FillCost CalcFillCost(MuseumInfo& museum, const Inventory& backpack, const Inventory& warehouse) {
    FillCost cost;
    for (const auto& c : Conditions(museum, museum.curSelectTaskLevel)) {
        const int have = warehouse.GetItemCount(c.code) + backpack.GetItemCount(c.code);
        if (have >= c.quantity) continue;
        const int missing = c.quantity - have;
        const ItemDetails* kind = FindItemKind(c.code);
        if (!kind) {
            // An unknown code has no price, so it is left out of both the total and needFillDic;
            // callers must look at unknownCode before trusting the total.
            cost.unknownCode = c.code;
            continue;
        }
        cost.needFillDic[c.code] += missing;
        cost.totalNeedCoin += kind->price * static_cast<float>(missing) * kFillPriceFactor;
    }
    return cost;
}

// needFillDic and coin are used as given and not recomputed, so they have to match the inventories
// as they stand at this call.
Outcome DoFill(MuseumInfo& museum, PlayerInfo& player, Inventory& backpack, Inventory& warehouse,
               const std::map<int, int>& needFillDic, float coin) {
    if (museum.todayTaskIsComplete) return Outcome::AlreadyComplete;
    const auto conditions = Conditions(museum, museum.curSelectTaskLevel);
    if (conditions.empty()) return Outcome::NoTask;
    // Every refusal comes before the coins are deducted, so an outcome other than Done leaves
    // coins and items untouched. A balance equal to coin is enough.
    for (const auto& c : conditions)
        if (!FindItemKind(c.code)) return Outcome::UnknownItem;
    if (coin > player.coin) {
        engine::Log::Info(kNoCoinText);
        return Outcome::NoCoins;
    }
    player.coin -= coin;
    for (const auto& c : conditions) {
        // rest counts down what is still owed: 5 asked, 2 in the backpack, 1 in the warehouse and
        // 2 bought runs 5, 3, 2, 0.
        int rest = c.quantity;
        const int fromBackpack = std::min(backpack.GetItemCount(c.code), rest);
        if (fromBackpack > 0) backpack.RemoveItem(c.code, fromBackpack);
        rest -= fromBackpack;
        const int fromWarehouse = std::min(warehouse.GetItemCount(c.code), rest);
        if (fromWarehouse > 0) warehouse.RemoveItem(c.code, fromWarehouse);
        rest -= fromWarehouse;
        if (auto it = needFillDic.find(c.code); it != needFillDic.end()) rest -= it->second;
        if (rest > 0) engine::Log::WarningF("物品 {0} 补齐失败，剩余需求 {1}", c.code, rest);
    }
    museum.SetTodayTaskIsComplete(true);
    engine::Log::InfoF("使用金币补足物品，消耗金币：{0}", coin);
    return Outcome::Done;
}

bool RefreshNeedsAdvert(const MuseumInfo& museum, bool noAdsPrivilege) {
    // With a limit of 1, a count of 0 asks for the advert and a count of 1 no longer does.
    return !noAdsPrivilege && museum.usedRefreshCount < Settings::maxRefreshTaskCount;
}

}  // namespace task_rules

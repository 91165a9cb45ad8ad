#pragma once
// The day's sacrifice tasks: the draw, the conditions of a level, handing the items over,
// topping them up with coins, the reward and the redraw gate. The task screen calls these; they
// read and change only the records passed in (and the player record for the reward).
#include <map>
#include <optional>
#include <vector>

#include "core/model/config_rows.hpp"

class MuseumInfo;
class PlayerInfo;
class Inventory;

namespace task_rules {

inline constexpr const char* kShortLog = "数量不足";
inline constexpr const char* kShortHint = "物品数量不足";
inline constexpr const char* kNoCoinText = "金币不足";
inline constexpr const char* kUnknownItemText = "任务物品数据缺失，无法补齐";
inline constexpr const char* kRefreshConfirmText = "观看广告接触今日献祭任务刷新限制，今日可无限次刷新。";
// Filling pays this many times an item's catalogue price.
inline constexpr float kFillPriceFactor = 2.0f;

// Draws the three tasks of a day for the curator level (MuseumInfo::UpdateTask). A level whose
// row cannot give two conditions falls back to the first row's pair at once.
void Draw(MuseumInfo& museum, int playerLevel);

// Today's conditions of a level. When the stored ids no longer match the table, the fallback
// pair of the first row is written back (task code and ids) and logged once, so the cards, the
// check, the removal and the task marks all see the same pair from then on.
std::vector<TaskConditionDetails> Conditions(MuseumInfo& museum, int level);
// The row of today's task of a level (the first row when the stored code is unknown).
const TaskDetails* TaskOf(const MuseumInfo& museum, int level);

// The reward of the selected task: San, seal (clamped at 100) and the player record's count.
void Reward(MuseumInfo& museum, PlayerInfo* player);

enum class Outcome {
    Done,             // completed now
    AlreadyComplete,  // today's task was already complete: nothing happens
    NoTask,           // the selected level has no conditions
    Short,            // too few items: nothing removed
    NoCoins,          // too few coins: nothing removed
    UnknownItem,      // an asked code is not in the item table: no price, no fill
};

// Hands the selected task's items over, the backpack first, then the warehouse.
Outcome Submit(MuseumInfo& museum, Inventory& backpack, Inventory& warehouse);

struct FillCost {
    std::map<int, int> needFillDic;  // item code -> missing count
    float totalNeedCoin = 0;
    std::optional<int> unknownCode;  // an asked code missing from the item table
};
// What is missing of the selected task and what it costs: price x missing x 2 per code.
FillCost CalcFillCost(MuseumInfo& museum, const Inventory& backpack, const Inventory& warehouse);

// Completes the selected task with coins: pays, removes what is held, the rest was bought.
Outcome DoFill(MuseumInfo& museum, PlayerInfo& player, Inventory& backpack, Inventory& warehouse,
               const std::map<int, int>& needFillDic, float coin);

// Whether a redraw must first be unlocked by an advert today.
bool RefreshNeedsAdvert(const MuseumInfo& museum, bool noAdsPrivilege);

}  // namespace task_rules

/*
 * Keeps the museum's state through creation, the reset for a new day and the repair after loading,
 * and works out income, bonuses and combat totals from the exhibits on the booths. Those totals
 * are summed anew on each call, so a change to a booth needs no further update. taskItems and
 * collectedItemIdSet, by contrast, are indexes over saved data and must be kept in step with it.
 * Drawing and rewarding tasks goes to task_rules unless a hook is installed.
 */
#include "core/save/museum_info.hpp"

#include <algorithm>
#include <cmath>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/player/player_info.hpp"
#include "core/player/seal_daily_result.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_store.hpp"
#include "core/save/task_rules.hpp"
#include "engine/base/log.hpp"
#include "museum/hall/hall_layout.hpp"

namespace {

// Booths whose exhibit carries no item properties are skipped, so an empty museum sums to 0.
template <class Getter>
float SumOverExhibits(const MuseumInfo& m, Getter get) {
    float sum = 0;
    for (const auto& [id, exhibit] : m.boothKeyValuePairs)
        if (exhibit.itemProperty) sum += get(*exhibit.itemProperty);
    return sum;
}

// Assigning a fresh Inventory first discards whatever the old one held.
void NewWarehouse(Inventory& inventory) {
    inventory = Inventory();
    inventory.inventoryType = InventoryType::仓库;
    inventory.Init(Settings::warehouseWidth, Settings::warehouseHeight, "仓库");
}

}  // namespace

// Booths, collected items and the refresh and reward counters are not touched here, so call this
// on a freshly constructed record, as SaveStore does by emplacing one first.
void MuseumInfo::CreateNew() {
    todayTaskIsComplete = false;
    todayHasBeenExplored = false;
    sealValue = Settings::initialSealValue;
    curSelectTaskLevel = 1;
    boothUnlocks = {true, false, false, false};
    NewWarehouse(inventory);
    UpdateTask(1);
}

void MuseumInfo::UpdateTask(int playerLevel) {
    // Drops the codes of the old tasks; IsTaskItem rebuilds the set from the new conditions once
    // it finds it empty. Code that changes the conditions by another route must do the same.
    taskItems.clear();
    if (taskDraw) {
        taskDraw(*this, playerLevel);
        return;
    }
    task_rules::Draw(*this, playerLevel);
}

// Seal, booths and warehouse carry over. Ageing the exhibits and settling their income are
// separate calls that this reset does not make.
void MuseumInfo::StartRest(const PlayerInfo& playerInfo) {
    UpdateTask(playerInfo.level);
    todayTaskIsComplete = false;
    usedRefreshCount = 0;
    rewardSanCount = 0;
    curSelectTaskLevel = 1;
    todayHasBeenExplored = false;
}

void MuseumInfo::NewPlayerStartGame(const PlayerInfo& playerInfo) { StartRest(playerInfo); }

void MuseumInfo::AddSeal(float sum) {
    // A negative sum lowers the seal: at 3, adding -5 stores 0, not -2.
    sealValue = std::clamp(sealValue + sum, 0.0f, static_cast<float>(Settings::maxSealValue));
    EventHandler::CalllUpdateSealValueEvent(*this);
}

void MuseumInfo::SealLifted() {
    // ClearGameSave deletes files and blocks further writes but keeps the save in memory, so this
    // object is still valid afterwards.
    if (SaveStore* store = GameData::Store()) store->ClearGameSave();
}

// Only adds up the income; crediting it is left to the caller. Codes -1 and 0 earn nothing.
float MuseumInfo::SettleBoothInterest() const {
    float income = 0;
    for (const auto& [id, exhibit] : boothKeyValuePairs)
        if (exhibit.Code() != -1 && exhibit.Code() != 0) income += exhibit.Interest();
    return income;
}

int MuseumInfo::AgeExhibits() {
    int polluted = 0;
    // The check in the condition also does the ageing, so the loop must reach each exhibit and
    // can't stop at the first polluted one.
    for (auto& [id, exhibit] : boothKeyValuePairs)
        if (exhibit.itemProperty && exhibit.itemProperty->OnNewDayCheckPollution()) ++polluted;
    return polluted;
}

float MuseumInfo::GetTotalSealLevel() const {
    return SumOverExhibits(*this, [](const ItemProperty& p) { return p.SealFinalValue(); });
}

float MuseumInfo::GetStageSealBonusCoefficient() const {
    return GetStageSealBonusCoefficient(HallLayout::Current());
}

float MuseumInfo::GetStageSealBonusCoefficient(const HallLayout& layout) const {
    int complete = 0;
    for (int area = 0; area < kBoothAreaCount; ++area) {
        const auto booths = layout.BoothsOfArea(area);
        // Needed because all_of is true for an empty range and would count the area as full.
        if (booths.empty()) continue;  // an area without cases is never complete
        // The size test guards against a flag list shorter than kBoothAreaCount; a missing flag
        // counts as locked.
        if (area >= static_cast<int>(boothUnlocks.size()) || !boothUnlocks[area]) continue;
        const bool full = std::all_of(booths.begin(), booths.end(), [&](const HallBooth* b) {
            auto it = boothKeyValuePairs.find(b->id);
            return it != boothKeyValuePairs.end() && it->second.Code() > 0 && it->second.itemProperty &&
                   !it->second.itemProperty->isPolluted;
        });
        if (full) ++complete;
    }
    // Two complete areas give 0.10. Four give exactly the 0.2 cap, so the cap starts to matter
    // only if kBoothAreaCount grows.
    return std::min(0.05f * static_cast<float>(complete), 0.2f);
}

int MuseumInfo::OperatingDays() { return MuseumOperatingDays(); }

float MuseumInfo::GetStageMultiplier(int) { return SealStageMultiplier(OperatingDays()); }

int MuseumInfo::GetTotalEquipmentScore() const {
    // Fractions are summed before truncation: two scores of 1.6 give 3, not 2.
    return static_cast<int>(
        std::trunc(SumOverExhibits(*this, [](const ItemProperty& p) { return p.GetFinalScore(); })));
}

float MuseumInfo::GetTotalAttack() const {
    return SumOverExhibits(*this, [](const ItemProperty& p) { return p.AttackFinalAdd(); });
}

float MuseumInfo::GetTotalAttackSpeed() const {
    return SumOverExhibits(*this, [](const ItemProperty& p) { return p.AttackSpeedFinalAdd(); });
}

float MuseumInfo::GetTotalHP() const {
    return SumOverExhibits(*this, [](const ItemProperty& p) { return p.HpFinalAdd(); });
}

std::vector<int> MuseumInfo::GetNoAdMapIdList() const {
    std::vector<int> ids;
    for (const auto& [id, exhibit] : boothKeyValuePairs) {
        if (!exhibit.itemProperty) continue;
        const int map = exhibit.itemProperty->FinalPurifyMapId();
        // Ids of 0 or below name no map here, and two exhibits that purify the same map add it
        // once.
        if (map > 0 && std::find(ids.begin(), ids.end(), map) == ids.end()) ids.push_back(map);
    }
    return ids;
}

bool MuseumInfo::TryAddCollectedItem(int itemId) {
    // The list holds no duplicates, so differing sizes mean the index is out of date, for instance
    // not yet built. Replacing an id without changing the list's length goes unnoticed here.
    if (collectedItemIdSet.size() != collectedItemIds.size())
        collectedItemIdSet = std::set<int>(collectedItemIds.begin(), collectedItemIds.end());
    if (!collectedItemIdSet.insert(itemId).second) return false;
    collectedItemIds.push_back(itemId);
    return true;
}

void MuseumInfo::TryAddCollectedItem(std::span<const int> itemIds) {
    for (int id : itemIds) TryAddCollectedItem(id);
}

void MuseumInfo::UpdateTaskItems() {
    taskItems.clear();
    for (int level = 1; level <= 3; ++level)
        for (const auto& c : task_rules::Conditions(*this, level)) taskItems.insert(c.code);
}

bool MuseumInfo::IsTaskItem(int id) {
    // When the tasks ask for no items the set stays empty and is rebuilt on each call, which costs
    // time but gives the same answer.
    if (taskItems.empty()) UpdateTaskItems();
    return taskItems.contains(id);
}

void MuseumInfo::SetTodayTaskIsComplete(bool value) {
    const bool grant = value && !todayTaskIsComplete;
    // Stored before the reward is granted, so a reward hook that sets the flag to true again does
    // not grant a second one.
    todayTaskIsComplete = value;
    if (grant) SetTaskCompleteReward();
}

void MuseumInfo::SetTaskCompleteReward() {
    if (taskReward) {
        taskReward(*this);
        return;
    }
    task_rules::Reward(*this, GameData::player());
}

void MuseumInfo::OnAfterLoad() {
    // Pads before index 0 is written below; a longer list is left at its length.
    if (boothUnlocks.size() < kBoothAreaCount) boothUnlocks.resize(kBoothAreaCount, false);
    if (!boothUnlocks.empty()) boothUnlocks[0] = true;
    // A warehouse without a positive size is replaced whole, contents included.
    if (inventory.width <= 0 || inventory.height <= 0) {
        engine::Log::Warning("[存档] 仓库缺失，已重新创建");
        NewWarehouse(inventory);
    }
    if (inventory.name.empty()) inventory.name = "仓库";
    inventory.inventoryType = InventoryType::仓库;
    // Must precede the clamp, which lets NaN through because its comparisons are all false.
    if (!std::isfinite(sealValue)) sealValue = static_cast<float>(Settings::initialSealValue);
    sealValue = std::clamp(sealValue, 0.0f, static_cast<float>(Settings::maxSealValue));
    collectedItemIdSet.clear();
    std::vector<int> unique;
    // Keeps the first occurrence: 5, 8, 5 becomes 5, 8, with the index filled along the way.
    for (int id : collectedItemIds)
        if (collectedItemIdSet.insert(id).second) unique.push_back(id);
    collectedItemIds = std::move(unique);
    inventory.InitSlots();
}

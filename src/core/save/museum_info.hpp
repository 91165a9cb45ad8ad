#pragma once
// The museum: seal value, exhibits on their display cases, the warehouse, unlocked booth areas,
// the item codes ever brought home and the state of the current day. It outlives its curators.
#include <functional>
#include <set>
#include <span>
#include <vector>

#include "core/model/serializable_dicts.hpp"
#include "items/model/inventory.hpp"

class PlayerInfo;
class HallLayout;

class MuseumInfo {
  public:
    // Task level (1..3) -> condition ids drawn for today's task of that level.
    SerializableIntIntArrDict taskConditionValuePairs;
    // Task level (1..3) -> code of today's task of that level.
    SerializableIntIntDict taskIdKeyValuePairs;
    // Booth id -> exhibit on that booth; an empty booth has no entry.
    SerializableIntBoothItemDict boothKeyValuePairs;
    std::set<int> taskItems;  // not saved: item codes today's tasks ask for
    // In the order first brought back, without duplicates.
    std::vector<int> collectedItemIds;
    std::set<int> collectedItemIdSet;  // not saved: index over collectedItemIds
    std::vector<bool> boothUnlocks;    // one flag per booth unlock group
    Inventory inventory;               // the warehouse
    float sealValue = 0;
    bool todayTaskIsComplete = false;
    int usedRefreshCount = 0;
    int rewardSanCount = 0;
    bool todayHasBeenExplored = false;
    int curSelectTaskLevel = 1;

    SM_JSON_FIELDS(taskConditionValuePairs, taskIdKeyValuePairs, boothKeyValuePairs, collectedItemIds,
                   boothUnlocks, inventory, sealValue, todayTaskIsComplete, usedRefreshCount, rewardSanCount,
                   todayHasBeenExplored, curSelectTaskLevel)

    static constexpr int kBoothAreaCount = 4;

    // A new museum: seal at its starting value, only the first booth area open, an empty
    // warehouse, today's tasks drawn for level 1.
    void CreateNew();

    // ---- the day ----
    // Draws today's three tasks (task_rules::Draw).
    void UpdateTask(int playerLevel);
    // The per-day reset after a night.
    void StartRest(const PlayerInfo& playerInfo);
    // A successor curator takes over: the same reset.
    void NewPlayerStartGame(const PlayerInfo& playerInfo);
    // Clamped to 0..maxSealValue; raises UpdateSealValueEvent every time.
    void AddSeal(float sum);
    // The seal is broken: the save, the death leaderboard and the dialogue marks go.
    void SealLifted();
    // Today's exhibit income; a polluted exhibit still earns its base interest.
    float SettleBoothInterest() const;
    // Every exhibit on a case ages one day and may become polluted. Called once per day change:
    // by the day's end and by the succession after a death. The number that became polluted.
    int AgeExhibits();

    // ---- derived totals ----
    float GetTotalSealLevel() const;
    // 0.05 per fully stocked, unpolluted booth area of the hall layout, at most 0.2.
    float GetStageSealBonusCoefficient() const;
    float GetStageSealBonusCoefficient(const HallLayout& layout) const;
    static int OperatingDays();
    static float GetStageMultiplier(int op = 0);
    int GetTotalEquipmentScore() const;
    float GetTotalAttack() const;
    float GetTotalAttackSpeed() const;
    float GetTotalHP() const;
    std::vector<int> GetNoAdMapIdList() const;

    // ---- collection ----
    bool TryAddCollectedItem(int itemId);
    void TryAddCollectedItem(std::span<const int> itemIds);
    const std::vector<int>& GetCollectedItemIds() const { return collectedItemIds; }

    // ---- tasks ----
    void UpdateTaskItems();
    bool IsTaskItem(int id);
    bool TodayTaskIsComplete() const { return todayTaskIsComplete; }
    // The reward is granted only when the flag turns from false to true.
    void SetTodayTaskIsComplete(bool value);
    void SetTaskCompleteReward();

    SerializableIntIntArrDict& taskConditionDic() { return taskConditionValuePairs; }
    SerializableIntIntDict& taskIdDic() { return taskIdKeyValuePairs; }
    SerializableIntBoothItemDict& boothDic() { return boothKeyValuePairs; }

    // Rebuilds what is not saved and mends what a damaged file may lack: unlock flags padded
    // (area 0 always open), a missing warehouse re-created, the seal clamped.
    void OnAfterLoad();
    void OnBeforeSave() {}

    // Stand-ins for the day's draw and the task reward (tests); empty: the task rules.
    static inline std::function<void(MuseumInfo&, int playerLevel)> taskDraw;
    static inline std::function<void(MuseumInfo&)> taskReward;
};

#pragma once
// The museum: seal value, exhibits on their display cases, the warehouse, unlocked booth areas,
// the item codes ever brought home and the state of the current day. It outlives its curators.
#include <set>
#include <vector>

#include "core/model/serializable_dicts.hpp"
#include "items/model/inventory.hpp"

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

    // A new museum: seal at its starting value, only the first booth area open, an empty
    // warehouse.
    void CreateNew();

    SerializableIntIntArrDict& taskConditionDic() { return taskConditionValuePairs; }
    SerializableIntIntDict& taskIdDic() { return taskIdKeyValuePairs; }
    SerializableIntBoothItemDict& boothDic() { return boothKeyValuePairs; }

    // Rebuilds what is not saved: the collection index and the warehouse's cells.
    void OnAfterLoad();
    void OnBeforeSave() {}
};

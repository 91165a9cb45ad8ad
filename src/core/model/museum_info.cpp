/*
 * Gives a museum its starting state and, after a load, rebuilds the state that is not saved.
 */
#include "core/model/museum_info.hpp"

#include "core/model/settings.hpp"

void MuseumInfo::CreateNew() {
    todayTaskIsComplete = false;
    todayHasBeenExplored = false;
    sealValue = Settings::initialSealValue;
    curSelectTaskLevel = 1;
    boothUnlocks = {true, false, false, false};
    inventory = Inventory();
    inventory.inventoryType = InventoryType::仓库;
    inventory.Init(Settings::warehouseWidth, Settings::warehouseHeight, "仓库");
    // Today's tasks are drawn by the task rules once they exist (UpdateTask(1)).
}

void MuseumInfo::OnAfterLoad() {
    // Replaces the whole set, so entries from before the load cannot linger beside the saved list.
    collectedItemIdSet = std::set<int>(collectedItemIds.begin(), collectedItemIds.end());
    inventory.InitSlots();
}

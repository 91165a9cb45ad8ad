/*
 * Puts reward items into the backpack, with the warehouse as fallback. The all-or-nothing path
 * rehearses the whole list on cloned grids and touches the real ones only once every code has
 * found room. The lenient path works on the real grids directly and logs what it skips.
 */
#include "items/model/inventory_utility.hpp"

#include "engine/base/log.hpp"

namespace {

// Backpack first, then the warehouse.
bool PlaceIntoEither(int code, const ItemDetails& kind, ItemPropertyPtr property, Inventory& first,
                     Inventory& second) {
    if (first.QuickPlace(code, kind.width, kind.height, false, property, 1).first) return true;
    return second.QuickPlace(code, kind.width, kind.height, false, std::move(property), 1).first;
}

}  // namespace

Inventory InventoryUtility::CloneInventory(const Inventory& source) {
    Inventory copy;
    copy.Init(source.width, source.height, source.name);
    copy.inventoryType = source.inventoryType;
    // The clone points at the same instance records as the source, so a change made to a record
    // through the clone reaches the original item.
    for (const auto& root : source.GetAllItems())
        copy.Place(root->Code(), root->Width(), root->Height(), root->RootX, root->RootY, root->IsRotate,
                   root->itemProperty, root->StackCount());
    return copy;
}

bool InventoryUtility::TryPlaceAllItem(const std::vector<int>& itemCodes, Inventory& playerInv,
                                       Inventory& storageInv) {
    if (itemCodes.empty()) return true;
    Inventory bagTrial = CloneInventory(playerInv);
    Inventory storeTrial = CloneInventory(storageInv);
    for (int code : itemCodes) {
        const ItemDetails* kind = FindItemKind(code);
        if (!kind) return false;
        // The trial needs only occupancy, so no instance is rolled here.
        if (!PlaceIntoEither(code, *kind, nullptr, bagTrial, storeTrial)) return false;
    }
    // Repeats the trial's order and orientation, so each code finds the room it found there. The
    // lookup can be dereferenced because the first loop rejected unknown codes.
    for (int code : itemCodes)
        PlaceIntoEither(code, *FindItemKind(code), ItemProperty::Create(code), playerInv, storageInv);
    return true;
}

void InventoryUtility::PlaceAllItem(const std::vector<int>& itemCodes, Inventory& playerInv,
                                    Inventory& storageInv) {
    for (int code : itemCodes) {
        const ItemDetails* kind = FindItemKind(code);
        if (!kind) {
            engine::Log::WarningF("奖励物品ID {0} 不存在，已跳过", code);
            continue;
        }
        if (!PlaceIntoEither(code, *kind, ItemProperty::Create(code), playerInv, storageInv))
            engine::Log::WarningF("背包和仓库已满，奖励物品 {0} 未能放入", kind->itemName);
    }
}

#pragma once
// Reward placement across the backpack and the warehouse.
#include <vector>

#include "items/model/inventory.hpp"

struct InventoryUtility {
    // Same size, name and type; every root item placed again at its root with its size, rotation,
    // instance record and stack count (new unique ids, every record revealed).
    static Inventory CloneInventory(const Inventory& source);
    // All or nothing: true and every code placed (backpack first, then warehouse), or false and
    // nothing changed. An empty list is true.
    static bool TryPlaceAllItem(const std::vector<int>& itemCodes, Inventory& playerInv,
                                Inventory& storageInv);
    // Each code that fits somewhere is placed; the others are dropped.
    static void PlaceAllItem(const std::vector<int>& itemCodes, Inventory& playerInv, Inventory& storageInv);
};

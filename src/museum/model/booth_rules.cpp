/*
 * Moves exhibits between booths and the two inventories, sells them and unlocks booth areas.
 * Functions returning a string give a refusal text, or an empty string when the action succeeded
 * or there was nothing to do. Placing and taking down look for room before they change anything,
 * so a refusal leaves booths and inventories as they were.
 */
#include "museum/model/booth_rules.hpp"

#include <memory>

#include "core/model/config_tables.hpp"
#include "core/player/player_info.hpp"
#include "core/save/museum_info.hpp"
#include "items/model/inventory.hpp"
#include "items/model/item.hpp"

namespace {

struct Size {
    int w = 1, h = 1;
};

// Sizes are raised to at least 1 by 1, and an unknown kind counts as 1 by 1.
Size KindSize(int code) {
    if (const ItemDetails* d = FindItemKind(code)) return {std::max(1, d->width), std::max(1, d->height)};
    return {};
}

// The first of backpack, warehouse with room for the exhibit; exclude names an item whose cells
// count as free (the unit that is about to leave).
Inventory* RoomFor(const BoothItem& exhibit, Inventory& backpack, Inventory& warehouse,
                   const Inventory* excludeIn, const std::string& excludeId) {
    const Size s = KindSize(exhibit.Code());
    for (Inventory* inv : {&backpack, &warehouse}) {
        // The exclusion applies only in the inventory that holds the departing item; the other is
        // checked as it stands.
        const std::string_view exclude = inv == excludeIn ? std::string_view(excludeId) : std::string_view();
        if (inv->CheckExchangeProp(exhibit.Code(), s.w, s.h, exclude)) return inv;
    }
    return nullptr;
}

// The result of placing is not examined, so call this only with an inventory RoomFor has just
// returned for the same exhibit.
void StoreExhibit(const BoothItem& exhibit, Inventory& into) {
    const Size s = KindSize(exhibit.Code());
    into.QuickPlace(exhibit.Code(), s.w, s.h, false, exhibit.itemProperty, 1);
}

}  // namespace

// The target booth is skipped, so an exhibit may be replaced by another of its own kind.
bool SameItemAlreadyDisplayed(const MuseumInfo& museum, int placeCode, int targetBoothId) {
    for (const auto& [id, exhibit] : museum.boothKeyValuePairs)
        if (id != targetBoothId && exhibit.Code() == placeCode) return true;
    return false;
}

bool FitsBoothType(int itemCode, BoothType boothType) {
    const ItemDetails* d = FindItemKind(itemCode);
    // An item of type NONE fits nowhere, not even a booth whose type is NONE.
    return d && d->boothType != BoothType::NONE && d->boothType == boothType;
}

std::string PlaceExhibit(MuseumInfo& museum, int boothId, BoothType boothType, const InventoryItem& item,
                         Inventory& from, Inventory& backpack, Inventory& warehouse) {
    if (!FitsBoothType(item.Code(), boothType)) return booth_text::kWrongCase;
    if (SameItemAlreadyDisplayed(museum, item.Code(), boothId)) return booth_text::kSameKindShown;
    // The record in the grid may be a copy; the root in the grid holds the count and instance.
    InventoryItemPtr root = from.GetItem(item.RootX, item.RootY);
    // The id is compared because the cell may meanwhile hold another item than the caller's record
    // says.
    if (!root || root->UniqueID() != item.UniqueID()) return booth_text::kNoCase;
    const bool wholeItem = root->StackCount() <= 1;

    Inventory* back = nullptr;
    auto old = museum.boothKeyValuePairs.find(boothId);
    if (old != museum.boothKeyValuePairs.end()) {
        // Only a whole item frees its cells. Taking one from a stack of 3 leaves 2 lying there, so
        // the cells still count as occupied.
        back = RoomFor(old->second, backpack, warehouse, wholeItem ? &from : nullptr, root->UniqueID());
        if (!back) return booth_text::kNoRoom;
    }

    // A unit taken from a stack gets its own instance record; a whole item keeps its own.
    ItemPropertyPtr property = root->itemProperty;
    // Without the copy, the displayed unit and the rest of the stack would share one property
    // record.
    if (!wholeItem && property) property = std::make_shared<ItemProperty>(*property);
    const int code = root->Code();
    // Removal must come before the old exhibit is stored, since its room may be the very cells
    // freed here.
    from.Remove(root->RootX, root->RootY, 1);

    if (back) {
        const BoothItem replaced = old->second;
        StoreExhibit(replaced, *back);
    }
    museum.boothKeyValuePairs[boothId] = BoothItem(code, property);
    return "";
}

std::string TakeDownExhibit(MuseumInfo& museum, int boothId, Inventory& backpack, Inventory& warehouse) {
    auto it = museum.boothKeyValuePairs.find(boothId);
    // An empty booth gives the same empty string as a successful removal.
    if (it == museum.boothKeyValuePairs.end()) return "";
    Inventory* into = RoomFor(it->second, backpack, warehouse, nullptr, "");
    if (!into) return booth_text::kNoRoom;
    StoreExhibit(it->second, *into);
    museum.boothKeyValuePairs.erase(boothId);
    return "";
}

// The price is credited exactly as passed in; an empty booth pays nothing and returns false.
bool SellExhibit(MuseumInfo& museum, PlayerInfo& player, int boothId, float sellPrice) {
    auto it = museum.boothKeyValuePairs.find(boothId);
    if (it == museum.boothKeyValuePairs.end()) return false;
    museum.boothKeyValuePairs.erase(boothId);
    player.coin += sellPrice;
    return true;
}

std::string UnlockBoothArea(MuseumInfo& museum, PlayerInfo& player, const SO_BoothConfig& config,
                            int areaIndex, bool* opened) {
    // An empty string covers both a fresh unlock and nothing to do, so opened is what tells them
    // apart.
    if (opened) *opened = false;
    const BoothAreaDetails* row = config.GetBoxByIndex(areaIndex);
    if (!row || areaIndex < 0) return "";
    // The list grows on demand: index 4 on a list of 2 makes it 5 long, with the new entries
    // locked. This happens even if the purchase is then refused.
    if (museum.boothUnlocks.size() <= static_cast<size_t>(areaIndex))
        museum.boothUnlocks.resize(static_cast<size_t>(areaIndex) + 1, false);
    if (museum.boothUnlocks[areaIndex]) return "";
    // Having exactly the price is enough.
    if (player.coin < static_cast<float>(row->unlockCoins)) return booth_text::kNoCoins;
    player.coin -= static_cast<float>(row->unlockCoins);
    museum.boothUnlocks[areaIndex] = true;
    if (opened) *opened = true;
    return "";
}

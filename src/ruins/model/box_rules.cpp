/*
 * Turns a container kind's numbers into what the player sees and gets. The small predicates derive
 * marker, price and prompts from the opened flag and the curator's level, with the opened flag
 * winning. Contents are built in an inventory passed in by value and then moved into the run's
 * store under the grid position, so a fill must finish placing before it stores. The first search
 * runs payment, log, gaze and save in that order, and the scene's part reaches it through hooks
 * that may be empty.
 */
#include "ruins/model/box_rules.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/model/shared_random.hpp"
#include "core/model/utility.hpp"
#include "core/player/player_info.hpp"
#include "engine/base/log.hpp"
#include "ruins/model/ruins_rules.hpp"

namespace box_rules {

bool IsSafeFor(const BoxDetails& kind, int playerLevel) { return playerLevel >= kind.playerLevelLimit; }

LabelMarker MarkerFor(const BoxData& data, const BoxDetails& kind, int playerLevel) {
    if (data.hasBeenOpened) return LabelMarker::Searched;
    return IsSafeFor(kind, playerLevel) ? LabelMarker::Safe : LabelMarker::Danger;
}

std::string CostText(const BoxData& data, const BoxDetails& kind, int playerLevel) {
    return data.hasBeenOpened ? "0-0" : kind.GetSanValueStr(playerLevel);
}

// The exact opposite of NeedsDangerConfirmation, so a change to one must be matched in the other
// or a safe sprite will ask for confirmation.
bool ShowsSafeSprite(const BoxData& data, const BoxDetails& kind, int playerLevel) {
    return data.hasBeenOpened || IsSafeFor(kind, playerLevel);
}

bool NeedsDangerConfirmation(const BoxData& data, const BoxDetails& kind, int playerLevel) {
    return !data.hasBeenOpened && !IsSafeFor(kind, playerLevel);
}

bool NeedsAdvert(const BoxData& data, const BoxDetails& kind) {
    return !data.hasBeenOpened && kind.needPlayAdvertising;
}

Inventory NewContents(const BoxDetails& kind) {
    Inventory inv;
    inv.inventoryType = InventoryType::遗迹;
    inv.Init(kind.width, kind.height, kind.boxName);
    return inv;
}

namespace {

// Every cell of the item as not yet revealed (the cells of a new item are its own records).
void MarkUnrevealed(const Inventory& inventory, const InventoryItem& root) {
    // Empty cells in the rectangle are skipped. Each record found has its own flag, so clearing
    // just the root's would leave the rest of the item as it was.
    for (int x = root.RootX; x < root.RootX + root.Width(); ++x)
        for (int y = root.RootY; y < root.RootY + root.Height(); ++y)
            if (InventoryItemPtr cell = inventory.GetItem(x, y)) cell->SetLoadEnd(false);
}

}  // namespace

InventoryItemPtr PlaceNewItem(Inventory& inventory, const ItemDetails& item, GridCell cell, bool rotated) {
    // A turned item swaps its sides: a kind of width 1 and height 3 takes 3 by 1 cells. A caller
    // passing rotated must have searched for room with the swapped sides too.
    const int w = rotated ? item.height : item.width;
    const int h = rotated ? item.width : item.height;
    InventoryItemPtr root =
        inventory.Place(item.code, w, h, cell.x, cell.y, rotated, ItemProperty::Create(item.code));
    // A refused placement gives a null root, which is passed back with nothing marked.
    if (root) MarkUnrevealed(inventory, *root);
    return root;
}

namespace {

// The inventory is moved into the run, so the entry is looked up again and the pointer returned
// refers to the stored copy, not to the caller's local one.
Inventory* Store(GameInfo& run, const std::string& gridPos, Inventory inventory) {
    run.itemInventoryKeyValuePairs.Set(gridPos, std::move(inventory));
    return run.itemInventoryKeyValuePairs.TryGet(gridPos);
}

// Codes are taken in list order, so earlier ones claim the space first, and a repeated code is
// placed once per mention. An unknown code or one without room is logged and the rest still get
// their turn.
void PlaceForced(Inventory& inventory, const std::vector<int>& codes) {
    for (int code : codes) {
        const ItemDetails* item = FindItemKind(code);
        if (!item) {
            engine::Log::WarningF("强制物品ID {0} 不存在，已跳过", code);
            continue;
        }
        if (auto cell = inventory.FindFirstFit(item->width, item->height)) {
            PlaceNewItem(inventory, *item, *cell, false);
            engine::Log::InfoF("[强制生成] {0}({1}) 放在 ({2},{3})", item->itemName, code, cell->x, cell->y);
        } else {
            engine::Log::WarningF("[强制生成失败] {0}({1}) 空间不足，无法放置！", item->itemName, code);
        }
    }
}

}  // namespace

Inventory* CreateBoxItems(GameInfo& run, const std::string& gridPos, const BoxDetails& kind,
                          Inventory inventory, const std::vector<int>& forceItemCodes) {
    if (!forceItemCodes.empty()) {
        PlaceForced(inventory, forceItemCodes);
        return Store(run, gridPos, std::move(inventory));
    }
    // The +1 makes the maximum itself reachable, as the upper bound of the draw is exclusive. A
    // negative result becomes 0, which leaves the container empty.
    const int count = std::max(0, SharedRandom::Range(kind.minimumQuantity, kind.maximumQuantity + 1));
    int placed = 0;
    // A draw is spent even when the code is unknown or the item finds no room, so a full grid
    // cannot keep the loop going. For a count of 3 it ends after 3 placements or 150 draws.
    for (int pick = 0; pick < count * kPicksPerItem && placed < count; ++pick) {
        const AppearItems* entry = Utility::SelectItemByWeight(kind.items);
        const ItemDetails* item = entry ? FindItemKind(entry->code) : nullptr;
        if (!item) continue;
        if (auto cell = inventory.FindFirstFit(item->width, item->height)) {
            PlaceNewItem(inventory, *item, *cell, false);
            ++placed;
        }
    }
    return Store(run, gridPos, std::move(inventory));
}

Inventory* CreateBoxItemsFillAll(GameInfo& run, const std::string& gridPos, const BoxDetails& kind,
                                 Inventory inventory) {
    const std::vector<const ItemDetails*> mythics =
        SO_BoxConfigs::GetMythicItems(kind, ConfigManager::Instance().ItemConfigs);
    // Done before the weighted loop, while that loop has not yet taken any space. If the placement
    // fails, the fill simply goes on without the mythic item.
    if (!mythics.empty()) {
        const ItemDetails* item = Utility::GetRandomElement(mythics);
        auto [ok, root] = inventory.QuickPlaceFirstItemGuaranteed(item->code, item->width, item->height,
                                                                  false, ItemProperty::Create(item->code));
        if (ok && root) {
            MarkUnrevealed(inventory, *root);
            engine::Log::Info("放入神话物品成功 " + item->itemName);
        }
    }
    int rounds = 0;
    while (Inventory::CanPlaceAnyItem(inventory, kind.items)) {
        // Counted before the draw, so unknown codes and items that do not fit use up rounds as
        // well. 500 rounds may run; the next one logs the warning and stops, and what was placed
        // so far is still stored.
        if (++rounds > kFillAllMaxRounds) {
            engine::Log::Warning("[宝箱填满] 超过安全次数，强制终止");
            break;
        }
        const AppearItems* entry = Utility::SelectItemByWeight(kind.items);
        const ItemDetails* item = entry ? FindItemKind(entry->code) : nullptr;
        if (!item) continue;
        if (auto cell = inventory.FindFirstFit(item->width, item->height)) {
            // Turning is tried just for unequal sides, since a square item would ask for the same
            // space again. The swapped sides here match the rotated flag given to PlaceNewItem.
            PlaceNewItem(inventory, *item, *cell, false);
        } else if (item->width != item->height) {
            if (auto turned = inventory.FindFirstFit(item->height, item->width))
                PlaceNewItem(inventory, *item, *turned, true);
        }
    }
    return Store(run, gridPos, std::move(inventory));
}

AdvertPass TakeAdvertPass(bool noAdsPrivilege, PlayerInfo& player, bool adFreeMap) {
    if (noAdsPrivilege) return AdvertPass::Privilege;
    // TryNoAd uses up the boss progress when it succeeds, so it must come after the privilege,
    // which would otherwise waste it. It also comes before the map, so ready progress is spent
    // even on an ad-free map.
    if (player.TryNoAd()) return AdvertPass::BossProgress;
    if (adFreeMap) return AdvertPass::FreeMap;
    return AdvertPass::None;
}

bool RollGaze(double probability) {
    // A kind written with 0 never calls the gaze (a draw of exactly 0 would otherwise).
    if (probability <= 0) return false;
    if (probability > 1) return true;
    FreshRandom fresh;
    return fresh.NextDouble() <= probability;
}

FirstSearchResult FirstSearch(PlayerInfo& player, GameInfo& run, const BoxDetails& kind, bool invincible,
                              bool triggerGaze, const FirstSearchHooks& hooks) {
    FirstSearchResult result;
    if (!invincible) {
        FreshRandom fresh;
        // A cost range of 3 to 5 becomes Range(3, 6), so 5 can be drawn too.
        result.cost = fresh.Range(kind.MinimumSan(player.level), kind.MaximumSan(player.level) + 1);
        player.AddSanValue(static_cast<float>(-result.cost));
        // Returns with the cost filled in but before the log, the gaze and the save hook, so a
        // caller has to check sanUsedUp first.
        if (player.sanValue <= 0) {
            result.sanUsedUp = true;
            return result;
        }
    }
    // Written as at the limit too, where the container already counts as safe.
    const ExploreLogType type = player.level <= kind.playerLevelLimit ? ExploreLogType::SearchSevereSanLoss
                                                                      : ExploreLogType::SearchSanLoss;
    AddExploreLog(run.exploreLogData, type, kind.boxName, result.cost);
    EventHandler::CallExploreLogUpdate();

    // The roll stands on the left, so it is made even when the switch forces a hit. The hit is
    // reported while invincible too, though the hooks below are then left alone.
    result.gazeHit = RollGaze(kind.gazeProbability) || triggerGaze;
    if (!invincible && result.gazeHit) {
        // The prop is asked first, so a hit while the circle already shrinks still uses it up.
        const bool cancelled = hooks.cancelGazeProp && hooks.cancelGazeProp();
        if (!cancelled && !(hooks.isShrinking && hooks.isShrinking()) && hooks.startShrink)
            hooks.startShrink();
    }
    if (hooks.save) hooks.save();
    return result;
}

FillListParse ParseFillList(std::string_view text) {
    FillListParse out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find_first_of(", ", i);
        const std::string_view piece =
            text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        // Stepping one past the separator makes "3, 5" yield "3", an empty piece and "5"; the
        // empty one is dropped without a message.
        i = end == std::string_view::npos ? text.size() : end + 1;
        if (piece.empty()) continue;
        long long value = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The pointer check rejects pieces with a tail such as "12a", and the range check guards
        // the cast to int below. A minus sign parses, but a leading plus does not.
        if (ec != std::errc() || ptr != piece.data() + piece.size() || value < INT32_MIN ||
            value > INT32_MAX) {
            out.messages.push_back("无法解析的数字: " + std::string(piece));
            continue;
        }
        const int code = static_cast<int>(value);
        if (!FindItemKind(code)) {
            out.messages.push_back("无法找到item" + std::to_string(code));
            continue;
        }
        out.codes.push_back(code);
    }
    return out;
}

}  // namespace box_rules

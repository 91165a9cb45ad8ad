#pragma once
// The rules of loot containers: what a container costs and how dangerous it is for a curator,
// which marker its label shows, how its contents are made (a forced list, the weighted draw with
// first fit, or filled to the brim with a mythic guarantee), the free passes of a sealed one and
// the consequences of searching it for the first time.
#include <functional>
#include <string>
#include <vector>

#include "core/model/config_rows.hpp"
#include "items/model/inventory.hpp"
#include "ruins/model/game_info.hpp"

class PlayerInfo;

namespace box_rules {

// Marker indices of a container's label.
enum class LabelMarker : int { Searched = 0, Danger = 1, Safe = 2 };

// The fill-all loop gives up after this many rounds.
inline constexpr int kFillAllMaxRounds = 500;
// A normal fill draws at most this many kinds per item it wants.
inline constexpr int kPicksPerItem = 50;

// Safe from the kind's level limit on.
bool IsSafeFor(const BoxDetails& kind, int playerLevel);
LabelMarker MarkerFor(const BoxData& data, const BoxDetails& kind, int playerLevel);
// The search button: "0-0" once opened, else the cost range "{min}-{max}" for the level.
std::string CostText(const BoxData& data, const BoxDetails& kind, int playerLevel);
// The safe sprite once opened or for a curator at or above the limit.
bool ShowsSafeSprite(const BoxData& data, const BoxDetails& kind, int playerLevel);
// Opening asks first: not opened yet and the curator is below the limit.
bool NeedsDangerConfirmation(const BoxData& data, const BoxDetails& kind, int playerLevel);
// Opening needs an advert or a free pass: the kind is sealed and was never opened.
bool NeedsAdvert(const BoxData& data, const BoxDetails& kind);

// The empty grid a container's contents go into.
Inventory NewContents(const BoxDetails& kind);

// A fresh instance of the item kind placed with its root at cell (turned when rotated), not
// yet revealed.
InventoryItemPtr PlaceNewItem(Inventory& inventory, const ItemDetails& item, GridCell cell, bool rotated);

// The normal fill, stored in the run under gridPos. A non-empty forced list places exactly those
// codes (first fit, unturned, with their log lines); otherwise a count in the kind's range is
// drawn and kinds are drawn by weight until that many were placed or count x 50 draws were spent.
Inventory* CreateBoxItems(GameInfo& run, const std::string& gridPos, const BoxDetails& kind,
                          Inventory inventory, const std::vector<int>& forceItemCodes);
// Fills the grid to the brim, one mythic item of the kind's list first when it has any; stored in
// the run under gridPos (replacing any entry).
Inventory* CreateBoxItemsFillAll(GameInfo& run, const std::string& gridPos, const BoxDetails& kind,
                                 Inventory inventory);

// How a sealed container may open without an advert, tested in this order.
enum class AdvertPass { None, Privilege, BossProgress, FreeMap };
// Boss progress at the threshold is used up (back to 0); the privilege and the map leave it alone.
AdvertPass TakeAdvertPass(bool noAdsPrivilege, PlayerInfo& player, bool adFreeMap);

// What the first search asks of the scene.
struct FirstSearchHooks {
    std::function<bool()> cancelGazeProp;  // the 抵消注视 prop fired (and was used up)
    std::function<bool()> isShrinking;
    std::function<void()> startShrink;
    std::function<void()> save;
};
struct FirstSearchResult {
    bool sanUsedUp = false;
    int cost = 0;
    bool gazeHit = false;  // the roll (or the debug switch) called the gaze
};
// Pays the San (a fresh draw in the cost range; nothing while invincible), writes the explore
// log, rolls the gaze and saves. When the payment uses up the San nothing else happens: the
// death sequence takes over.
FirstSearchResult FirstSearch(PlayerInfo& player, GameInfo& run, const BoxDetails& kind, bool invincible,
                              bool triggerGaze, const FirstSearchHooks& hooks);
// The gaze roll alone: never at or below 0, always above 1, else a fresh draw in [0, 1) <= p.
bool RollGaze(double probability);

// The test-fill panel's list: pieces split at commas and spaces; every piece that is not a whole
// number, or is no item code, gives one message (the toast's text) and is left out.
struct FillListParse {
    std::vector<int> codes;
    std::vector<std::string> messages;
};
FillListParse ParseFillList(std::string_view text);

}  // namespace box_rules

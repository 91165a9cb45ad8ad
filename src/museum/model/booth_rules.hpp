#pragma once
// The rules of the display cases on the museum record alone: placing one unit of an item,
// swapping, taking down, selling and unlocking an area. The booth manager of the museum scene
// calls these and only redraws; nothing here knows a scene object.
#include <string>

#include "core/model/config_enums.hpp"

class MuseumInfo;
class PlayerInfo;
class Inventory;
class InventoryItem;
class SO_BoothConfig;

namespace booth_text {
inline constexpr const char* kSameKindShown = "已经有该物品在展出";
inline constexpr const char* kNoRoom = "背包仓库已满，无法取下展品";
inline constexpr const char* kSelectFirst = "请先选择一个展位";
inline constexpr const char* kNoCase = "展位不存在";
inline constexpr const char* kNoCoins = "金币不足";
inline constexpr const char* kWrongCase = "该物品不能放在这种展柜中";
}  // namespace booth_text

// Another case than the target shows an item of that code.
bool SameItemAlreadyDisplayed(const MuseumInfo& museum, int placeCode, int targetBoothId);

// Whether an item kind may stand in a case of that kind.
bool FitsBoothType(int itemCode, BoothType boothType);

// Puts one unit of the item lying in from onto the case; what stood there goes back to the
// backpack, else the warehouse. "" on success, else the hint to show (nothing changed).
std::string PlaceExhibit(MuseumInfo& museum, int boothId, BoothType boothType, const InventoryItem& item,
                         Inventory& from, Inventory& backpack, Inventory& warehouse);

// Takes the case's exhibit down into the backpack, else the warehouse. "" on success (also for
// an empty case, which changes nothing), else the hint.
std::string TakeDownExhibit(MuseumInfo& museum, int boothId, Inventory& backpack, Inventory& warehouse);

// Removes the case's exhibit and adds sellPrice to the curator's coins. False for an empty case.
bool SellExhibit(MuseumInfo& museum, PlayerInfo& player, int boothId, float sellPrice);

// Pays the area's price and opens it. "" on success, else the hint; an unknown area or an
// area already open is refused with "" and false in opened.
std::string UnlockBoothArea(MuseumInfo& museum, PlayerInfo& player, const SO_BoothConfig& config,
                            int areaIndex, bool* opened = nullptr);

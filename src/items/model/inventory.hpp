#pragma once
// Grid inventories: a width x height grid in which an item of w x h cells has one record per
// covered cell, all with the item's unique id; only the root (top-left) record carries the
// instance record and the stack count.
//
// Scan orders matter to players (which stack is taken, where a new item lands):
//  - lookups, counts, removals and the stack search walk column order (x outer, y inner);
//  - free-space searches walk row order (y outer, x inner), unrotated before rotated.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/config_rows.hpp"
#include "engine/base/json_record.hpp"
#include "items/model/item.hpp"

enum class InventoryType : int { 背包 = 0, 仓库 = 1, 遗迹 = 2 };
SM_JSON_ENUM_RANGE(InventoryType, 背包, 遗迹)
enum class TranslationResult : int {
    ExceedBoundary = 0,
    TargetItemExceedBoundary = 1,
    Success = 2,
    Fail = 3
};

class InventoryItem;
using InventoryItemPtr = std::shared_ptr<InventoryItem>;

// One cell's record of a placed item.
class InventoryItem : public ItemBase {
  public:
    std::string _uniqueID;
    int _width = 0;
    int _height = 0;
    bool IsRotate = false;
    int x = 0;
    int y = 0;
    int RootX = 0;
    int RootY = 0;
    int stackCount = 1;

    // Loading form: stack count 1, not yet revealed.
    InventoryItem() = default;
    // A record at (x, y) of an item rooted at (rootX, rootY); without an id a new one is made.
    InventoryItem(int code, int width, int height, int x, int y, int rootX, int rootY,
                  std::optional<std::string> uniqueID, bool isRotate);

    bool IsRoot() const { return x == RootX && y == RootY; }
    // Same item, another cell: no instance record, stack count 1, revealed.
    InventoryItemPtr Clone(int x, int y) const;
    // The kind is stackable; false for a code missing from the item table.
    bool IsOverlayItem() const;

    const std::string& UniqueID() const { return _uniqueID; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    int StackCount() const { return stackCount; }
    void SetStackCount(int n) { stackCount = n; }
    bool LoadEnd() const { return _loadEnd; }
    void SetLoadEnd(bool v) { _loadEnd = v; }

    void WriteJson(engine::Json& j) const;
    void ReadJson(const engine::Json& j);

  private:
    bool _loadEnd = false;  // revealed; saved only when true
};

class Inventory;

// The logical cell handed to a cell view.
struct InventorySlot {
    int x = 0;
    int y = 0;
    Inventory* owner = nullptr;
};

struct GridCell {
    int x = 0;
    int y = 0;
    friend auto operator<=>(const GridCell&, const GridCell&) = default;
};

// Pack items inside the rectangle whose top-left cell is rectOrigin, avoiding blockedCells.
struct PlaceRequest {
    GridCell rectOrigin;
    int rectWidth = 0;
    int rectHeight = 0;
    std::set<GridCell> blockedCells;
};

struct SinglePlacement {
    GridCell position;  // absolute
    bool rotated = false;
};

struct PlacementResult {
    bool success = false;
    std::vector<std::pair<InventoryItemPtr, SinglePlacement>> placements;  // in placing order
};

// Which item views the screens drop and build after a move, per grid.
struct TranslationDelta {
    std::map<const Inventory*, std::vector<std::string>> DestroyInTheseInventories;
    std::map<const Inventory*, std::vector<std::string>> CreateInTheseInventories;
};

// Another item met by a drop: its code and how many of its cells lie in the target rectangle.
struct OccupiedCells {
    int code = 0;
    int count = 0;
};
using OccupiedMap = std::vector<std::pair<std::string, OccupiedCells>>;  // by unique id, order first met

// Scratch occupancy of a grid while packing, indexed [x][y].
using UsedMatrix = std::vector<std::vector<bool>>;

class Inventory {
  public:
    struct InventoryItemWrapper {
        InventoryItemPtr item;
        bool isNull = false;  // as read when a file leaves it out
        void WriteJson(engine::Json& j) const;
        void ReadJson(const engine::Json& j);
    };

    // The longest side a grid read from a file may have: eight times the largest backpack,
    // warehouse or container of the shipped tables (8 cells). A bigger grid is damage and makes
    // the whole file unreadable rather than allocating what a number asks for.
    static constexpr int kMaxSide = 64;

    int width = 0;
    int height = 0;
    std::string name;
    InventoryType inventoryType = InventoryType::背包;
    // Saved form of the cells, row order; refreshed before every save.
    std::vector<InventoryItemWrapper> serializedItems;

    Inventory() = default;
    // Copies are deep: the copy gets its own records and instance records.
    Inventory(const Inventory& other);
    Inventory& operator=(const Inventory& other);
    Inventory(Inventory&& other) noexcept;
    Inventory& operator=(Inventory&& other) noexcept;

    void Init(int w, int h, std::string n);
    void InitSlots();
    bool HasSlots() const { return !slots_.empty(); }
    const InventorySlot* GetSlot(int x, int y) const;
    // Keeps every cell of the region both sizes share.
    void ChangeCapacity(int newWidth, int newHeight);

    void OnBeforeSerialize();
    void OnAfterDeserialize();

    // ---- placement ----
    bool CanPlace(int itemWidth, int itemHeight, int startX, int startY,
                  std::string_view excludeUniqueID = "") const;
    // Places without testing bounds or occupancy; callers test first. Returns the root record.
    InventoryItemPtr Place(int code, int itemWidth, int itemHeight, int startX, int startY, bool isRotate,
                           ItemPropertyPtr itemProperty, int quantity = 1);
    // Places a prepared record at its own x, y as the root. False (and an error log) when it
    // would pass the grid's edge.
    bool Place(InventoryItemPtr inventoryItem);
    // Stack onto the first stack of the code, else first free place (row order), else turned.
    std::pair<bool, InventoryItemPtr> QuickPlace(int code, int itemWidth, int itemHeight, bool isRotate,
                                                 ItemPropertyPtr itemProperty, int quantity = 1);
    // Whether QuickPlace of that item would succeed if the excluded item's cells were free.
    bool CheckExchangeProp(int code, int itemWidth, int itemHeight, std::string_view excludeUniqueID) const;
    // Random place in an empty grid; nothing on a grid that holds an item.
    std::pair<bool, InventoryItemPtr> QuickPlaceFirstItemGuaranteed(int code, int itemWidth, int itemHeight,
                                                                    bool isRotate,
                                                                    ItemPropertyPtr itemProperty,
                                                                    int quantity = 1);
    // First cell in row order where an item of that size fits; nothing when none.
    std::optional<GridCell> FindFirstFit(int itemWidth, int itemHeight,
                                         std::string_view excludeUniqueID = "") const;
    // Whether at least one candidate kind still fits somewhere (either orientation).
    static bool CanPlaceAnyItem(const Inventory& inventory, const std::vector<AppearItems>& items);

    // ---- drops and swaps ----
    TranslationResult CanTranslation(int itemWidth, int itemHeight, int targetX, int targetY,
                                     OccupiedMap& occupiedMap, std::string_view excludeUniqueID,
                                     bool onlyAllowPropType) const;
    // Called on the target grid (which may be fromInventory itself).
    std::pair<TranslationResult, TranslationDelta> Translation(int itemWidth, int itemHeight, int targetX,
                                                               int targetY, const std::string& selfUniqueID,
                                                               Inventory& fromInventory, bool isRotate);
    static PlacementResult TryPlaceMultipleItems(const Inventory& inventory,
                                                 const std::vector<InventoryItemPtr>& items,
                                                 const PlaceRequest& req);
    static bool TryPlaceSingleItemInRect(const PlaceRequest& req, UsedMatrix& used, const InventoryItem& item,
                                         GridCell& pos, bool& rotated);
    static bool CanFit(const UsedMatrix& used, int x, int y, int w, int h);
    static void Fill(UsedMatrix& used, int x, int y, int w, int h);
    bool IsInBounds(int x, int y, int w, int h) const;

    // ---- removal ----
    // Takes count units from the item at that cell (its root); returns the record, or nothing.
    InventoryItemPtr Remove(int px, int py, int count);
    bool RemoveItem(int code, int count);
    void ClearItemCells(std::string_view uniqueID);

    // ---- queries ----
    InventoryItemPtr GetItem(int x, int y) const;
    InventoryItemPtr GetItemByUniqueID(std::string_view uniqueID) const;
    std::vector<InventoryItemPtr> GetAllItems() const;
    std::vector<int> GetAllItemCodes() const;
    int GetOccupiedCellCount() const;
    int GetItemCount(int code) const;
    std::vector<InventoryItemPtr> GetRootItemsByBoothType(BoothType boothType) const;
    void SetItemLoadEndByUniqueID(std::string_view uniqueID, bool state);
    bool IsEmpty() const;

    void WriteJson(engine::Json& j) const;
    void ReadJson(const engine::Json& j);

  private:
    size_t Index(int x, int y) const { return static_cast<size_t>(x) * static_cast<size_t>(height) + y; }
    void SetCell(int x, int y, InventoryItemPtr rec) const;
    bool RectEmpty(int x, int y, int w, int h) const;
    void ResetGrid() const;
    // Cell storage for width x height. A grid whose size was set by hand gets it here, keeping
    // every item that still lies wholly inside.
    void SyncStorage() const;
    void RebuildSerializedItems(std::vector<InventoryItemWrapper>& out) const;
    void CopyFrom(const Inventory& other);

    // Cell contents, column-major ([x * height + y]); empty cells hold nothing.
    mutable std::vector<InventoryItemPtr> items_;
    std::vector<InventorySlot> slots_;
    // Occupancy per row, bit x set when cell (x, y) holds a record; keeps free-space scans cheap.
    mutable std::vector<std::vector<std::uint64_t>> rowBits_;
};

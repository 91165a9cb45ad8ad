/*
 * Stores items on a rectangular grid where each covered cell holds its own record, all sharing one
 * unique ID, while stack count and instance data count only on the root record at the item's
 * top-left cell. Occupancy is kept twice: records in items_, column by column, and one bit per
 * cell in rowBits_, row by row; SetCell changes both together. SyncStorage rebuilds them when
 * width or height no longer match. Searches find room, the Place methods write records, and
 * Translation swaps items between grids by testing, planning, clearing and then placing. Saving
 * flattens the grid row by row, and loading reverses that.
 */
#include "items/model/inventory.hpp"

#include <algorithm>
#include <bit>

#include "core/model/shared_random.hpp"
#include "engine/base/log.hpp"
#include "items/model/guid.hpp"

namespace {

// A code with no known kind counts as not stackable, so callers treat it as a single item.
bool KindIsOverlay(int code) {
    const ItemDetails* d = FindItemKind(code);
    return d && d->isOverlay;
}

// Fields left out of a file keep their defaults.
template <class T>
void ReadIfPresent(const engine::Json& j, const char* key, T& field) {
    // A missing key leaves the field untouched, so an object that is read twice keeps the earlier
    // value for that field.
    if (auto it = j.find(key); it != j.end()) engine::json::Read(*it, field, key);
}

// Mask of bits [from, from + count) within one 64-bit word.
std::uint64_t BitRange(int from, int count) {
    // Shifting a 64-bit value by 64 is undefined, so a full word is a separate case. The range
    // must stay within the word, with from below 64 and from + count at most 64; BitRange(3, 2)
    // gives binary 11000.
    std::uint64_t ones = count >= 64 ? ~0ull : ((1ull << count) - 1);
    return ones << from;
}

}  // namespace

// ---- InventoryItem ----

InventoryItem::InventoryItem(int code, int width, int height, int x_, int y_, int rootX, int rootY,
                             std::optional<std::string> uniqueID, bool isRotate)
    : ItemBase(code),
      _uniqueID(uniqueID ? std::move(*uniqueID) : NewGuidString()),
      _width(width),
      _height(height),
      IsRotate(isRotate),
      x(x_),
      y(y_),
      RootX(rootX),
      RootY(rootY),
      stackCount(1),
      _loadEnd(true) {}

// Makes the record for a further cell of the same item: same ID, size, root and rotation, but its
// own x and y. The instance data and stack count are not passed on, so the clone starts with a
// count of 1, and it starts revealed because the constructor sets _loadEnd.
InventoryItemPtr InventoryItem::Clone(int cx, int cy) const {
    return std::make_shared<InventoryItem>(_code, _width, _height, cx, cy, RootX, RootY, _uniqueID, IsRotate);
}

bool InventoryItem::IsOverlayItem() const { return KindIsOverlay(_code); }

// The key names must stay equal to those in ReadJson, which skips a key it does not find without
// reporting it.
void InventoryItem::WriteJson(engine::Json& j) const {
    WriteBaseJson(j);
    engine::json::Write(j["_uniqueID"], _uniqueID);
    engine::json::Write(j["_width"], _width);
    engine::json::Write(j["_height"], _height);
    engine::json::Write(j["IsRotate"], IsRotate);
    engine::json::Write(j["x"], x);
    engine::json::Write(j["y"], y);
    engine::json::Write(j["RootX"], RootX);
    engine::json::Write(j["RootY"], RootY);
    engine::json::Write(j["stackCount"], stackCount);
    // Only a revealed record says so: older files and empty cells read as not yet revealed.
    if (_loadEnd) engine::json::Write(j["_loadEnd"], true);
}

// Anything but a JSON object leaves the record as it was. Missing keys do the same, so a freshly
// built record ends up with defaults for them.
void InventoryItem::ReadJson(const engine::Json& j) {
    if (!j.is_object()) return;
    ReadBaseJson(j);
    ReadIfPresent(j, "_uniqueID", _uniqueID);
    ReadIfPresent(j, "_width", _width);
    ReadIfPresent(j, "_height", _height);
    ReadIfPresent(j, "IsRotate", IsRotate);
    ReadIfPresent(j, "x", x);
    ReadIfPresent(j, "y", y);
    ReadIfPresent(j, "RootX", RootX);
    ReadIfPresent(j, "RootY", RootY);
    ReadIfPresent(j, "stackCount", stackCount);
    ReadIfPresent(j, "_loadEnd", _loadEnd);
}

// ---- wrappers ----

void Inventory::InventoryItemWrapper::WriteJson(engine::Json& j) const {
    // An empty cell is still written with a default item, so each entry has the same shape and
    // isNull alone tells an empty cell from a filled one.
    j = engine::Json::object();
    if (item)
        engine::json::Write(j["item"], *item);
    else
        engine::json::Write(j["item"], InventoryItem{});
    engine::json::Write(j["isNull"], isNull);
}

// The item is read even when isNull is true, so readers must test isNull before they use it.
void Inventory::InventoryItemWrapper::ReadJson(const engine::Json& j) {
    if (!j.is_object()) return;
    if (auto it = j.find("item"); it != j.end() && it->is_object()) {
        // A fresh record is made instead of reading into the old one, which may be shared with the
        // grid, and so that absent keys fall back to defaults.
        item = std::make_shared<InventoryItem>();
        engine::json::Read(*it, *item);
    }
    if (auto it = j.find("isNull"); it != j.end()) engine::json::Read(*it, isNull, "isNull");
}

// ---- construction, copies, size ----

Inventory::Inventory(const Inventory& other) { CopyFrom(other); }

// CopyFrom resets the grid before it reads the other one, so copying an inventory onto itself
// would erase its items.
Inventory& Inventory::operator=(const Inventory& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

Inventory::Inventory(Inventory&& other) noexcept
    : width(other.width),
      height(other.height),
      name(std::move(other.name)),
      inventoryType(other.inventoryType),
      serializedItems(std::move(other.serializedItems)),
      items_(std::move(other.items_)),
      slots_(std::move(other.slots_)),
      rowBits_(std::move(other.rowBits_)) {
    // Each slot points back to its inventory. Without this the moved slots would still name the
    // source as owner.
    for (auto& s : slots_) s.owner = this;
}

Inventory& Inventory::operator=(Inventory&& other) noexcept {
    // Moving the members onto themselves could empty them, so self-assignment stops here.
    if (this == &other) return *this;
    width = other.width;
    height = other.height;
    name = std::move(other.name);
    inventoryType = other.inventoryType;
    serializedItems = std::move(other.serializedItems);
    items_ = std::move(other.items_);
    slots_ = std::move(other.slots_);
    rowBits_ = std::move(other.rowBits_);
    // As in the move constructor, the slots must name their new owner.
    for (auto& s : slots_) s.owner = this;
    return *this;
}

// Makes a deep copy: no record or instance is shared afterwards, so changing a stack in one
// inventory leaves the other alone. Unique IDs are carried over, so the same ID then exists in
// both.
void Inventory::CopyFrom(const Inventory& other) {
    // The loop below indexes the other grid by its width and height, so its storage has to match
    // them first.
    other.SyncStorage();
    width = other.width;
    height = other.height;
    name = other.name;
    inventoryType = other.inventoryType;
    ResetGrid();
    // Each item gets its own records and its own instance record in the copy.
    std::map<const ItemProperty*, ItemPropertyPtr> props;
    for (int cx = 0; cx < width; ++cx) {
        for (int cy = 0; cy < height; ++cy) {
            const InventoryItemPtr& src = other.items_[other.Index(cx, cy)];
            if (!src) continue;
            auto rec = std::make_shared<InventoryItem>(*src);
            if (src->itemProperty) {
                // Keyed by the source pointer: cells that share one instance in the source share
                // one copy here, instead of getting a copy each.
                auto& copy = props[src->itemProperty.get()];
                if (!copy) copy = std::make_shared<ItemProperty>(*src->itemProperty);
                rec->itemProperty = copy;
            }
            SetCell(cx, cy, std::move(rec));
        }
    }
    serializedItems.clear();
    // The list is rebuilt from the new grid, not copied, because the source's wrappers point to
    // the source's records. An empty list stays empty.
    if (!other.serializedItems.empty()) RebuildSerializedItems(serializedItems);
    slots_.clear();
    // Slots hold an owner pointer, so they are built anew for this inventory, and only if the
    // source had them.
    if (other.HasSlots()) InitSlots();
}

// Drops all records and sizes both stores from width and height, with negative sides taken as 0. A
// row uses as many 64-bit words as its width needs: 64 columns take one word, 70 take (70 + 63) /
// 64 = 2.
void Inventory::ResetGrid() const {
    const int w = std::max(width, 0), h = std::max(height, 0);
    items_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), nullptr);
    rowBits_.assign(static_cast<size_t>(h),
                    std::vector<std::uint64_t>((static_cast<size_t>(w) + 63) / 64, 0));
}

// Writes one cell, or clears it when rec is null, and keeps the bit and the record in step. Code
// that changed items_ alone would make RectEmpty and FindFirstFit disagree with the records. There
// is no bounds check; callers make sure the cell lies in the grid.
void Inventory::SetCell(int cx, int cy, InventoryItemPtr rec) const {
    std::uint64_t& word = rowBits_[static_cast<size_t>(cy)][static_cast<size_t>(cx) / 64];
    // Column 70 is bit 6 of word 1.
    const std::uint64_t bit = 1ull << (cx % 64);
    if (rec)
        word |= bit;
    else
        word &= ~bit;
    items_[Index(cx, cy)] = std::move(rec);
}

// Brings the storage back in line after width or height was changed directly. It is const because
// queries call it too.
void Inventory::SyncStorage() const {
    const size_t w = static_cast<size_t>(std::max(width, 0)), h = static_cast<size_t>(std::max(height, 0));
    // The cell count alone is not enough: going from 4×6 to 6×4 keeps 24 cells, and only the
    // number of rows shows the change.
    if (items_.size() == w * h && rowBits_.size() == h && (h == 0 || rowBits_[0].size() == (w + 63) / 64))
        return;
    std::vector<InventoryItemPtr> old = std::move(items_);
    ResetGrid();
    for (auto& rec : old) {
        if (!rec) continue;
        // The old index depended on the old height, so each record goes back by its own x and y.
        const int cx = rec->x, cy = rec->y;
        // Testing the whole footprint as well as the cell means that an item which no longer fits
        // loses all its cells, not just those outside.
        if (IsInBounds(cx, cy, 1, 1) && IsInBounds(rec->RootX, rec->RootY, rec->Width(), rec->Height()))
            SetCell(cx, cy, std::move(rec));
    }
}

// Tests a rectangle a word at a time, without touching the records. The caller must have checked
// the bounds, since rows and words are indexed directly.
bool Inventory::RectEmpty(int sx, int sy, int w, int h) const {
    for (int cy = sy; cy < sy + h; ++cy) {
        const auto& row = rowBits_[static_cast<size_t>(cy)];
        int cx = sx, left = w;
        while (left > 0) {
            const int bit = cx % 64;
            // Stops at the end of the word. A span of 10 cells from column 60 takes 4 bits from
            // the first word, then 6 from the next.
            const int take = std::min(left, 64 - bit);
            if (row[static_cast<size_t>(cx) / 64] & BitRange(bit, take)) return false;
            cx += take;
            left -= take;
        }
    }
    return true;
}

// Starts over with an empty grid: earlier items, saved entries and slots are all replaced, and
// negative sides become 0.
void Inventory::Init(int w, int h, std::string n) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    name = std::move(n);
    ResetGrid();
    serializedItems.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
                           InventoryItemWrapper{nullptr, true});
    InitSlots();
}

void Inventory::InitSlots() {
    // The slots are destroyed and rebuilt, so pointers obtained from GetSlot before this call must
    // not be used after it. They are added column by column to match Index.
    slots_.clear();
    slots_.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int cx = 0; cx < width; ++cx)
        for (int cy = 0; cy < height; ++cy) slots_.push_back(InventorySlot{cx, cy, this});
}

// Returns null for a cell outside the grid, and also while the slots have not been built for the
// present grid size. Loading does not build them.
const InventorySlot* Inventory::GetSlot(int cx, int cy) const {
    if (!IsInBounds(cx, cy, 1, 1) || slots_.size() != items_.size() || Index(cx, cy) >= slots_.size())
        return nullptr;
    return &slots_[Index(cx, cy)];
}

// Resizes in two rounds: items that still fit keep their cells, then the rest are placed anew
// wherever room is left. An item that finds no room is dropped with a warning.
void Inventory::ChangeCapacity(int newWidth, int newHeight) {
    // Must run before the sizes change, because the old cells are read below using the old height.
    SyncStorage();
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == width && newHeight == height) return;
    std::vector<InventoryItemPtr> old = std::move(items_);
    const int oldW = width, oldH = height;
    width = newWidth;
    height = newHeight;
    ResetGrid();
    // Items that would stick out of a smaller grid are moved as whole items, never cut.
    std::vector<InventoryItemPtr> homeless;
    for (int cx = 0; cx < oldW; ++cx) {
        for (int cy = 0; cy < oldH; ++cy) {
            const InventoryItemPtr& rec = old[static_cast<size_t>(cx) * static_cast<size_t>(oldH) + cy];
            if (!rec) continue;
            // With a new width of 6, a 2-wide item at column 5 needs 5 + 2 = 7 columns and does
            // not fit. Each cell of an item gives the same answer, since they share root and size.
            const bool fits = rec->RootX >= 0 && rec->RootY >= 0 && rec->RootX + rec->Width() <= width &&
                              rec->RootY + rec->Height() <= height;
            if (fits)
                SetCell(cx, cy, rec);
            else if (rec->IsRoot())
                homeless.push_back(rec);
        }
    }
    for (const auto& rec : homeless) {
        // Runs after the first round so it cannot take cells that a fitting item still needs.
        // QuickPlace may add the count to an existing stack or turn the item; otherwise it makes a
        // new record with a new ID that starts revealed, so the old reveal state is carried over
        // afterwards.
        auto [ok, placed] = QuickPlace(rec->Code(), rec->Width(), rec->Height(), rec->IsRotate,
                                       rec->itemProperty, rec->StackCount());
        if (!ok)
            engine::Log::WarningF("背包缩小后放不下物品，已移除：code={0} 数量={1}", rec->Code(),
                                  rec->StackCount());
        else if (placed && placed->itemProperty == rec->itemProperty)  // not merged into a stack
            SetItemLoadEndByUniqueID(placed->UniqueID(), rec->LoadEnd());
    }
    InitSlots();
    RebuildSerializedItems(serializedItems);
}

// ---- saving ----

void Inventory::RebuildSerializedItems(std::vector<InventoryItemWrapper>& out) const {
    // Lists the cells row by row, unlike items_, with one wrapper per cell including empty ones.
    // The wrappers share the grid's records, so later changes to a record show in the list as
    // well.
    SyncStorage();
    out.clear();
    out.reserve(items_.size());
    for (int cy = 0; cy < height; ++cy) {
        for (int cx = 0; cx < width; ++cx) {
            const InventoryItemPtr& rec = items_[Index(cx, cy)];
            out.push_back(InventoryItemWrapper{rec, rec == nullptr});
        }
    }
}

void Inventory::OnBeforeSerialize() { RebuildSerializedItems(serializedItems); }

// Rebuilds the grid from serializedItems after width and height have been read. A cell's place
// follows from its position in the list, not from the x and y in the record.
void Inventory::OnAfterDeserialize() {
    width = std::max(width, 0);
    height = std::max(height, 0);
    ResetGrid();
    // A list that is too short leaves the remaining cells empty, and surplus entries are ignored.
    // With a width of 0 this is 0, so the division by width below is never reached.
    const size_t n =
        std::min(serializedItems.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
    // In these two inventory types each loaded item is marked as revealed whatever the file says;
    // other types keep the flag as read.
    const bool reveal = inventoryType == InventoryType::背包 || inventoryType == InventoryType::仓库;
    for (size_t i = 0; i < n; ++i) {
        const auto& w = serializedItems[i];
        if (w.isNull || !w.item) continue;
        // With a width of 5, entry 7 is column 2 of row 1.
        const int cx = static_cast<int>(i % static_cast<size_t>(width));
        const int cy = static_cast<int>(i / static_cast<size_t>(width));
        // Only the root carries the instance; the others were written in the empty form.
        if (!w.item->IsRoot()) w.item->itemProperty.reset();
        if (reveal) w.item->SetLoadEnd(true);
        SetCell(cx, cy, w.item);
    }
}

// Builds the list in a local vector, so saving leaves serializedItems as it is.
void Inventory::WriteJson(engine::Json& j) const {
    j = engine::Json::object();
    engine::json::Write(j["width"], width);
    engine::json::Write(j["height"], height);
    engine::json::Write(j["name"], name);
    engine::json::Write(j["inventoryType"], inventoryType);
    std::vector<InventoryItemWrapper> wrappers;
    if (items_.empty())
        wrappers = serializedItems;  // never built: keep what was read
    else
        RebuildSerializedItems(wrappers);
    engine::json::Write(j["serializedItems"], wrappers);
}

void Inventory::ReadJson(const engine::Json& j) {
    if (!j.is_object()) return;
    ReadIfPresent(j, "width", width);
    ReadIfPresent(j, "height", height);
    // Checked before OnAfterDeserialize allocates the grid, so an oversized value in a file ends
    // in an exception instead of a huge allocation. Negative sides pass here and are raised to 0
    // there.
    if (width > kMaxSide || height > kMaxSide)
        throw engine::json::Unreadable("格子尺寸 " + std::to_string(width) + "×" + std::to_string(height) +
                                       " 超出上限 " + std::to_string(kMaxSide));
    ReadIfPresent(j, "name", name);
    ReadIfPresent(j, "inventoryType", inventoryType);
    ReadIfPresent(j, "serializedItems", serializedItems);
    OnAfterDeserialize();
}

// ---- placement ----

bool Inventory::IsInBounds(int cx, int cy, int w, int h) const {
    // The far edge may touch the border: in a width of 10, a 2-wide item fits at column 8 but not
    // at 9. Zero sizes pass, so callers that need a real rectangle test for that themselves.
    return cx >= 0 && cy >= 0 && cx + w <= width && cy + h <= height;
}

// Tells whether the rectangle is free, counting the cells of excludeUniqueID as free so that an
// item may be moved onto part of its own place.
bool Inventory::CanPlace(int itemWidth, int itemHeight, int startX, int startY,
                         std::string_view excludeUniqueID) const {
    SyncStorage();
    if (itemWidth <= 0 || itemHeight <= 0) return false;
    if (!IsInBounds(startX, startY, itemWidth, itemHeight)) return false;
    // The bits settle the usual case; records are looked at only when something is there and an ID
    // may be ignored.
    if (RectEmpty(startX, startY, itemWidth, itemHeight)) return true;
    if (excludeUniqueID.empty()) return false;
    for (int cx = startX; cx < startX + itemWidth; ++cx) {
        for (int cy = startY; cy < startY + itemHeight; ++cy) {
            const InventoryItemPtr& rec = items_[Index(cx, cy)];
            if (!rec) continue;
            // A stack never counts as free room, even when it is the item being moved.
            if (rec->StackCount() > 1 && rec->IsOverlayItem()) return false;
            if (rec->UniqueID() != excludeUniqueID) return false;
        }
    }
    return true;
}

// Creates a new item with a new ID. Width and height are those on the grid, already swapped if the
// item is turned. Occupied cells are overwritten without a test, so the caller must have found or
// cleared the room.
InventoryItemPtr Inventory::Place(int code, int itemWidth, int itemHeight, int startX, int startY,
                                  bool isRotate, ItemPropertyPtr itemProperty, int quantity) {
    SyncStorage();
    // Callers test first; a bad request must still never write outside the grid.
    if (itemWidth <= 0 || itemHeight <= 0 || !IsInBounds(startX, startY, itemWidth, itemHeight)) {
        engine::Log::Error("非法放置，越界！");
        return nullptr;
    }
    auto root = std::make_shared<InventoryItem>(code, itemWidth, itemHeight, startX, startY, startX, startY,
                                                std::nullopt, isRotate);
    // Only the root gets the instance; the clones made below carry none.
    root->itemProperty = std::move(itemProperty);
    for (int cx = startX; cx < startX + itemWidth; ++cx)
        for (int cy = startY; cy < startY + itemHeight; ++cy)
            SetCell(cx, cy, (cx == startX && cy == startY) ? root : root->Clone(cx, cy));
    root->SetStackCount(quantity);
    return root;
}

// Places an existing record at its own x and y and keeps its ID, so the caller sets the position
// beforehand.
bool Inventory::Place(InventoryItemPtr rec) {
    SyncStorage();
    if (!rec) return false;
    const int sx = rec->x, sy = rec->y, w = rec->Width(), h = rec->Height();
    if (sx < 0 || sy < 0 || sx + w > width || sy + h > height) {
        engine::Log::Error("非法放置，越界！");
        return false;
    }
    // The root must be set before the loop, because Clone copies it into the other cells.
    rec->RootX = sx;
    rec->RootY = sy;
    for (int cx = sx; cx < sx + w; ++cx) {
        for (int cy = sy; cy < sy + h; ++cy) {
            SetCell(cx, cy, (cx == sx && cy == sy) ? rec : rec->Clone(cx, cy));
            engine::Log::InfoF("x:{0},y:{1}", cx, cy);
        }
    }
    return true;
}

// Goes through the rows from the top and takes the leftmost fit in each. Both branches keep this
// order, so they give the same cell when nothing is excluded.
std::optional<GridCell> Inventory::FindFirstFit(int itemWidth, int itemHeight,
                                                std::string_view excludeUniqueID) const {
    SyncStorage();
    if (itemWidth <= 0 || itemHeight <= 0) return std::nullopt;
    // The fast path needs the whole row in one word and cannot tell whose cell a bit stands for,
    // so an excluded ID takes the slow path.
    if (excludeUniqueID.empty() && width <= 64 && itemWidth <= width) {
        // One word per row: OR the rows the item would cover, then look for a run of free bits.
        const std::uint64_t inside = BitRange(0, width - itemWidth + 1);
        for (int cy = 0; cy + itemHeight <= height; ++cy) {
            std::uint64_t taken = 0;
            for (int r = cy; r < cy + itemHeight; ++r) taken |= rowBits_[static_cast<size_t>(r)][0];
            const std::uint64_t free = ~taken;
            std::uint64_t starts = free & inside;
            // Each step keeps a start only if the cell k further right is free too. With a width
            // of 5, a 2-wide item and columns 0 and 2 taken, the starts 1 and 3 shrink to 3,
            // because column 2 is taken.
            for (int k = 1; k < itemWidth && starts; ++k) starts &= free >> k;
            if (starts) return GridCell{std::countr_zero(starts), cy};
        }
        return std::nullopt;
    }
    for (int cy = 0; cy + itemHeight <= height; ++cy)
        for (int cx = 0; cx + itemWidth <= width; ++cx)
            if (CanPlace(itemWidth, itemHeight, cx, cy, excludeUniqueID)) return GridCell{cx, cy};
    return std::nullopt;
}

// Tries three ways in turn: add to an existing stack, place as given, place turned by a quarter.
// Only if all fail does it return false, and then nothing has changed.
std::pair<bool, InventoryItemPtr> Inventory::QuickPlace(int code, int itemWidth, int itemHeight,
                                                        bool isRotate, ItemPropertyPtr itemProperty,
                                                        int quantity) {
    SyncStorage();
    if (KindIsOverlay(code)) {
        for (int cx = 0; cx < width; ++cx) {
            for (int cy = 0; cy < height; ++cy) {
                const InventoryItemPtr& rec = items_[Index(cx, cy)];
                if (rec && rec->IsRoot() && rec->Code() == code) {
                    // The stack keeps its own instance and ID; the itemProperty passed in is not
                    // used in this case.
                    rec->SetStackCount(rec->StackCount() + quantity);
                    return {true, rec};
                }
            }
        }
    }
    if (auto at = FindFirstFit(itemWidth, itemHeight))
        return {true, Place(code, itemWidth, itemHeight, at->x, at->y, isRotate, std::move(itemProperty),
                            quantity)};
    // Width and height change places, so the rotation flag flips with them.
    if (auto at = FindFirstFit(itemHeight, itemWidth))
        return {true, Place(code, itemHeight, itemWidth, at->x, at->y, !isRotate, std::move(itemProperty),
                            quantity)};
    return {false, nullptr};
}

// Answers whether QuickPlace would succeed if the item excludeUniqueID were gone, using the same
// three ways but changing nothing.
bool Inventory::CheckExchangeProp(int code, int itemWidth, int itemHeight,
                                  std::string_view excludeUniqueID) const {
    SyncStorage();
    if (KindIsOverlay(code)) {
        for (const auto& rec : items_)
            if (rec && rec->IsRoot() && rec->Code() == code) return true;
    }
    if (FindFirstFit(itemWidth, itemHeight, excludeUniqueID)) return true;
    return FindFirstFit(itemHeight, itemWidth, excludeUniqueID).has_value();
}

bool Inventory::IsEmpty() const {
    // A changed size could leave bits of items that no longer fit, so storage is matched first.
    SyncStorage();
    for (const auto& row : rowBits_)
        for (auto word : row)
            if (word) return false;
    return true;
}

// Places an item at a random spot, but only in an empty grid; a grid with anything in it, or an
// item too large for it, gives false.
std::pair<bool, InventoryItemPtr> Inventory::QuickPlaceFirstItemGuaranteed(int code, int itemWidth,
                                                                           int itemHeight, bool isRotate,
                                                                           ItemPropertyPtr itemProperty,
                                                                           int quantity) {
    SyncStorage();
    if (!IsEmpty()) return {false, nullptr};
    // Here isRotate means that turning is allowed, and the result is what gets stored. When it is
    // false, no random number is drawn.
    const bool turned = isRotate && SharedRandom::NextDouble() > 0.5;
    const int pw = turned ? itemHeight : itemWidth;
    const int ph = turned ? itemWidth : itemHeight;
    // Only the chosen orientation is tested. Passing this also keeps the ranges below from being
    // empty.
    if (pw <= 0 || ph <= 0 || pw > width || ph > height) return {false, nullptr};
    // A width of 10 and an item 3 wide leave 8 start columns, 0 to 7, so 8 is passed as the upper
    // bound.
    const int px = SharedRandom::Range(0, width - pw + 1);
    const int py = SharedRandom::Range(0, height - ph + 1);
    return {true, Place(code, pw, ph, px, py, turned, std::move(itemProperty), quantity)};
}

// Looks for free room for at least one listed kind, in either orientation. Unknown codes are
// skipped, and adding to an existing stack is not considered.
bool Inventory::CanPlaceAnyItem(const Inventory& inventory, const std::vector<AppearItems>& items) {
    // Many kinds share a shape; each shape is searched once.
    std::set<std::pair<int, int>> tried;
    for (const AppearItems& entry : items) {
        const ItemDetails* d = FindItemKind(entry.code);
        if (!d) continue;
        // The insert succeeds only for a new shape, so one that has already failed is not searched
        // again, even if it comes up as another kind's turned shape.
        if (tried.insert({d->width, d->height}).second && inventory.FindFirstFit(d->width, d->height))
            return true;
        if (d->width != d->height && tried.insert({d->height, d->width}).second &&
            inventory.FindFirstFit(d->height, d->width))
            return true;
    }
    return false;
}

// ---- drops and swaps ----

TranslationResult Inventory::CanTranslation(int itemWidth, int itemHeight, int targetX, int targetY,
                                            OccupiedMap& occupiedMap, std::string_view excludeUniqueID,
                                            bool onlyAllowPropType) const {
    SyncStorage();
    occupiedMap.clear();
    if (itemWidth <= 0 || itemHeight <= 0) return TranslationResult::ExceedBoundary;
    if (targetX < 0 || targetY < 0 || targetX + itemWidth > width || targetY + itemHeight > height)
        return TranslationResult::ExceedBoundary;
    for (int cx = targetX; cx < targetX + itemWidth; ++cx) {
        for (int cy = targetY; cy < targetY + itemHeight; ++cy) {
            const InventoryItemPtr& rec = items_[Index(cx, cy)];
            if (!rec) continue;
            // Nothing may be dropped onto an item a search has not revealed yet.
            if (!rec->LoadEnd()) return TranslationResult::Fail;
            // The moved item's own cells count as free when it is shifted within one grid.
            if (!excludeUniqueID.empty() && rec->UniqueID() == excludeUniqueID) continue;
            if (onlyAllowPropType) {
                const ItemDetails* d = FindItemKind(rec->Code());
                if (!d || d->itemType != ItemType::道具) return TranslationResult::Fail;
            }
            auto it = std::find_if(occupiedMap.begin(), occupiedMap.end(),
                                   [&](const auto& e) { return e.first == rec->UniqueID(); });
            if (it == occupiedMap.end()) {
                occupiedMap.push_back({rec->UniqueID(), OccupiedCells{rec->Code(), 0}});
                it = occupiedMap.end() - 1;
            }
            it->second.count += 1;
        }
    }
    // In this mode the drop may hit one item at most.
    if (onlyAllowPropType && occupiedMap.size() > 1) return TranslationResult::Fail;
    for (const auto& [id, cells] : occupiedMap) {
        // The area comes from the kind, since turning does not change it; for an unknown kind the
        // root's size is used.
        const ItemDetails* d = FindItemKind(cells.code);
        int area = 0;
        if (d)
            area = d->width * d->height;
        else if (auto root = GetItemByUniqueID(id))
            area = root->Width() * root->Height();
        // An item can be displaced only if the target covers it completely. A 2×2 item with 2
        // cells under the target has 2 < 4 and blocks the drop.
        if (cells.count < area) return TranslationResult::TargetItemExceedBoundary;
    }
    return TranslationResult::Success;
}

std::pair<TranslationResult, TranslationDelta> Inventory::Translation(int itemWidth, int itemHeight,
                                                                      int targetX, int targetY,
                                                                      const std::string& selfUniqueID,
                                                                      Inventory& fromInventory,
                                                                      bool isRotate) {
    // Moves an item from fromInventory into this grid and puts the items it displaces into the
    // rectangle it left. Both grids may be the same. Everything that can refuse the move comes
    // before the first change, so a refusal leaves both grids as they were. Stacks are swapped,
    // not merged.
    SyncStorage();
    fromInventory.SyncStorage();
    TranslationDelta delta;
    OccupiedMap occupied;
    // Each kind of refusal is reported to the caller as ExceedBoundary.
    if (CanTranslation(itemWidth, itemHeight, targetX, targetY, occupied, selfUniqueID, false) !=
        TranslationResult::Success)
        return {TranslationResult::ExceedBoundary, TranslationDelta{}};

    InventoryItemPtr root;
    for (int cx = 0; cx < fromInventory.width && !root; ++cx) {
        for (int cy = 0; cy < fromInventory.height; ++cy) {
            const InventoryItemPtr& rec = fromInventory.items_[fromInventory.Index(cx, cy)];
            if (rec && rec->UniqueID() == selfUniqueID && rec->IsRoot()) {
                root = rec;
                break;
            }
        }
    }
    if (!root) {
        engine::Log::Error("Translation: 未找到 rootItem");
        return {TranslationResult::ExceedBoundary, std::move(delta)};
    }
    // Position, size, instance and count are kept aside because the source cells are cleared
    // before the item is placed again.
    const int ox = root->RootX, oy = root->RootY, ow = root->Width(), oh = root->Height();
    const int code = root->Code();
    ItemPropertyPtr property = root->itemProperty;
    const int stack = root->StackCount();

    std::vector<InventoryItemPtr> displaced;
    for (int cx = targetX; cx < targetX + itemWidth; ++cx) {
        for (int cy = targetY; cy < targetY + itemHeight; ++cy) {
            const InventoryItemPtr& rec = items_[Index(cx, cy)];
            if (!rec || rec->UniqueID() == selfUniqueID) continue;
            // The cell under the target may be a clone, so the root is looked up: it holds the
            // real count and instance. The search below keeps an item that covers several cells
            // from being listed twice.
            InventoryItemPtr other = GetItemByUniqueID(rec->UniqueID());
            if (!other) other = rec;
            if (std::find(displaced.begin(), displaced.end(), other) == displaced.end())
                displaced.push_back(other);
        }
    }

    PlaceRequest req;
    req.rectOrigin = GridCell{ox, oy};
    req.rectWidth = ow;
    req.rectHeight = oh;
    // Within one grid the target can overlap the rectangle being left. If a 2-wide item moves one
    // column to the right, only the first of its old columns is open to a displaced item.
    if (this == &fromInventory) {
        for (int cx = targetX; cx < targetX + itemWidth; ++cx)
            for (int cy = targetY; cy < targetY + itemHeight; ++cy) req.blockedCells.insert(GridCell{cx, cy});
    }
    // Only plans; the displaced items are still on the grid, so a failure here needs no undoing.
    PlacementResult plan = TryPlaceMultipleItems(fromInventory, displaced, req);
    if (!plan.success) return {TranslationResult::Fail, TranslationDelta{}};

    // Placing makes new records with new IDs, so the old IDs are reported as destroyed and the new
    // ones as created, per inventory.
    delta.DestroyInTheseInventories[&fromInventory].push_back(selfUniqueID);
    for (const auto& d : displaced) delta.DestroyInTheseInventories[this].push_back(d->UniqueID());
    // Clearing comes before placing, since Place overwrites only the target cells and would leave
    // the rest of the old items behind. The items live on through the pointers held here.
    fromInventory.ClearItemCells(selfUniqueID);
    for (const auto& d : displaced) ClearItemCells(d->UniqueID());
    InventoryItemPtr placed = Place(code, itemWidth, itemHeight, targetX, targetY, isRotate, property, stack);
    if (placed) delta.CreateInTheseInventories[this].push_back(placed->UniqueID());

    for (const auto& [item, where] : plan.placements) {
        const int pw = where.rotated ? item->Height() : item->Width();
        const int ph = where.rotated ? item->Width() : item->Height();
        bool rotated;
        // The flag follows from comparing the final size with the kind's own shape: a 1×3 kind
        // lying as 3×1 is rotated. For an unknown kind, the old flag is flipped if the plan turned
        // the item.
        if (const ItemDetails* d = FindItemKind(item->Code()))
            rotated = pw != d->width || ph != d->height;
        else
            rotated = where.rotated != item->IsRotate;
        InventoryItemPtr moved = fromInventory.Place(item->Code(), pw, ph, where.position.x, where.position.y,
                                                     rotated, item->itemProperty, item->StackCount());
        if (moved) delta.CreateInTheseInventories[&fromInventory].push_back(moved->UniqueID());
    }
    return {TranslationResult::Success, std::move(delta)};
}

// Plans places for all items inside the request's rectangle without changing the inventory. It
// looks only at blockedCells and not at what lies on the grid, so the caller must know that the
// rest of the rectangle will be free.
PlacementResult Inventory::TryPlaceMultipleItems(const Inventory& inventory,
                                                 const std::vector<InventoryItemPtr>& items,
                                                 const PlaceRequest& req) {
    PlacementResult result;
    UsedMatrix used(static_cast<size_t>(std::max(inventory.width, 0)),
                    std::vector<bool>(static_cast<size_t>(std::max(inventory.height, 0)), false));
    for (const GridCell& c : req.blockedCells)
        if (inventory.IsInBounds(c.x, c.y, 1, 1))
            used[static_cast<size_t>(c.x)][static_cast<size_t>(c.y)] = true;

    std::vector<InventoryItemPtr> order;
    for (const auto& it : items)
        if (it) order.push_back(it);
    // Larger items go first, because there is no going back once an item is placed and small ones
    // could break up the room. Equal areas keep their given order.
    std::stable_sort(order.begin(), order.end(), [](const InventoryItemPtr& a, const InventoryItemPtr& b) {
        return a->Width() * a->Height() > b->Width() * b->Height();
    });
    for (const auto& item : order) {
        GridCell offset;
        bool rotated = false;
        // One item without room fails the whole plan; placements found so far stay in the result,
        // so success must be tested first.
        if (!TryPlaceSingleItemInRect(req, used, *item, offset, rotated)) return result;
        result.placements.push_back(
            {item,
             SinglePlacement{GridCell{req.rectOrigin.x + offset.x, req.rectOrigin.y + offset.y}, rotated}});
    }
    result.success = true;
    return result;
}

bool Inventory::TryPlaceSingleItemInRect(const PlaceRequest& req, UsedMatrix& used, const InventoryItem& item,
                                         GridCell& pos, bool& rotated) {
    // The first pass tries the item as it lies, the second turned, so it is turned only when
    // nothing else fits.
    for (int pass = 0; pass < 2; ++pass) {
        const int w = pass == 0 ? item.Width() : item.Height();
        const int h = pass == 0 ? item.Height() : item.Width();
        if (w <= 0 || h <= 0 || w > req.rectWidth || h > req.rectHeight) continue;
        for (int ox = 0; ox <= req.rectWidth - w; ++ox) {
            for (int oy = 0; oy <= req.rectHeight - h; ++oy) {
                const int ax = req.rectOrigin.x + ox, ay = req.rectOrigin.y + oy;
                if (CanFit(used, ax, ay, w, h)) {
                    // Marks the cells at once, so the next item in the plan cannot take them.
                    Fill(used, ax, ay, w, h);
                    pos = GridCell{ox, oy};
                    rotated = pass == 1;
                    return true;
                }
            }
        }
    }
    pos = GridCell{0, 0};
    rotated = false;
    return false;
}

bool Inventory::CanFit(const UsedMatrix& used, int cx, int cy, int w, int h) {
    // The matrix is indexed by column first, then row. Negative positions must be ruled out before
    // the casts to an unsigned type.
    if (cx < 0 || cy < 0 || static_cast<size_t>(cx + w) > used.size()) return false;
    for (int i = cx; i < cx + w; ++i) {
        const auto& col = used[static_cast<size_t>(i)];
        if (static_cast<size_t>(cy + h) > col.size()) return false;
        for (int j = cy; j < cy + h; ++j)
            if (col[static_cast<size_t>(j)]) return false;
    }
    return true;
}

void Inventory::Fill(UsedMatrix& used, int cx, int cy, int w, int h) {
    for (int i = cx; i < cx + w; ++i)
        for (int j = cy; j < cy + h; ++j)
            if (i >= 0 && static_cast<size_t>(i) < used.size() && j >= 0 &&
                static_cast<size_t>(j) < used[static_cast<size_t>(i)].size())
                used[static_cast<size_t>(i)][static_cast<size_t>(j)] = true;
}

// ---- removal ----

InventoryItemPtr Inventory::Remove(int px, int py, int count) {
    SyncStorage();
    if (!IsInBounds(px, py, 1, 1)) return nullptr;
    // A copy of the pointer, not a reference, so the record outlives the clearing of its cells.
    InventoryItemPtr rec = items_[Index(px, py)];
    if (!rec) return nullptr;
    // Count and instance live on the root, whichever cell was named.
    if (!rec->IsRoot() && IsInBounds(rec->RootX, rec->RootY, 1, 1) && items_[Index(rec->RootX, rec->RootY)])
        rec = items_[Index(rec->RootX, rec->RootY)];
    if (rec->IsOverlayItem()) {
        rec->SetStackCount(rec->StackCount() - count);
        if (rec->StackCount() > 0) return rec;
    }
    ClearItemCells(rec->UniqueID());
    return rec;
}

// Stackable items are taken across stacks, and what was taken stays taken if there are too few.
// Other items are removed all or none. A count of 0 or less succeeds without any change.
bool Inventory::RemoveItem(int code, int count) {
    SyncStorage();
    if (count <= 0) return true;
    // Roots are collected first, so that clearing cells does not disturb the search, and the
    // pointers keep the records alive meanwhile.
    std::vector<InventoryItemPtr> roots;
    for (int cx = 0; cx < width; ++cx)
        for (int cy = 0; cy < height; ++cy) {
            const InventoryItemPtr& rec = items_[Index(cx, cy)];
            if (rec && rec->IsRoot() && rec->Code() == code) roots.push_back(rec);
        }
    if (KindIsOverlay(code)) {
        int remaining = count;
        for (const auto& rec : roots) {
            // With stacks of 3 and 4 and a count of 5, the first gives 3 and is cleared, the
            // second gives 2 and keeps 2.
            const int take = std::min(remaining, rec->StackCount());
            rec->SetStackCount(rec->StackCount() - take);
            if (rec->StackCount() <= 0) ClearItemCells(rec->UniqueID());
            remaining -= take;
            if (remaining <= 0) return true;
        }
        engine::Log::WarningF("RemoveItem 失败（可叠加）：code={0} 需要={1} 实际删除={2} 剩余未删={3}", code,
                              count, count - remaining, remaining);
        return false;
    }
    // Each root is one item here, so the number is checked before anything is removed.
    if (static_cast<int>(roots.size()) < count) {
        engine::Log::WarningF("RemoveItem 失败（非叠加）：code={0} 需要={1} 实际={2}", code, count,
                              roots.size());
        return false;
    }
    for (int i = 0; i < count; ++i) ClearItemCells(roots[static_cast<size_t>(i)]->UniqueID());
    return true;
}

// Clears every cell with this ID, not just the root. The view must not refer to a record that only
// the grid holds, since clearing its cell would free the text while it is still being compared;
// callers here keep their own pointer or string.
void Inventory::ClearItemCells(std::string_view uniqueID) {
    SyncStorage();
    for (int cx = 0; cx < width; ++cx)
        for (int cy = 0; cy < height; ++cy) {
            const InventoryItemPtr& rec = items_[Index(cx, cy)];
            if (rec && rec->UniqueID() == uniqueID) SetCell(cx, cy, nullptr);
        }
}

// ---- queries ----

InventoryItemPtr Inventory::GetItem(int cx, int cy) const {
    SyncStorage();
    if (!IsInBounds(cx, cy, 1, 1)) return nullptr;
    return items_[Index(cx, cy)];
}

// Returns the root only, or null if there is none with this ID.
InventoryItemPtr Inventory::GetItemByUniqueID(std::string_view uniqueID) const {
    SyncStorage();
    for (const auto& rec : items_)
        if (rec && rec->IsRoot() && rec->UniqueID() == uniqueID) return rec;
    return nullptr;
}

// One entry per item, since clones are skipped, in the column by column order of items_. The
// records are the live ones, not copies.
std::vector<InventoryItemPtr> Inventory::GetAllItems() const {
    SyncStorage();
    std::vector<InventoryItemPtr> out;
    for (const auto& rec : items_)
        if (rec && rec->IsRoot()) out.push_back(rec);
    return out;
}

// Lists each code once, in the order it is first met.
std::vector<int> Inventory::GetAllItemCodes() const {
    std::vector<int> out;
    for (const auto& rec : GetAllItems())
        if (std::find(out.begin(), out.end(), rec->Code()) == out.end()) out.push_back(rec->Code());
    return out;
}

// Counts cells, not items: one 2×3 item adds 6.
int Inventory::GetOccupiedCellCount() const {
    SyncStorage();
    int n = 0;
    for (const auto& rec : items_)
        if (rec) ++n;
    return n;
}

int Inventory::GetItemCount(int code) const {
    SyncStorage();
    const bool overlay = KindIsOverlay(code);
    int n = 0;
    // Stackable kinds add up the counts of their stacks, others count 1 per root; clones are
    // skipped, as they would count an item once per cell.
    for (const auto& rec : items_)
        if (rec && rec->IsRoot() && rec->Code() == code) n += overlay ? rec->StackCount() : 1;
    return n;
}

std::vector<InventoryItemPtr> Inventory::GetRootItemsByBoothType(BoothType boothType) const {
    std::vector<InventoryItemPtr> out;
    for (const auto& rec : GetAllItems()) {
        const ItemDetails* d = FindItemKind(rec->Code());
        // Items of an unknown kind have no booth type and are left out.
        if (d && d->boothType == boothType) out.push_back(rec);
    }
    return out;
}

// Sets the flag on each cell of the item, because CanTranslation tests it on whichever cell the
// target covers.
void Inventory::SetItemLoadEndByUniqueID(std::string_view uniqueID, bool state) {
    SyncStorage();
    for (const auto& rec : items_)
        if (rec && rec->UniqueID() == uniqueID) rec->SetLoadEnd(state);
}

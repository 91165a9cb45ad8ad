/*
 * Shows items and their grid panels, and turns pointer input into actions. An item view takes its
 * name and footprint from the kind found by its code, while the stack count, the polluted mark and
 * the revealed state come from the item it holds, so both must be set. Clicks end in the screen
 * manager or in the view's own callbacks, and drags go to the drag controller. A panel derives its
 * layers, background and lock rows from its grid, and hit tests run the other way, from a canvas
 * point back to a cell.
 */
#include "items/inventory_views.hpp"

#include <cmath>

#include "core/save/game_data.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "items/inventory_drag_controller.hpp"
#include "items/inventory_ui_manager.hpp"
#include "items/item_art.hpp"
#include "items/model/item.hpp"

using engine::GameObject;
using engine::Vec2;

// Screen y counts down from the top and canvas y up from the bottom, hence the flip before
// dividing by the scale. At scale 2 on a screen 1080 high, (200, 80) becomes (100, 500). Without a
// canvas the scale is 1.
Vec2 ScreenToCanvas(const GameObject* o, Vec2 screen) {
    const engine::RectTransform* rt = engine::RectOf(o);
    const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    return {screen.x / s, (engine::Canvas::ScreenSize().y - screen.y) / s};
}

// ---- ItemUI -------------------------------------------------------------------------------------

void ItemUI::SetCode(int code) {
    _code = code;
    const ItemDetails* d = Details();
    // An unknown code shows "?". The picture is not touched here, so a new code also needs
    // SetPictureRotated.
    if (nameText) nameText->SetText(d ? d->itemName : "?");
}

void ItemUI::SetInventoryItem(InventoryItemPtr item) {
    _inventoryItem = std::move(item);
    // A null item, or one without properties, counts as not polluted, which clears a mark left by
    // the previous item.
    const bool polluted =
        _inventoryItem && _inventoryItem->itemProperty && _inventoryItem->itemProperty->isPolluted;
    if (pollutedMark) pollutedMark->SetActive(polluted);
}

const ItemDetails* ItemUI::Details() const { return FindItemKind(_code); }

void ItemUI::SetPictureRotated(bool rotated) {
    // Stored before the icon check, so the turn is remembered even by a view without an icon.
    rotatedPicture = rotated;
    if (!iconImage) return;
    const ItemDetails* d = Details();
    // The picture covers the kind's footprint, turned or not.
    const float cell = InventoryUI::CellCanvasSize(), step = InventoryUI::StepCanvas();
    const int w = d ? d->width : 1, h = d ? d->height : 1;
    const int pw = rotated ? h : w, ph = rotated ? w : h;
    // A span of n cells is n - 1 steps plus one cell, since no gap follows the last. A 2 by 3 kind
    // when turned is two steps and a cell wide, one step and a cell high.
    const Vec2 size{step * (pw - 1) + cell, step * (ph - 1) + cell};
    auto* rt = engine::RectOf(iconImage->gameObject());
    rt->SetAnchor({0.5f, 0.5f});
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = size;
    const engine::Canvas* canvas = rt->canvas();
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    iconImage->sprite = ItemArt::AtPixels(ItemArt::Picture(d, rotated), ItemArt::ScreenPixels(size.x, s),
                                          ItemArt::ScreenPixels(size.y, s));
}

void ItemUI::ShowQuantity(bool show) {
    if (!quantityText) return;
    quantityText->gameObject()->SetActive(show);
    // The count is read only at this moment, so a changed stack needs another call.
    if (show && _inventoryItem) quantityText->SetText(std::to_string(_inventoryItem->StackCount()));
}

void ItemUI::ShowName(bool show) {
    if (nameText) nameText->gameObject()->SetActive(show);
}

void ItemUI::SetSellMode(bool sellMode, bool selected) {
    // At most one of the two marks shows, and leaving sell mode hides both whatever the selection.
    if (sellMarker) sellMarker->SetActive(sellMode && !selected);
    if (sellSelect) sellSelect->SetActive(sellMode && selected);
}

void ItemUI::ShowTaskMark(bool show) {
    if (taskMark) taskMark->SetActive(show);
}

void ItemUI::ShowDecorations(bool show) {
    if (bgImage) bgImage->gameObject()->SetActive(show);
    ShowName(show);
    const ItemDetails* d = Details();
    ShowQuantity(show && d && d->isOverlay);
}

void ItemUI::SetRaycast(bool on) {
    if (bgImage) bgImage->raycastTarget = on;
    if (iconImage) iconImage->raycastTarget = on;
}

void ItemUI::OnPointerClick(engine::PointerEventData&) {
    const float now = engine::Time::unscaledTime();
    auto* mgr = InventoryUIManager::Instance();
    // Sell mode comes first: the tap only goes to the selection and leaves the double-tap timing
    // alone.
    if (mgr && mgr->GetInventoryHandleState() == InventoryHandleState::出售) {
        mgr->SelectOneItemSell(this);
        return;
    }
    const bool revealed = _inventoryItem && _inventoryItem->LoadEnd();
    // Taps on an item still hidden by the search neither open it nor start a double tap.
    if (!revealed) return;
    const bool second = now - lastClickTime < kDoubleTapSeconds && now >= lastClickTime;
    // A completed pair resets the time far back, so three quick taps give single, double, single.
    // The first tap acts at once, so a double tap follows a single click already delivered.
    lastClickTime = second ? -100.0f : now;
    if (second) {
        if (OnDoubleClick) OnDoubleClick(this);
    } else if (OnSingleClick) {
        OnSingleClick(this);
    }
}

void ItemUI::OnBeginDrag(engine::PointerEventData& e) {
    if (auto* drag = InventoryDragController::Instance()) drag->BeginItemDrag(this, e.position);
}

void ItemUI::OnDrag(engine::PointerEventData& e) {
    if (auto* drag = InventoryDragController::Instance()) drag->ItemDrag(this, e.position);
}

void ItemUI::OnEndDrag(engine::PointerEventData& e) {
    if (auto* drag = InventoryDragController::Instance()) drag->EndItemDrag(this, e.position);
}

// ---- InventoryUI --------------------------------------------------------------------------------

Vec2 InventoryUI::GetGridCellPosition(int x, int y) {
    const float step = ItemUI::kCellUnits + kSpacing;
    // The cell's top left corner in unscaled panel units, with y negative downwards. Callers
    // multiply by kPanelScale.
    return {kInset + step * static_cast<float>(x), -kInset - step * static_cast<float>(y)};
}

// The panel is recognised by its object's name, so renaming that object would stop its lock rows
// from showing.
bool InventoryUI::IsPlayerPanel() const { return gameObject()->name() == "PlayerInventory"; }

bool InventoryUI::IsContainer() const {
    return _inventory && _inventory->inventoryType == InventoryType::遗迹;
}

void InventoryUI::LayoutForGrid() {
    const int w = _inventory ? _inventory->width : 0;
    const int h = _inventory ? _inventory->height : 0;
    const int rows = std::max(h, shownRows);
    const float step = StepCanvas(), inset = kInset * kPanelScale;
    // Each step includes a gap, so the one after the last column is taken off again.
    const float gridW = inset * 2 + step * w - kSpacing * kPanelScale;
    const float gridH = inset * 2 + step * h - kSpacing * kPanelScale;
    const float allH = inset * 2 + step * rows - kSpacing * kPanelScale;
    auto* rt = engine::RectOf(gameObject());
    rt->sizeDelta = {std::max(gridW + 28, 420.0f), kTitleHeight + allH + 8};
    if (cellsLayer)
        engine::RectOf(cellsLayer.get())->Place({0.5f, 1}, {0, -kTitleHeight}, {gridW, gridH}, {0.5f, 1});
    if (itemsLayer)
        engine::RectOf(itemsLayer.get())->Place({0.5f, 1}, {0, -kTitleHeight}, {gridW, gridH}, {0.5f, 1});
    if (locksLayer)
        engine::RectOf(locksLayer.get())->Place({0.5f, 1}, {0, -kTitleHeight}, {gridW, allH}, {0.5f, 1});
    // The panel, its edge and its empty cells are one picture at the panel's pixel size: one copy
    // per frame on the software renderer instead of a gradient shape and a scaled grid.
    if (BGImage) {
        const engine::Canvas* canvas = rt->canvas();
        const float s = canvas ? canvas->scaleFactor() : 1.0f;
        ItemArt::PanelLook look;
        look.width = ItemArt::ScreenPixels(rt->sizeDelta.x, s);
        look.height = ItemArt::ScreenPixels(rt->sizeDelta.y, s);
        look.cols = w;
        look.rows = h;
        // Pixel offset of the first cell from the panel's top left; the grid is centred, so half
        // the spare width comes first.
        look.origin = Vec2{(rt->sizeDelta.x - gridW) / 2 + inset, kTitleHeight + inset} * s;
        look.cell = CellCanvasSize() * s;
        look.step = step * s;
        look.corner = 22 * s;
        look.edge = std::max(1.0f, 3 * s);
        BGImage->sprite = ItemArt::PanelBackground(look);
        BGImage->color = engine::Color::White();
    }
    // Lock rows cover rows 4 ... shownRows; a row the grid has is unlocked.
    for (std::size_t i = 0; i < locks.size(); ++i) {
        GameObject* lock = locks[i].get();
        if (!lock) continue;
        const int row = static_cast<int>(i) + 3;
        // With a grid of 4 rows and 6 shown, rows 4 and 5 (counted from 0) are locked; row 3 is
        // open.
        const bool locked = row >= h && row < rows && IsPlayerPanel();
        lock->SetActive(locked);
        if (locked) {
            Vec2 p = GetGridCellPosition(0, row) * kPanelScale;
            engine::RectOf(lock)->Place({0, 1}, {p.x, p.y},
                                        {gridW - inset * 2, step - kSpacing * kPanelScale}, {0, 1});
        }
    }
}

void InventoryUI::SetInventory(Inventory* inventory) {
    _inventory = inventory;
    if (_inventory && !_inventory->HasSlots()) _inventory->InitSlots();
    LayoutForGrid();
}

void InventoryUI::SetSearchingStatus(bool searching) {
    // Must be set before the button call below, which reads it; otherwise the button would stay
    // hidden when a search ends.
    inSearching = searching;
    SetOneClickPickupBtnStatus(!searching);
    if (searchingTextAnim) searchingTextAnim->gameObject()->SetActive(searching);
    if (searchingTextBg) searchingTextBg->SetActive(searching);
}

void InventoryUI::SetOneClickPickupBtnStatus(bool show) {
    if (!oneClickPickupBtn) return;
    oneClickPickupBtn->gameObject()->SetActive(show && IsContainer() && GameData::oneClickPickup &&
                                               !inSearching);
}

void InventoryUI::OneClickPickup() {
    if (auto* mgr = InventoryUIManager::Instance()) mgr->OneClickPickup(_inventory);
}

engine::RectF InventoryUI::GridRect() const {
    return cellsLayer ? engine::RectOf(cellsLayer.get())->rect() : engine::RectF{};
}

bool InventoryUI::ContainsCanvasPoint(Vec2 p) const {
    if (!_inventory || !gameObject()->activeInHierarchy()) return false;
    const engine::RectF r = GridRect();
    // Left and bottom edges count as inside, right and top edges do not.
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

GridCell InventoryUI::CellAt(Vec2 p) const {
    if (!_inventory) return {-1, -1};
    const engine::RectF r = GridRect();
    const float lx = (p.x - r.x) / kPanelScale, ly = (p.y - r.Top()) / kPanelScale;
    const float step = ItemUI::kCellUnits + kSpacing;
    if (lx < 0 || ly > 0 || lx >= r.w / kPanelScale || -ly >= r.h / kPanelScale) return {-1, -1};
    // Floor keeps a point in the left inset at -1, which the check below rejects; a plain cast
    // would round it to column 0. A point 2.5 steps past the inset gives column 2, and a point in
    // a gap belongs to the cell before it.
    const int x = static_cast<int>(std::floor((lx - kInset) / step));
    const int y = static_cast<int>(std::floor(-(ly + kInset) / step));
    if (x < 0 || y < 0 || x >= _inventory->width || y >= _inventory->height) return {-1, -1};
    return {x, y};
}

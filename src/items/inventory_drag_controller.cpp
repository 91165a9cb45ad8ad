/*
 * Runs drag and drop between the inventory grids, the prop bar and the discard area. A drag goes
 * through Begin, Drag and End: Begin records what is needed to undo the move, the Drag steps paint
 * previews, and End applies the change to the grid or the props. Grid items and props share
 * EvaluateItem, which turns the dragged rectangle into a target cell, a turned fit or a stack to
 * join. dragged_ and draggedSlot_ tell which drag is live; Begin refuses to start while either is
 * set, and Drag and End ignore a view or slot that is not the live one.
 */
#include "items/inventory_drag_controller.hpp"

#include <cmath>

#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/ui/canvas.hpp"
#include "items/inventory_ui_manager.hpp"
#include "items/item_art.hpp"
#include "items/prop_ui.hpp"
#include "items/ui_inventory_text_box.hpp"
#include "ui/audio_manager.hpp"

using engine::GameObject;
using engine::Vec2;

namespace {

void PlaySfx(const char* name) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySFX(name);
}

// Left and bottom edges count as inside, right and top edges do not: a rectangle from 0 to 10
// holds 0 but not 10, so two touching rectangles never both claim a point.
bool Inside(const engine::RectF& r, Vec2 p) {
    return p.x >= r.x && p.x < r.Right() && p.y >= r.y && p.y < r.Top();
}

InventoryUIManager* Manager() { return InventoryUIManager::Instance(); }

// Without a manager this is false, so callers that need one must check for it themselves.
bool SellMode() {
    auto* m = Manager();
    return m && m->GetInventoryHandleState() == InventoryHandleState::出售;
}

// Root of the first stack of that code in a grid, in column order.
InventoryItemPtr FirstStack(const Inventory& grid, int code) {
    // Columns are the outer loop, so a stack rooted at (0, 3) is found before one at (1, 0). The
    // root test skips the other cells that a larger item covers.
    for (int x = 0; x < grid.width; ++x)
        for (int y = 0; y < grid.height; ++y)
            if (auto rec = grid.GetItem(x, y); rec && rec->Code() == code && rec->IsRoot()) return rec;
    return nullptr;
}

// Position among the parent's children, kept at the start of a drag so that ReturnView can restore
// the drawing order. An object without a parent gives 0.
std::size_t SiblingIndex(const GameObject* o) {
    const GameObject* parent = o->parent();
    if (!parent) return 0;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i) == o) return i;
    return 0;
}

}  // namespace

void InventoryDragController::OnSingletonAwake() {}

// ---- evaluation -------------------------------------------------------------------------------------

GridCell InventoryDragController::GetGridXYFromWorldPosition(Vec2 canvasPoint, const Inventory* inventory,
                                                             const InventoryUI* ui) {
    // A negative cell means that no grid cell was hit; PanelAt relies on the same sign test.
    if (!inventory || !ui) return {-1, -1};
    return ui->CellAt(canvasPoint);
}

// Decides where a dragged rectangle would land, without moving anything. It tries the item as it
// lies, then lets a stack of the same kind in another grid override that answer, and last tries
// the item turned by a quarter. The preview and the drop both call it, so what was shown and what
// is done follow the same rules.
InventoryDragController::DropCheckResult InventoryDragController::EvaluateItem(
    const DragContext& ctx, const Corners& corners, OccupiedMap& occupiedMap) const {
    DropCheckResult out;
    InventoryUI* to = ctx.toUI;
    Inventory* grid = to ? to->GetInventory() : nullptr;
    if (!grid) return out;
    const float cell = InventoryUI::CellCanvasSize();
    // Half a cell right and down from the top-left corner picks the cell under the first cell.
    const Vec2 probe = corners[1] + Vec2{cell / 2, -cell / 2};
    const GridCell at = GetGridXYFromWorldPosition(probe, grid, to);
    out.gridPos = at;
    out.result = grid->CanTranslation(ctx.width, ctx.height, at.x, at.y, occupiedMap, ctx.uniqueID,
                                      ctx.onlyAllowPropType);
    // A stack dropped anywhere over another grid joins that grid's first stack of its kind.
    if (ctx.isOverlay && ctx.fromUI != to) {
        if (InventoryItemPtr stack = FirstStack(*grid, ctx.itemCode)) {
            out.overlayItem = stack;
            out.gridPos = {stack->RootX, stack->RootY};
            out.useRotated = stack->IsRotate;
            out.result = TranslationResult::Success;
            return out;
        }
    }
    // The turned rectangle shares the centre of the dragged one. With a cell of 100 and no gaps, a
    // 1 by 3 item centred on (0, 0) has its turned top-left at (-150, 50), and the probe falls on
    // (-100, 0), the middle of the leftmost of its three cells.
    if (out.result != TranslationResult::Success && ctx.canRotate) {
        const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        const Vec2 topLeft = centre + Vec2{-ctx.height * cell / 2, ctx.width * cell / 2};
        const GridCell turned = GetGridXYFromWorldPosition(topLeft + Vec2{cell / 2, -cell / 2}, grid, to);
        OccupiedMap turnedMap;
        if (grid->CanTranslation(ctx.height, ctx.width, turned.x, turned.y, turnedMap, ctx.uniqueID,
                                 ctx.onlyAllowPropType) == TranslationResult::Success) {
            // The caller's map is replaced only when the turned item fits; otherwise the map and
            // result of the unturned check stand.
            occupiedMap = std::move(turnedMap);
            out.gridPos = turned;
            out.useRotated = true;
            out.result = TranslationResult::Success;
        }
    }
    return out;
}

// Order is bottom-left, top-left, top-right, bottom-right. EvaluateItem depends on it: index 1 is
// the corner it probes from, and 0 and 2 are the diagonal that gives the centre.
InventoryDragController::Corners InventoryDragController::ViewCorners(const ItemUI* view) const {
    const engine::RectF r = engine::RectOf(view->gameObject())->rect();
    return {Vec2{r.x, r.y}, Vec2{r.x, r.Top()}, Vec2{r.Right(), r.Top()}, Vec2{r.Right(), r.y}};
}

// ---- previews ---------------------------------------------------------------------------------------

void InventoryDragController::ShowPreview(InventoryUI* ui, GridCell cell, float w, float h,
                                          engine::Color color) {
    engine::Image* preview = ui ? ui->dragPreprocessingImage.get() : nullptr;
    // Each panel has its own preview image, and the member remembers the last one used. Moving to
    // another panel, or to none, hides the old image first, so two panels never show a preview at
    // once.
    if (dragPreprocessingImage && dragPreprocessingImage.get() != preview)
        dragPreprocessingImage->gameObject()->SetActive(false);
    dragPreprocessingImage = preview;
    if (!preview) return;
    GameObject* o = preview->gameObject();
    o->SetActive(true);
    o->SetAsLastSibling();
    const Vec2 pos = InventoryUI::GetGridCellPosition(cell.x, cell.y) * InventoryUI::kPanelScale;
    const engine::RectF grid = ui->GridRect();
    const engine::RectF panel = engine::RectOf(ui->gameObject())->rect();
    // Offset from the panel's top-left corner to the grid's, needed because the preview is placed
    // relative to the panel. With a panel left edge of 100 and a grid left edge of 120, x starts
    // at 20; y is negative when the grid begins below the panel's top.
    const Vec2 origin{grid.x - panel.x, grid.Top() - panel.Top()};
    engine::RectOf(o)->Place({0, 1}, origin + pos, {w, h}, {0, 1});
    preview->color = color;
}

void InventoryDragController::SetDragPreprocessingImageActive(bool active) {
    if (dragPreprocessingImage) dragPreprocessingImage->gameObject()->SetActive(active);
}

void InventoryDragController::HideAllPropPreviews() {
    if (auto* m = Manager(); m && m->propUIManager)
        m->propUIManager->SetAllDragPreprocessingImageActive(false);
}

// ---- what lies under the pointer ----------------------------------------------------------------------

InventoryUI* InventoryDragController::PanelAt(Vec2 p) const {
    // The player's grid is asked before the box, so it wins where the two overlap. A point on the
    // panel but outside its cells does not count as a hit.
    auto* m = Manager();
    if (!m) return nullptr;
    for (InventoryUI* ui : {m->playerInventoryUI.get(), m->boxInventoryUI.get()})
        if (ui && ui->ContainsCanvasPoint(p) && ui->CellAt(p).x >= 0) return ui;
    return nullptr;
}

PropSlotUI* InventoryDragController::PropSlotAt(Vec2 p) const {
    auto* m = Manager();
    // A hidden prop bar or slot is never a target, though its rectangle may still lie under the
    // pointer.
    if (!m || !m->propUIManager || !m->propUIManager->gameObject()->activeInHierarchy()) return nullptr;
    for (const auto& s : m->propUIManager->propSlotUIs)
        if (s && s->gameObject()->activeInHierarchy() && Inside(engine::RectOf(s->gameObject())->rect(), p))
            return s.get();
    return nullptr;
}

bool InventoryDragController::OverDiscard(Vec2 p) const {
    return discardArea && discardArea->activeInHierarchy() &&
           Inside(engine::RectOf(discardArea.get())->rect(), p);
}

// Centres the object on the pointer by replacing its anchors and pivot, which is why BeginItemDrag
// saves them first. The layout is updated at once because the drag steps read the object's
// rectangle right afterwards to find the target cell.
void InventoryDragController::FollowPointer(GameObject* o, Vec2 screen) {
    const Vec2 p = ScreenToCanvas(o, screen);
    auto* rt = engine::RectOf(o);
    rt->SetAnchor({0, 0});
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = p;
    rt->UpdateLayoutNow();
}

// ---- dragging a grid item ---------------------------------------------------------------------------

void InventoryDragController::BeginItemDrag(ItemUI* view, Vec2 screen) {
    auto* m = Manager();
    // Refused in sell mode and while any other drag is live, so the saved layout of a running drag
    // cannot be overwritten.
    if (!m || SellMode() || dragged_ || draggedSlot_) return;
    if (!view->InventoryItem() || !view->InventoryItem()->LoadEnd()) return;
    GameObject* o = view->gameObject();
    auto* rt = engine::RectOf(o);
    // Everything ReturnView needs is saved before the view is moved to another parent and
    // re-anchored below. dragRotation is the picture's orientation at the start, against which
    // later turns are measured.
    view->dragParent = o->parent();
    view->dragSiblingIndex = SiblingIndex(o);
    view->dragAnchoredPosition = rt->anchoredPosition;
    view->dragAnchorMin = rt->anchorMin;
    view->dragAnchorMax = rt->anchorMax;
    view->dragPivot = rt->pivot;
    view->dragRotation = view->rotatedPicture;
    view->dragging = true;
    dragged_ = view;
    overDiscard_ = false;
    if (m->dragObjectParent) {
        // Raised to the last sibling, so the dragged view is drawn above the other children of
        // that level.
        m->dragObjectParent->SetAsLastSibling();
        o->SetParent(m->dragObjectParent.get(), false);
    }
    o->SetAsLastSibling();
    // Keeps the dragged picture from catching pointer raycasts meant for what lies beneath it.
    // EndItemDrag and CancelDrag switch it back on; ReturnView does not.
    view->SetRaycast(false);
    FollowPointer(o, screen);
    if (discardArea) discardArea->SetActive(true);
    view->ShowDecorations(false);
    if (m->uIInventoryTextBox) m->uIInventoryTextBox->Hide();
}

// Targets are tried in a fixed order: discard area, grid panel, prop slot. Each step clears or
// replaces what the last one painted, so a preview never outlives the target it belonged to.
void InventoryDragController::ItemDrag(ItemUI* view, Vec2 screen) {
    if (dragged_.get() != view) return;
    GameObject* o = view->gameObject();
    FollowPointer(o, screen);
    const Vec2 p = ScreenToCanvas(o, screen);
    const bool discard = OverDiscard(p);
    // Written once on the way in, not on every frame spent over the area.
    if (discard && !overDiscard_) engine::Log::Info("准备丢弃");
    overDiscard_ = discard;
    HideAllPropPreviews();
    if (discard) {
        SetDragPreprocessingImageActive(false);
        if (view->rotatedPicture != view->dragRotation) view->SetPictureRotated(view->dragRotation);
        return;
    }
    if (InventoryUI* to = PanelAt(p)) {
        HandleOnDrop(view->inventoryUI.get(), to, view);
        return;
    }
    // A locked slot, or an item of another type, falls through to the code below, which clears the
    // preview as over empty space.
    if (PropSlotUI* slot = PropSlotAt(p); slot && !slot->IsLocked()) {
        const ItemDetails* d = view->Details();
        if (d && d->itemType == ItemType::道具) {
            SetDragPreprocessingImageActive(false);
            HandleOnItemDropToPropSlot(slot, view);
            return;
        }
    }
    // Over no target, a picture that was turned to fit a grid goes back to its starting
    // orientation.
    if (view->rotatedPicture != view->dragRotation) view->SetPictureRotated(view->dragRotation);
    SetDragPreprocessingImageActive(false);
}

// Undoes only the view's placement and picture; the inventory is not touched, and the caller
// restores raycasts and decorations. Null is accepted.
void InventoryDragController::ReturnView(ItemUI* view) {
    if (!view) return;
    GameObject* o = view->gameObject();
    if (view->dragParent) {
        o->SetParent(view->dragParent.get(), false);
        // The index refers to the old parent's children, so the view must be back under that
        // parent first.
        o->SetSiblingIndex(view->dragSiblingIndex);
    }
    auto* rt = engine::RectOf(o);
    rt->anchorMin = view->dragAnchorMin;
    rt->anchorMax = view->dragAnchorMax;
    rt->pivot = view->dragPivot;
    // Set after anchors and pivot, since the saved position is measured relative to them.
    rt->anchoredPosition = view->dragAnchoredPosition;
    if (view->rotatedPicture != view->dragRotation) view->SetPictureRotated(view->dragRotation);
    view->dragging = false;
}

// Ends whichever drag is live without changing the grid or the props. The references are cleared
// first, so a late Drag or End call for the same view or slot finds no live drag and returns.
void InventoryDragController::CancelDrag() {
    if (ItemUI* view = dragged_.get()) {
        dragged_ = {};
        if (discardArea) discardArea->SetActive(false);
        SetDragPreprocessingImageActive(false);
        HideAllPropPreviews();
        ReturnView(view);
        view->SetRaycast(true);
        view->ShowDecorations(true);
    }
    if (PropSlotUI* slot = draggedSlot_.get()) {
        draggedSlot_ = {};
        if (propDragImage_) propDragImage_->SetActive(false);
        if (slot->picture) slot->picture->gameObject()->SetActive(true);
        SetDragPreprocessingImageActive(false);
    }
    overDiscard_ = false;
}

void InventoryDragController::EndItemDrag(ItemUI* view, Vec2 screen) {
    if (dragged_.get() != view) return;
    dragged_ = {};
    auto* m = Manager();
    if (discardArea) discardArea->SetActive(false);
    HideAllPropPreviews();
    view->SetRaycast(true);
    view->ShowDecorations(true);
    const Vec2 p = ScreenToCanvas(view->gameObject(), screen);
    // The area was switched off a few lines above, so its rectangle is also tested on its own,
    // without asking whether it is active.
    const bool discard =
        OverDiscard(p) || (discardArea && Inside(engine::RectOf(discardArea.get())->rect(), p));
    overDiscard_ = false;
    InventoryItemPtr item = view->InventoryItem();
    if (discard && item && view->inventoryUI && view->inventoryUI->GetInventory()) {
        SetDragPreprocessingImageActive(false);
        Inventory* grid = view->inventoryUI->GetInventory();
        grid->Remove(item->RootX, item->RootY, 1);
        // One unit is discarded per drop. A stack of 3 is left with 2, so its view returns and
        // shows the count again; when the last unit goes, the id is no longer found and the view
        // is destroyed.
        if (grid->GetItemByUniqueID(item->UniqueID())) {
            ReturnView(view);
            view->ShowQuantity(true);
        } else {
            ReturnView(view);
            if (m) m->DestroyItemUIByUniqueID(item->UniqueID());
        }
        return;
    }
    // The view has not been put back yet: HandleDropEnd measures its rectangle where the drag left
    // it, and calls ReturnView itself on every path.
    if (InventoryUI* to = PanelAt(p)) {
        HandleDropEnd(view->inventoryUI.get(), to, view);
        return;
    }
    if (PropSlotUI* slot = PropSlotAt(p); slot && !slot->IsLocked()) {
        const ItemDetails* d = view->Details();
        if (d && d->itemType == ItemType::道具) {
            HandleOnItemDropEndToPropSlot(slot, view);
            return;
        }
    }
    SetDragPreprocessingImageActive(false);
    ReturnView(view);
}

// Paints the preview for a grid item over a panel and turns its picture to match the fit found.
// Nothing in the grid changes here; HandleDropEnd repeats the evaluation on release.
void InventoryDragController::HandleOnDrop(InventoryUI* fromUI, InventoryUI* toUI, ItemUI* view) {
    const InventoryItemPtr& item = view->InventoryItem();
    if (!item || !toUI) return;
    DragContext ctx{fromUI,       toUI, item->Width(),         item->Height(), item->UniqueID(),
                    item->Code(), true, item->IsOverlayItem(), false};
    OccupiedMap occupied;
    const DropCheckResult r = EvaluateItem(ctx, ViewCorners(view), occupied);
    if (r.result == TranslationResult::ExceedBoundary) {
        SetDragPreprocessingImageActive(false);
        if (view->rotatedPicture != view->dragRotation) view->SetPictureRotated(view->dragRotation);
        return;
    }
    const bool ok = r.result == TranslationResult::Success;
    // A stack never goes into a container that is still being searched.
    const bool refused = toUI->inSearching && item->IsOverlayItem();
    const float cell = InventoryUI::CellCanvasSize(), step = InventoryUI::StepCanvas();
    int w = item->Width(), h = item->Height();
    // When a stack will be joined, the frame covers that stack rather than the dragged item, so
    // the size is taken from it and needs no swap.
    if (r.overlayItem) {
        w = r.overlayItem->Width();
        h = r.overlayItem->Height();
    } else if (r.useRotated) {
        std::swap(w, h);
    }
    const bool turn = r.useRotated && !r.overlayItem;
    // Derived from the orientation at the start of the drag, not the present one. A picture that
    // began upright stays turned for as long as the turned fit holds, instead of flipping on each
    // step.
    const bool wanted = turn ? !view->dragRotation : view->dragRotation;
    if (view->rotatedPicture != wanted) view->SetPictureRotated(wanted);
    // Size is whole steps plus one bare cell, so the gap after the last cell is left out: with a
    // cell of 100 and a step of 104, a width of 2 gives 204.
    ShowPreview(toUI, r.gridPos, step * (w - 1) + cell, step * (h - 1) + cell,
                ok && !refused ? kAccept : kRefuse);
}

// Carries out the release of a grid item over a panel: joins a stack, or moves the item through
// Translation and then brings the views in line with the grids. On a refusal the view goes back
// and the grids stay as they were.
void InventoryDragController::HandleDropEnd(InventoryUI* fromUI, InventoryUI* toUI, ItemUI* view) {
    auto* m = Manager();
    if (discardArea) discardArea->SetActive(false);
    InventoryItemPtr item = view->InventoryItem();
    Inventory* from = fromUI ? fromUI->GetInventory() : nullptr;
    Inventory* to = toUI ? toUI->GetInventory() : nullptr;
    SetDragPreprocessingImageActive(false);
    if (!item || !from || !to || !m) {
        ReturnView(view);
        return;
    }
    if (toUI->inSearching && item->IsOverlayItem()) {
        ReturnView(view);
        return;
    }
    DragContext ctx{fromUI,       toUI, item->Width(),         item->Height(), item->UniqueID(),
                    item->Code(), true, item->IsOverlayItem(), false};
    OccupiedMap occupied;
    // Must run before any ReturnView, which would move the rectangle being measured. Only
    // ExceedBoundary ends the drop here; for other results Translation has the final word.
    const DropCheckResult r = EvaluateItem(ctx, ViewCorners(view), occupied);
    if (r.result == TranslationResult::ExceedBoundary) {
        ReturnView(view);
        return;
    }
    if (r.overlayItem) {
        // All units move at once: a target of 3 and a dragged stack of 2 make 5, and then the 2
        // are taken from the source grid.
        r.overlayItem->SetStackCount(r.overlayItem->StackCount() + item->StackCount());
        from->Remove(item->RootX, item->RootY, item->StackCount());
        const std::string draggedId = item->UniqueID();
        ReturnView(view);
        m->DestroyItemUIByUniqueID(draggedId);
        // The target's view is destroyed and built anew from the record that now holds the larger
        // count.
        m->DestroyItemUIByUniqueID(r.overlayItem->UniqueID());
        m->CreateItemUIForInventory(r.overlayItem, to, false);
        PlaySfx("shiquwuping");
        return;
    }
    // The item's size already reflects its present orientation, so a turned drop swaps the sides
    // and flips the flag: a 1 by 3 item is placed as 3 by 1.
    const int w = r.useRotated ? item->Height() : item->Width();
    const int h = r.useRotated ? item->Width() : item->Height();
    const bool rotate = r.useRotated ? !item->IsRotate : item->IsRotate;
    auto [result, delta] = to->Translation(w, h, r.gridPos.x, r.gridPos.y, item->UniqueID(), *from, rotate);
    if (result != TranslationResult::Success) {
        ReturnView(view);
        return;
    }
    PlaySfx("shiquwuping");
    ReturnView(view);
    m->DestroyItemUIByUniqueID(item->UniqueID());
    // The delta lists, grid by grid, the views that are out of date and the items that need a new
    // one, which covers other items affected by the move.
    for (const auto& [grid, ids] : delta.DestroyInTheseInventories)
        for (const std::string& id : ids) m->DestroyItemUIByUniqueID(id);
    for (const auto& [grid, ids] : delta.CreateInTheseInventories) {
        for (const std::string& id : ids) {
            if (!grid) continue;
            if (InventoryItemPtr root = grid->GetItemByUniqueID(id)) {
                // Any view still carrying this id is removed first, so that one item never ends up
                // with two.
                m->DestroyItemUIByUniqueID(id);
                m->CreateItemUIForInventory(root, grid, false);
            }
        }
    }
}

// ---- a grid item and the prop bar -----------------------------------------------------------------

void InventoryDragController::HandleOnItemDropToPropSlot(PropSlotUI* slot, ItemUI* view) {
    const InventoryItemPtr& item = view ? view->InventoryItem() : nullptr;
    if (!item) {
        engine::Log::Warning("拖拽物品为空，无法处理道具栏预览");
        return;
    }
    if (slot->IsLocked()) return;
    Inventory* from = view->inventoryUI ? view->inventoryUI->GetInventory() : nullptr;
    // An empty slot takes the item without further checks. A filled one is shown as accepted only
    // if its old prop would find room in the grid the item comes from.
    if (slot->code < 0) {
        slot->SetPreview(true, kAccept);
        return;
    }
    const ItemDetails* old = FindItemKind(slot->code);
    // The dragged cells count as free only when the whole item leaves (a single unit).
    const std::string exclude = item->StackCount() <= 1 ? item->UniqueID() : std::string();
    const bool fits = from && old && from->CheckExchangeProp(slot->code, old->width, old->height, exclude);
    slot->SetPreview(true, fits ? kAccept : kRefuse);
}

// Puts one unit of the dragged item into the slot and sends the slot's old prop back to the source
// grid. Checks come first, then the grid changes, and the props are written only when those have
// succeeded.
void InventoryDragController::HandleOnItemDropEndToPropSlot(PropSlotUI* slot, ItemUI* view) {
    auto* m = Manager();
    const InventoryItemPtr item = view ? view->InventoryItem() : nullptr;
    if (!item) {
        engine::Log::Warning("拖拽物品为空，无法放入道具栏");
        ReturnView(view);
        return;
    }
    PlayerProps* props = GameData::PlayerProps();
    Inventory* from = view->inventoryUI ? view->inventoryUI->GetInventory() : nullptr;
    if (!props || !from || slot->IsLocked() || SellMode()) {
        ReturnView(view);
        return;
    }
    // Read from the stored props rather than from the slot's display; a negative code means that
    // the slot is empty.
    const int old = props->GetPropCode(slot->index);
    const ItemDetails* oldKind = old >= 0 ? FindItemKind(old) : nullptr;
    const bool single = item->StackCount() <= 1;
    if (old >= 0) {
        const std::string exclude = single ? item->UniqueID() : std::string();
        if (!oldKind || !from->CheckExchangeProp(old, oldKind->width, oldKind->height, exclude)) {
            ReturnView(view);
            return;
        }
    }
    // One unit leaves; the old prop goes back into the grid; on a failed placement all is undone.
    InventoryItemPtr removed = from->Remove(item->RootX, item->RootY, 1);
    if (!removed) {
        ReturnView(view);
        return;
    }
    if (old >= 0) {
        // Runs after the unit has left, so the cells freed by a single item can take the old prop.
        auto [ok, placed] =
            from->QuickPlace(old, oldKind->width, oldKind->height, false, ItemProperty::Create(old), 1);
        if (!ok) {
            // Undo depends on what Remove left behind. From a stack of 3, 2 remain under the same
            // id and the count goes back to 3; a single unit is gone from the grid and is placed
            // again at its old root, with its own rotation and properties.
            if (InventoryItemPtr still = from->GetItemByUniqueID(item->UniqueID())) {
                still->SetStackCount(still->StackCount() + 1);
            } else {
                from->Place(item->Code(), item->Width(), item->Height(), item->RootX, item->RootY,
                            item->IsRotate, item->itemProperty, 1);
            }
            ReturnView(view);
            EventHandler::CallInventoryUpdate();
            return;
        }
    }
    props->SetProp(slot->index, item->Code());
    // Sent once both the grid and the props hold their new values, so listeners do not see a
    // half-finished exchange.
    EventHandler::CallUpdatePlayerProps(*props);
    ReturnView(view);
    if (m) m->DestroyItemUIByUniqueID(item->UniqueID());
    EventHandler::CallInventoryUpdate();
    PlaySfx("shiquwuping");
    if (old < 0)
        engine::Log::InfoF("道具栏槽位 {0}：空 → {1}（放入成功）", slot->index, item->Code());
    else
        engine::Log::InfoF("道具栏槽位 {0}：{1} ↔ {2}（交换成功）", slot->index, old, item->Code());
}

// ---- a prop from the prop bar ---------------------------------------------------------------------------

void InventoryDragController::BeginPropDrag(PropSlotUI* slot, Vec2 screen) {
    auto* m = Manager();
    // An empty or locked slot has nothing to drag, and neither sell mode nor another live drag
    // allows a start.
    if (!m || SellMode() || dragged_ || draggedSlot_ || slot->IsLocked() || slot->code < 0) return;
    draggedSlot_ = slot;
    const ItemDetails* d = FindItemKind(slot->code);
    // The drag picture is created on the first prop drag and reused afterwards; between drags it
    // is only deactivated.
    if (!propDragImage_ && m->dragObjectParent) {
        GameObject* o = GameObject::Create("PropDragImage", m->dragObjectParent.get());
        o->AddComponent<engine::RectTransform>();
        o->AddComponent<engine::Image>()->raycastTarget = false;
        propDragImage_ = o;
    }
    if (GameObject* o = propDragImage_.get()) {
        const float cell = InventoryUI::CellCanvasSize(), step = InventoryUI::StepCanvas();
        // An unknown kind is drawn as a single cell.
        const int w = d ? d->width : 1, h = d ? d->height : 1;
        o->GetComponent<engine::Image>()->sprite = ItemArt::Picture(d, false);
        engine::RectOf(o)->sizeDelta = {step * (w - 1) + cell, step * (h - 1) + cell};
        o->SetActive(true);
        m->dragObjectParent->SetAsLastSibling();
        FollowPointer(o, screen);
    }
    // The slot's own picture is hidden while its copy follows the pointer; EndPropDrag and
    // CancelDrag show it again.
    if (slot->picture) slot->picture->gameObject()->SetActive(false);
    if (m->uIInventoryTextBox) m->uIInventoryTextBox->Hide();
}

void InventoryDragController::PropDrag(PropSlotUI* slot, Vec2 screen) {
    if (draggedSlot_.get() != slot || !propDragImage_) return;
    FollowPointer(propDragImage_.get(), screen);
    const Vec2 p = ScreenToCanvas(propDragImage_.get(), screen);
    // Grid panels are the only targets for a prop. Over anything else the preview is cleared, and
    // a release there leaves the prop in its slot.
    if (InventoryUI* to = PanelAt(p))
        HandleOnDropProp(to, slot);
    else
        SetDragPreprocessingImageActive(false);
}

void InventoryDragController::EndPropDrag(PropSlotUI* slot, Vec2 screen) {
    if (draggedSlot_.get() != slot) return;
    draggedSlot_ = {};
    Vec2 p = propDragImage_ ? ScreenToCanvas(propDragImage_.get(), screen) : Vec2{};
    InventoryUI* to = propDragImage_ ? PanelAt(p) : nullptr;
    // The drop is settled from the drag picture's rectangle, which still lies where the last drag
    // step put it.
    if (to) HandleOnDropEndProp(nullptr, to, slot);
    if (propDragImage_) propDragImage_->SetActive(false);
    if (slot->picture) slot->picture->gameObject()->SetActive(true);
    SetDragPreprocessingImageActive(false);
}

void InventoryDragController::HandleOnDropProp(InventoryUI* toUI, PropSlotUI* slot) {
    const ItemDetails* d = FindItemKind(slot->code);
    if (!d || !propDragImage_) return;
    DragContext ctx{nullptr, toUI, d->width, d->height, "", d->code, true, d->isOverlay, true};
    const engine::RectF r = engine::RectOf(propDragImage_.get())->rect();
    const Corners corners{Vec2{r.x, r.y}, Vec2{r.x, r.Top()}, Vec2{r.Right(), r.Top()}, Vec2{r.Right(), r.y}};
    OccupiedMap occupied;
    const DropCheckResult res = EvaluateItem(ctx, corners, occupied);
    // Unlike a grid item, which gets a refusing frame, a prop that cannot be placed shows no frame
    // at all.
    if (res.result == TranslationResult::ExceedBoundary || res.result == TranslationResult::Fail) {
        SetDragPreprocessingImageActive(false);
        return;
    }
    const float cell = InventoryUI::CellCanvasSize(), step = InventoryUI::StepCanvas();
    int w = d->width, h = d->height;
    if (res.useRotated) std::swap(w, h);
    bool ok = res.result == TranslationResult::Success;
    // The first entry's key is the id of an item already lying on the wanted cells; that item
    // would move into the slot. Joining a stack displaces nothing, so it skips this test.
    if (ok && !res.overlayItem && !occupied.empty()) {
        // Only a single unit of another prop can change places with the slot.
        if (auto other = toUI->GetInventory()->GetItemByUniqueID(occupied.front().first))
            ok = other->StackCount() <= 1;
    }
    // Nothing is hidden-stacked into a container still being searched.
    if (toUI->inSearching) ok = false;
    ShowPreview(toUI, res.gridPos, step * (w - 1) + cell, step * (h - 1) + cell, ok ? kAccept : kRefuse);
}

// Settles a prop released over a grid in one of three ways: it joins a stack, takes free cells and
// empties the slot, or changes places with the item it covers. An early return leaves both slot
// and grid as they were.
void InventoryDragController::HandleOnDropEndProp(InventoryUI*, InventoryUI* toUI, PropSlotUI* slot) {
    PlayerProps* props = GameData::PlayerProps();
    Inventory* grid = toUI ? toUI->GetInventory() : nullptr;
    const ItemDetails* d = FindItemKind(slot->code);
    SetDragPreprocessingImageActive(false);
    if (!props || !grid || !d || !propDragImage_) return;
    // Refuses every prop while the container is being searched, whereas HandleDropEnd refuses only
    // stackable items.
    if (toUI->inSearching) return;
    DragContext ctx{nullptr, toUI, d->width, d->height, "", d->code, true, d->isOverlay, true};
    const engine::RectF r = engine::RectOf(propDragImage_.get())->rect();
    const Corners corners{Vec2{r.x, r.y}, Vec2{r.x, r.Top()}, Vec2{r.Right(), r.Top()}, Vec2{r.Right(), r.y}};
    OccupiedMap occupied;
    const DropCheckResult res = EvaluateItem(ctx, corners, occupied);
    if (res.result != TranslationResult::Success) return;
    const int k = slot->index;
    if (res.overlayItem) {
        // The prop becomes one more unit of the stack, so a count of 4 turns into 5 and the slot
        // is set to -1, meaning empty.
        props->SetProp(k, -1);
        res.overlayItem->SetStackCount(res.overlayItem->StackCount() + 1);
        EventHandler::CallInventoryUpdate();
        EventHandler::CallUpdatePlayerProps(*props);
        return;
    }
    int newSlotCode = -1;
    if (!occupied.empty()) {
        InventoryItemPtr covered = grid->GetItemByUniqueID(occupied.front().first);
        // A stack of several units cannot go into one slot: refused rather than lost.
        if (!covered || covered->StackCount() > 1) return;
        // The covered item's code is kept for the slot, and its cells are cleared before Place
        // needs them. If a prop of code 5 lands on a single unit of code 7, the grid ends with 5
        // and the slot with 7.
        newSlotCode = covered->Code();
        grid->Remove(covered->RootX, covered->RootY, covered->StackCount());
    }
    // The sizes come from the item kind, which is unturned, so they are swapped only when the
    // turned fit was chosen.
    const int w = res.useRotated ? d->height : d->width, h = res.useRotated ? d->width : d->height;
    grid->Place(d->code, w, h, res.gridPos.x, res.gridPos.y, res.useRotated, ItemProperty::Create(d->code),
                1);
    // Still -1 when no item was covered, which empties the slot.
    props->SetProp(k, newSlotCode);
    PlaySfx("shiquwuping");
    EventHandler::CallUpdatePlayerProps(*props);
    EventHandler::CallInventoryUpdate();
}

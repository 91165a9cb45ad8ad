/*
 * Runs the inventory screen: it opens one or two grids, builds a view per item, plays the search
 * of containers, and handles taps, one-click pickup and batch selling. The grids hold the truth
 * and the views are rebuilt from them; itemUIDictionary finds a view by its item's unique id, and
 * recycled views wait in a pool for reuse. An opening call recycles the old views, shows the
 * screen, gives the panels their grids, builds them and then resets sell mode. Outside changes
 * arrive through OnInventoryUpdate, which cancels a running drag before rebuilding. Closing stops
 * the reveal, restores hidden canvases and saves the game.
 */
#include "items/inventory_ui_manager.hpp"

#include <algorithm>

#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "items/inventory_drag_controller.hpp"
#include "items/inventory_screen.hpp"
#include "items/item_art.hpp"
#include "items/model/item_text.hpp"
#include "items/prop_ui.hpp"
#include "items/ui_inventory_text_box.hpp"
#include "ui/audio_manager.hpp"
#include "ui/global_hint_manager.hpp"

using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace {

void PlaySfx(const char* name) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySFX(name);
}

}  // namespace

// ---- BatchSellUI --------------------------------------------------------------------------------

void BatchSellUI::UpdateTotalPricesText(float value) {
    if (totalPricesText) totalPricesText->SetText(ItemText::N0(value));
}

// Selling goes through a popup first. The total shown is the one at the moment of the tap; the
// sale itself works out each amount again from the items. With nothing selected no popup opens.
void BatchSellUI::SellBtnEvent() {
    auto* mgr = InventoryUIManager::Instance();
    auto* hints = GlobalHintManager::Instance();
    if (!mgr || !hints || mgr->selectSellItems.empty()) return;
    const float total = mgr->SelectionTotal();
    hints->ShowSellPopup(
        mgr->SelectSellItemDic(), "取消", nullptr, "确认",
        [](float) {
            // The manager is looked up again when the player confirms, since the scene may have
            // changed while the popup was open.
            if (auto* m = InventoryUIManager::Instance()) m->SellSelectItems();
        },
        total);
}

// ---- InventoryUIManager: opening and building ----------------------------------------------------

std::function<bool(int)>& InventoryUIManager::TaskNeedsItem() {
    // A replaceable hook: it returns a reference so that other code can assign its own test. Until
    // then the default answers false and no item gets a task mark.
    static std::function<bool(int)> f = [](int) { return false; };
    return f;
}

std::function<void(bool)>& InventoryUIManager::ScreenShown() {
    // Starts empty, which is why callers test it before calling.
    static std::function<void(bool)> f;
    return f;
}

void InventoryUIManager::OnSingletonAwake() {
    // The holder is inactive, so a view parented to it disappears without its own active flag
    // being touched.
    itemTemplateHolder_ = GameObject::Create("ItemPool", gameObject());
    itemTemplateHolder_->SetActive(false);
}

void InventoryUIManager::OnEnable() {
    // A manager that is not the registered instance does not subscribe, and the flag prevents a
    // second subscription, which would rebuild the grids twice per update.
    if (!IsRegisteredInstance() || subscribed_) return;
    EventHandler::OnInventoryUpdate.Subscribe(this, &InventoryUIManager::OnInventoryUpdate);
    subscribed_ = true;
}

void InventoryUIManager::OnDisable() {
    if (!subscribed_) return;
    EventHandler::OnInventoryUpdate.Unsubscribe(this, &InventoryUIManager::OnInventoryUpdate);
    subscribed_ = false;
}

// The flag makes this harmless when OnDisable has already run.
void InventoryUIManager::OnDestroy() { OnDisable(); }

bool InventoryUIManager::IsShown() const { return mInventory && mInventory->activeInHierarchy(); }

// The root is activated first so that the components under it are awake before the props are
// filled in. The openers recycle the old views before calling this and build the new ones
// afterwards.
void InventoryUIManager::Show() {
    if (mInventory) mInventory->SetActive(true);
    if (ScreenShown()) ScreenShown()(true);
    if (propUIManager)
        if (const PlayerProps* props = GameData::PlayerProps()) propUIManager->UpdatePropUI(*props);
    if (uIInventoryTextBox) uIInventoryTextBox->Hide();
    // Corner buttons of this scene drawn on canvases above the screen would sit on its cells.
    const engine::Canvas* own = engine::RectOf(gameObject())->canvas();
    for (engine::Canvas* c : engine::Canvas::ActiveCanvases()) {
        if (c == own || c->gameObject()->scene() != gameObject()->scene()) continue;
        // Canvases at or below the screen's own sorting order stay, since the screen covers them.
        // With own order 0, a canvas of order 5 is hidden and another of order 0 is kept.
        if (own && c->sortingOrder <= own->sortingOrder) continue;
        c->gameObject()->SetActive(false);
        // Just the canvases switched off here are remembered, so RestoreHiddenCanvases does not
        // turn on one that was already off.
        hiddenCanvases_.emplace_back(c->gameObject());
    }
}

void InventoryUIManager::RestoreHiddenCanvases() {
    // A canvas may have been destroyed while the screen was open, hence the test. Clearing the
    // list makes a second call do nothing.
    for (auto& o : hiddenCanvases_)
        if (o) o->SetActive(true);
    hiddenCanvases_.clear();
}

void InventoryUIManager::PlaceBackpack(Vec2 pos) {
    if (playerInventoryUI) engine::RectOf(playerInventoryUI->gameObject())->anchoredPosition = pos;
}

void InventoryUIManager::RecycleAllViews() {
    // Recycling drops entries from the map, so walk a copy.
    std::vector<Ref<ItemUI>> views;
    for (auto& [id, view] : itemUIDictionary) views.push_back(view);
    for (auto& view : views)
        if (view) RecycleItemUI(view.get());
    // Drops the entries whose view no longer exists; the loop above skipped those.
    itemUIDictionary.clear();
}

void InventoryUIManager::OpenBoxInventory(Inventory* box) {
    RecycleAllViews();
    Show();
    if (boxInventoryUI) {
        boxInventoryUI->gameObject()->SetActive(true);
        boxInventoryUI->SetInventory(box);
        BuildInventory(boxInventoryUI.get());
    }
    if (playerInventoryUI) {
        PlaceBackpack(kBackpackBeside);
        playerInventoryUI->SetInventory(GameData::GetPlayerInventory());
        BuildInventory(playerInventoryUI.get());
    }
    SetInventoryHandleState(InventoryHandleState::None);
}

void InventoryUIManager::OpenPlayerInventory() {
    // A reveal may still be running on the container's items, so it is ended before their views
    // are recycled and the container is taken away.
    StopLoadRoutine();
    RecycleAllViews();
    Show();
    if (boxInventoryUI) {
        // The backpack alone: the last container must not stay reachable by a double tap.
        boxInventoryUI->SetInventory(nullptr);
        boxInventoryUI->gameObject()->SetActive(false);
    }
    if (playerInventoryUI) {
        PlaceBackpack(kBackpackAlone);
        playerInventoryUI->SetInventory(GameData::GetPlayerInventory());
        BuildInventory(playerInventoryUI.get());
    }
    SetInventoryHandleState(InventoryHandleState::None);
}

void InventoryUIManager::OpenFromMuseum(bool worldMap) {
    // The origin must be set before opening, because SetInventoryHandleState reads it at the end
    // of the opening to decide whether to show the batch-sell button.
    inventoryManagerFrom = worldMap ? InventoryManagerFrom::世界地图 : InventoryManagerFrom::博物馆;
    if (worldMap)
        OpenPlayerInventory();
    else
        OpenBoxInventory(GameData::GetMuseumInventory());
    // On the world map SetInventoryHandleState leaves the button alone, so it is hidden here.
    if (batchSellBtn) batchSellBtn->gameObject()->SetActive(!worldMap);
}

void InventoryUIManager::RefreshInventory() {
    // The details box may describe an item that has moved or gone, so it closes before the
    // rebuild.
    if (uIInventoryTextBox) uIInventoryTextBox->Hide();
    if (boxInventoryUI && boxInventoryUI->GetInventory() && boxInventoryUI->gameObject()->activeSelf())
        BuildInventory(boxInventoryUI.get());
    if (playerInventoryUI && playerInventoryUI->GetInventory()) BuildInventory(playerInventoryUI.get());
}

void InventoryUIManager::OnInventoryUpdate() {
    if (!IsShown()) return;
    // A rebuild under a dragged view would leave it pointing at a record that moved.
    if (auto* drag = InventoryDragController::Instance()) drag->CancelDrag();
    RefreshInventory();
    // CreateItemUI switches the sell marks off on the rebuilt views, so sell mode has to be
    // applied again.
    if (_inventoryHandleState == InventoryHandleState::出售) SetInventoryHandleState(_inventoryHandleState);
}

GameObject* InventoryUIManager::SpawnItemView() {
    // Takes the most recently freed view and skips those destroyed while pooled. Recycled views
    // keep their active flag and new ones are inactive, so the caller sets the flag itself.
    while (!freeViews_.empty()) {
        GameObject* o = freeViews_.back().get();
        freeViews_.pop_back();
        if (o) return o;
    }
    return InventoryScreen::BuildItemView(itemTemplateHolder_.get());
}

// Returns a view to the pool instead of destroying it. A view whose object is already being
// destroyed is not pooled. The drag is cancelled while the view still has its item, before the
// link is cleared below.
void InventoryUIManager::RecycleItemUI(ItemUI* view) {
    if (!view) return;
    GameObject* o = view->gameObject();
    if (o->IsDestroying()) return;
    if (InventoryDragController* drag = InventoryDragController::Instance())
        if (drag->DraggedView() == view) drag->CancelDrag();
    // The entry is erased only if it still points at this view. A newer view may have taken over
    // the same id, and its entry must survive.
    if (auto it = itemUIDictionary.find(view->InventoryItem() ? view->InventoryItem()->UniqueID() : "");
        it != itemUIDictionary.end() && it->second.get() == view)
        itemUIDictionary.erase(it);
    view->SetInventoryItem(nullptr);
    view->dragging = false;
    o->SetParent(itemTemplateHolder_.get(), false);
    freeViews_.push_back(o);
}

void InventoryUIManager::BuildInventory(InventoryUI* ui) {
    if (!ui) return;
    Inventory* grid = ui->GetInventory();
    if (!grid) return;
    if (ui->titleText) ui->titleText->SetText(grid->name);
    // Every view of this panel goes back to the pool.
    if (ui->itemsLayer) {
        // The views are collected first because recycling moves them out of the layer, which would
        // shift the indices of the children being walked.
        std::vector<ItemUI*> views;
        for (std::size_t i = 0; i < ui->itemsLayer->childCount(); ++i)
            if (auto* v = ui->itemsLayer->GetChild(i)->GetComponent<ItemUI>()) views.push_back(v);
        for (ItemUI* v : views) RecycleItemUI(v);
    }
    InventoryScreen::BuildCells(ui);
    ui->LayoutForGrid();

    const bool container = ui->IsContainer();
    std::vector<InventoryItemPtr> queue;
    std::set<std::string> seen;
    for (int x = 0; x < grid->width; ++x) {
        for (int y = 0; y < grid->height; ++y) {
            InventoryItemPtr rec = grid->GetItem(x, y);
            // An item covering several cells is met once per cell, and the set of ids lets it
            // through the first time only. A 2 x 3 item is found in six cells and gets one view.
            if (!rec || !seen.insert(rec->UniqueID()).second) continue;
            InventoryItemPtr root = grid->GetItemByUniqueID(rec->UniqueID());
            if (!root) continue;
            ItemUI* view = CreateItemUI(root, ui);
            view->ShowName(false);
            view->ShowQuantity(false);
            view->ShowTaskMark(false);
            // The backpack shows its items at once, and so does a container for those already
            // searched. The others get the search cloth and join the queue in scan order, column
            // by column.
            if (!container || root->LoadEnd()) {
                ShowRevealed(view);
            } else {
                view->iconImage->sprite = nullptr;
                view->iconImage->color = engine::Color::Clear();
                // The cloth carries its own colours; a tint would darken it into a hole.
                view->bgImage->color = engine::Color::White();
                view->bgImage->sprite = ItemArt::Mark("search");
                queue.push_back(root);
            }
        }
    }
    // A running reveal keeps its own queue and finds views by id, so after a rebuild in the middle
    // of a search it carries on with the new views and no second routine is started.
    if (!queue.empty() && !IsRevealRunning()) LoadItemsSequentially(std::move(queue), ui);
}

// Undoes the search look set by BuildInventory. The count appears only for kinds marked isOverlay;
// a kind missing from the table has no details and shows none.
void InventoryUIManager::ShowRevealed(ItemUI* view) {
    const ItemDetails* d = view->Details();
    view->bgImage->sprite = nullptr;
    // The picture carries its own quality frame; the background only shows the search cloth.
    view->bgImage->color = engine::Color::Clear();
    view->iconImage->color = engine::Color::White();
    view->SetPictureRotated(view->InventoryItem() && view->InventoryItem()->IsRotate);
    view->ShowName(true);
    view->ShowQuantity(d && d->isOverlay);
    view->ShowTaskMark(TaskNeedsItem() && TaskNeedsItem()(view->Code()));
}

// Puts one view on the grid for a root record. The view may come from the pool with another item's
// state, so sell marks, drag flag, tap time, picture and handlers are all set anew.
ItemUI* InventoryUIManager::CreateItemUI(const InventoryItemPtr& item, InventoryUI* ui) {
    GameObject* o = SpawnItemView();
    o->SetName("Item_" + std::to_string(item->RootX) + "_" + std::to_string(item->RootY));
    o->SetParent(ui->itemsLayer.get(), false);
    o->SetActive(true);
    auto* view = o->GetComponent<ItemUI>();
    view->inventoryUI = ui;
    // Far in the past, so that the first tap on a reused view does not count as the second half of
    // a double tap on its former item.
    view->lastClickTime = -100.0f;
    view->dragging = false;
    view->SetSellMode(false, false);
    view->SetCode(item->Code());
    view->SetInventoryItem(item);
    view->SetRaycast(true);
    const ItemDetails* d = view->Details();
    const float cell = InventoryUI::CellCanvasSize(), step = InventoryUI::StepCanvas();
    auto* rt = engine::RectOf(o);
    const Vec2 pos = InventoryUI::GetGridCellPosition(item->RootX, item->RootY) * InventoryUI::kPanelScale;
    // The size spans the gaps between the covered cells but not the outer ones: a 3 x 1 item is 2
    // * step + cell wide and one cell high.
    rt->Place({0, 1}, pos, {step * (item->Width() - 1) + cell, step * (item->Height() - 1) + cell}, {0, 1});
    view->bgImage->sprite = nullptr;
    // The picture carries its own quality frame; the background only shows the search cloth.
    view->bgImage->color = engine::Color::Clear();
    view->SetPictureRotated(item->IsRotate);
    view->ShowQuantity(d && d->isOverlay);
    view->OnDoubleClick = [this](ItemUI* v) { OnItemDoubleClick(v); };
    view->OnSingleClick = [this](ItemUI* v) { OnItemSingleClick(v); };
    // Assignment replaces an older entry for the same id; RecycleItemUI copes with the older view
    // by comparing pointers.
    itemUIDictionary[item->UniqueID()] = Ref<ItemUI>(view);
    return view;
}

// Shows an item just placed in a grid. The backpack type goes to the player panel; other types,
// and a null inventory, go to the container panel.
ItemUI* InventoryUIManager::CreateItemUIForInventory(const InventoryItemPtr& item, const Inventory* inventory,
                                                     bool disposeOverlay) {
    InventoryUI* ui = inventory && inventory->inventoryType == InventoryType::背包 ? playerInventoryUI.get()
                                                                                   : boxInventoryUI.get();
    if (!ui || !item) return nullptr;
    const ItemDetails* d = FindItemKind(item->Code());
    // A placed item may have been merged into a stack that already has a view. If a view with the
    // same code and id is found, it takes the new record and refreshes its count, so the stack
    // does not get a second view.
    if (disposeOverlay && d && d->isOverlay && ui->itemsLayer) {
        for (std::size_t i = 0; i < ui->itemsLayer->childCount(); ++i) {
            auto* v = ui->itemsLayer->GetChild(i)->GetComponent<ItemUI>();
            if (!v || v->Code() != item->Code() || !v->InventoryItem()) continue;
            if (v->InventoryItem()->UniqueID() != item->UniqueID()) continue;
            v->SetInventoryItem(item);
            v->ShowQuantity(true);
            return v;
        }
    }
    ItemUI* view = CreateItemUI(item, ui);
    // An item the player put here needs no search, even in a container, so it is shown uncovered
    // at once.
    ShowRevealed(view);
    if (_inventoryHandleState == InventoryHandleState::出售) view->SetSellMode(true, false);
    return view;
}

void InventoryUIManager::DestroyItemUIByUniqueID(const std::string& uniqueID) {
    auto it = itemUIDictionary.find(uniqueID);
    if (it == itemUIDictionary.end()) return;
    ItemUI* view = it->second.get();
    // The entry goes first, so the lookup in RecycleItemUI finds nothing more to erase. An unknown
    // id is ignored.
    itemUIDictionary.erase(it);
    if (view) RecycleItemUI(view);
}

// ---- revealing ------------------------------------------------------------------------------------

float InventoryUIManager::RevealSeconds(const InventoryUI* ui, const ItemDetails* details) {
    // Zero means the item is shown without waiting, which holds for the backpack and for kinds
    // missing from the table.
    if (!details || !ui || ui->IsPlayerPanel()) return 0;
    // A multiplier of zero or less counts as 1, which avoids dividing by zero. A load time of 3
    // with a multiplier of 1.5 takes 2 seconds.
    const float mul = GameData::searchSpeedMul > 0 ? GameData::searchSpeedMul : 1.0f;
    return details->loadTime / mul;
}

void InventoryUIManager::LoadItemsSequentially(std::vector<InventoryItemPtr> queue, InventoryUI* ui) {
    if (!ui) return;
    // The handle is kept so that StopLoadRoutine can end the search when the screen closes or
    // switches to the backpack alone.
    loadRoutine_ = StartRoutine(LoadRoutine(std::move(queue), Ref<InventoryUI>(ui)));
}

// Searches the queued items one after another. The queue is taken by value because the routine
// outlives the call that started it.
engine::Routine InventoryUIManager::LoadRoutine(std::vector<InventoryItemPtr> queue, Ref<InventoryUI> ui) {
    ui->SetSearchingStatus(true);
    inSearching = true;
    for (const InventoryItemPtr& item : queue) {
        if (!ui) break;
        // The view is looked up just before its turn, since a rebuild may have replaced it during
        // an earlier wait. An item that has left the screen has no entry and is skipped.
        auto it = itemUIDictionary.find(item->UniqueID());
        if (it == itemUIDictionary.end() || !it->second) continue;
        co_await PlayLoadAnimation(ui.get(), it->second.get(), item);
    }
    if (ui) ui->SetSearchingStatus(false);
    inSearching = false;
}

engine::Routine InventoryUIManager::PlayLoadAnimation(InventoryUI* rawUi, ItemUI* rawView,
                                                      InventoryItemPtr item) {
    // The raw pointers are wrapped before the first wait, so that the routine can tell afterwards
    // whether the panel or the view was destroyed.
    Ref<InventoryUI> ui(rawUi);
    Ref<ItemUI> view(rawView);
    const ItemDetails* d = FindItemKind(item->Code());
    engine::Image* glass = ui->magnifyingGlass.get();
    const float size = 60.0f * InventoryUI::kPanelScale;
    // Moves the glass to the item's centre plus an offset in unscaled panel units. It reads the
    // view's rectangle on each call, so the glass follows if the layout changes.
    auto placeGlass = [&](Vec2 offset) {
        if (!glass || !view) return;
        const engine::RectF r = engine::RectOf(view->gameObject())->rect();
        const engine::RectF panel = engine::RectOf(ui->gameObject())->rect();
        // Centre of the item's picture, relative to the panel's top-left corner.
        const Vec2 c{r.x + r.w / 2 - panel.x, r.y + r.h / 2 - panel.Top()};
        engine::RectOf(glass->gameObject())
            ->Place({0, 1}, c + offset * InventoryUI::kPanelScale, {size, size});
    };
    if (glass) {
        glass->gameObject()->SetActive(true);
        glass->gameObject()->SetAsLastSibling();
    }
    placeGlass({0, 0});
    const float total = RevealSeconds(ui.get(), d);
    // Radians per second: at a multiplier of 1 the glass goes round its circle in 2 * pi / 4,
    // about 1.6 seconds. A higher multiplier makes it circle faster as well as shortening the
    // search.
    const float speed = 4.0f * (GameData::searchSpeedMul > 0 ? GameData::searchSpeedMul : 1.0f);
    // Counts the time searched so far. With a total of zero the loop below is not entered and the
    // item is uncovered in the same step.
    float t = 0;
    // A tiny tolerance keeps float sums of the frame step from costing an extra frame.
    while (t + 1e-4f < total) {
        co_await engine::NextFrame{};
        if (!ui || !view) co_return;
        t += engine::Time::deltaTime();
        placeGlass({10.0f * std::cos(t * speed), 10.0f * std::sin(t * speed)});
    }
    // The record itself is marked as searched, so later rebuilds show the item at once.
    if (Inventory* grid = ui->GetInventory()) grid->SetItemLoadEndByUniqueID(item->UniqueID(), true);
    // During the wait the view may have been recycled and given to another item; comparing the
    // record keeps that other item from being uncovered.
    if (view && view->InventoryItem() == item) ShowRevealed(view.get());
    if (glass) glass->gameObject()->SetActive(false);
}

// A stopped routine does not reach its own closing lines, so the flag, the glass and the searching
// label are reset here. The item whose search was cut short is not marked as searched and starts
// from the beginning next time.
void InventoryUIManager::StopLoadRoutine() {
    if (loadRoutine_.IsRunning()) StopRoutine(loadRoutine_);
    loadRoutine_ = {};
    inSearching = false;
    for (InventoryUI* ui : {playerInventoryUI.get(), boxInventoryUI.get()}) {
        if (!ui) continue;
        if (ui->magnifyingGlass) ui->magnifyingGlass->gameObject()->SetActive(false);
        if (ui->inSearching) ui->SetSearchingStatus(false);
    }
}

// ---- taps -------------------------------------------------------------------------------------------

InventoryUI* InventoryUIManager::PanelOf(const Inventory* inventory) const {
    // Finds the visible panel that shows this grid. Null means the grid is not on screen, which
    // OneClickPickup treats as a reason to do nothing.
    for (InventoryUI* ui : {playerInventoryUI.get(), boxInventoryUI.get()})
        if (ui && inventory && ui->GetInventory() == inventory && ui->gameObject()->activeInHierarchy())
            return ui;
    return nullptr;
}

// Gives the panel opposite the one passed, or null if that one has no grid or is hidden, as the
// container panel is when the backpack is opened alone.
InventoryUI* InventoryUIManager::OtherPanel(const InventoryUI* ui) const {
    InventoryUI* other = ui == playerInventoryUI.get() ? boxInventoryUI.get() : playerInventoryUI.get();
    if (!other || !other->GetInventory() || !other->gameObject()->activeInHierarchy()) return nullptr;
    return other;
}

void InventoryUIManager::OnItemSingleClick(ItemUI* view) {
    InventoryUI* ui = view->inventoryUI.get();
    OpenUIInventoryTextBox(view->Code(), view, view->InventoryItem(), ui ? ui->GetInventory() : nullptr);
}

void InventoryUIManager::OnItemDoubleClick(ItemUI* view) {
    // The first tap of the pair has already opened the details box and set its blocker delay, so
    // both are undone before the item is moved.
    if (uIInventoryTextBox) uIInventoryTextBox->CancelBlockerDelay();
    // Kept as a copy of the pointer rather than a reference into the view: QuickPlace recycles the
    // view, which clears its item, and still uses the record afterwards.
    const InventoryItemPtr item = view->InventoryItem();
    if (!item) return;
    engine::Log::Info("双击 " + item->UniqueID());
    if (uIInventoryTextBox) uIInventoryTextBox->Hide();
    QuickPlace(view, item, view->inventoryUI.get());
}

// Sends a whole stack to the other visible grid. It is placed there first and removed from the
// source only on success, so a full target leaves both grids as they were.
void InventoryUIManager::QuickPlace(ItemUI* view, const InventoryItemPtr& item, InventoryUI* fromUI) {
    if (!fromUI || !item) return;
    // With no second grid shown (world map, the backpack alone) there is nowhere to send it.
    InventoryUI* toUI = OtherPanel(fromUI);
    if (!toUI) return;
    Inventory* from = fromUI->GetInventory();
    Inventory* to = toUI->GetInventory();
    if (!from || !to) return;
    // A container still being searched takes nothing (its stacks may be hidden).
    if (toUI->inSearching) return;
    auto [ok, placed] = to->QuickPlace(item->Code(), item->Width(), item->Height(), item->IsRotate,
                                       item->itemProperty, item->StackCount());
    if (!ok) return;
    PlaySfx("shiquwuping");
    from->Remove(item->RootX, item->RootY, item->StackCount());
    DestroyItemUIByUniqueID(item->UniqueID());
    (void)view;
    // The target may have merged the stack into one it already held, so the call is allowed to
    // refresh an existing view instead of making a new one.
    CreateItemUIForInventory(placed, to, true);
}

void InventoryUIManager::OneClickPickup(Inventory* fromInventory) {
    InventoryUI* fromUI = PanelOf(fromInventory);
    Inventory* backpack = GameData::GetPlayerInventory();
    // Needs both panels on screen and a container as the source; the backpack cannot be picked up
    // into itself.
    if (!fromUI || fromUI->IsPlayerPanel() || !backpack || !PanelOf(backpack)) return;
    if (fromUI->inSearching) return;
    bool moved = false;
    std::set<std::string> seen;
    // The items are gathered before the first move, because Remove changes the cells that the scan
    // reads.
    std::vector<InventoryItemPtr> roots;
    for (int x = 0; x < fromInventory->width; ++x)
        for (int y = 0; y < fromInventory->height; ++y)
            if (auto rec = fromInventory->GetItem(x, y); rec && seen.insert(rec->UniqueID()).second)
                if (auto root = fromInventory->GetItemByUniqueID(rec->UniqueID())) roots.push_back(root);
    for (const InventoryItemPtr& item : roots) {
        auto [ok, placed] = backpack->QuickPlace(item->Code(), item->Width(), item->Height(), item->IsRotate,
                                                 item->itemProperty, item->StackCount());
        // An item that does not fit stays in the container and the loop goes on, since a smaller
        // one later in the list may still find room.
        if (!ok) continue;
        fromInventory->Remove(item->RootX, item->RootY, item->StackCount());
        DestroyItemUIByUniqueID(item->UniqueID());
        CreateItemUIForInventory(placed, backpack, true);
        moved = true;
    }
    // One sound for the whole pickup, and none when nothing could be moved.
    if (moved) PlaySfx("shiquwuping");
}

void InventoryUIManager::OpenUIInventoryTextBox(int code, ItemUI* view, const InventoryItemPtr& item,
                                                Inventory* inventory) {
    UIInventoryTextBox* box = uIInventoryTextBox.get();
    const ItemDetails* d = FindItemKind(code);
    if (!box || !view) return;
    if (d) {
        box->Init(*d, item, inventory, inventoryManagerFrom);
    } else {
        // A kind missing from the table still shows its record as "?".
        static ItemDetails unknown;
        // The record is static, so it outlives this call, and it is reset first because other
        // unknown kinds use the same one.
        unknown = ItemDetails{};
        unknown.code = code;
        unknown.itemName = "?";
        unknown.description = "未知物品";
        box->Init(unknown, item, inventory, inventoryManagerFrom);
    }
    const engine::RectF r = engine::RectOf(view->gameObject())->rect();
    const engine::RectF screen = box->ScreenRect();
    const Vec2 half = box->HalfSize();
    const float a = r.x, b = r.y, c = r.Right(), dd = r.Top();
    auto inside = [&](Vec2 centre) {
        return centre.x - half.x >= screen.x && centre.x + half.x <= screen.Right() &&
               centre.y - half.y >= screen.y && centre.y + half.y <= screen.Top();
    };
    // Centres for the box, tried in order: right of the item, left of it, above it, below it. For
    // an item from x 100 to 200 with its top at 500 and half sizes of 150 and 200, the first
    // candidate is (350, 300), level with the item's top. The first one that fits on the screen
    // wins.
    const Vec2 candidates[] = {{c + half.x, dd - half.y},
                               {a - half.x, dd - half.y},
                               {a + half.x, dd + half.y},
                               {a + half.x, b - half.y}};
    Vec2 at{a - half.x, b + half.y};
    bool found = false;
    for (Vec2 p : candidates)
        if (inside(p)) {
            at = p;
            found = true;
            break;
        }
    // When no candidate fits, the box left of the item is pushed inside. On a screen from 0 to
    // 1000 with a half width of 150, an x of -50 becomes 150. The std::max keeps the upper bound
    // from dropping below the lower one when the box is larger than the screen, which std::clamp
    // does not allow.
    if (!found) {
        // The smallest shift that brings the whole panel onto the screen.
        at.x = std::clamp(at.x, screen.x + half.x, std::max(screen.x + half.x, screen.Right() - half.x));
        at.y = std::clamp(at.y, screen.y + half.y, std::max(screen.y + half.y, screen.Top() - half.y));
    }
    // The box's own rectangle covers the screen; its body is placed relative to its centre.
    box->ShowAt({at.x - (screen.x + screen.w / 2), at.y - (screen.y + screen.h / 2)});
    // The blocker stays off for a moment so that the second tap of a double tap is not caught by
    // it.
    box->DisableBlockerFor(ItemUI::BlockerDelay);
}

void InventoryUIManager::OnCloseButtonClick() {
    // The drag ends first, while the panels are still shown, so that the dragged view goes back to
    // its place before everything is hidden.
    if (auto* drag = InventoryDragController::Instance()) drag->CancelDrag();
    StopLoadRoutine();
    StopAllRoutines();
    if (uIInventoryTextBox) uIInventoryTextBox->Hide();
    SetInventoryHandleState(InventoryHandleState::None);
    if (mInventory) mInventory->SetActive(false);
    RestoreHiddenCanvases();
    if (ScreenShown()) ScreenShown()(false);
    // Tasks are updated before the save below, so what the listeners change in the save data is
    // written along with it.
    if (MuseumInfo* museum = GameData::museumInfo()) EventHandler::CallUpdateTaskEvent(*museum);
    // What was moved, sold or thrown away is kept even if the game stops before the next save.
    if (auto* saves = SaveLoadManager::Instance(); saves && GameData::Save()) saves->SaveCurrentGame();
    if (PlayerInfo* player = GameData::player()) EventHandler::CallUpdatePlayerInfoEvent(*player);
}

// ---- sell mode ---------------------------------------------------------------------------------------

void InventoryUIManager::SetInventoryHandleState(InventoryHandleState state) {
    // Without the batch-sell controls any requested state becomes None, so other code may ask for
    // sell mode without checking the scene.
    const bool controls = batchSellUI && batchSellBtn;
    if (!controls) state = InventoryHandleState::None;
    // Asking again for the state already set keeps the selection, unless that state is None; None
    // clears it in every case.
    if (state != _inventoryHandleState || state == InventoryHandleState::None) ClearSelection();
    _inventoryHandleState = state;
    const bool selling = state == InventoryHandleState::出售;
    for (auto& entry : itemUIDictionary) {
        // A plain reference: clang 14 does not capture structured bindings in lambdas.
        auto& view = entry.second;
        if (!view) continue;
        const bool selected = std::any_of(selectSellItems.begin(), selectSellItems.end(),
                                          [&](const Ref<ItemUI>& s) { return s.get() == view.get(); });
        view->SetSellMode(selling, selected);
    }
    if (!controls) return;
    batchSellUI->gameObject()->SetActive(selling);
    // Only the museum swaps the button with the sell bar. On the world map OpenFromMuseum has
    // hidden it, and it must stay so.
    if (inventoryManagerFrom == InventoryManagerFrom::博物馆) batchSellBtn->gameObject()->SetActive(!selling);
    batchSellUI->UpdateTotalPricesText(SelectionTotal());
}

void InventoryUIManager::ClearSelection() {
    // The ticks on the views are not touched; they change when SetSellMode is next called on them.
    selectSellItems.clear();
    selectItemTotalPrices = 0;
}

float InventoryUIManager::SellAmount(const ItemUI* view) {
    const InventoryItemPtr& item = view ? view->InventoryItem() : nullptr;
    if (!item) return 0;
    const ItemDetails* d = item->GetItemDetails();
    // Stackable kinds are paid per piece: a price of 12 with 5 in the stack gives 60. For other
    // kinds the price counts once, whatever the stack count says.
    return d && d->isOverlay ? item->Price() * static_cast<float>(item->StackCount()) : item->Price();
}

float InventoryUIManager::SelectionTotal() const {
    float total = 0;
    for (const Ref<ItemUI>& v : selectSellItems)
        if (v) total += SellAmount(v.get());
    return total;
}

// A tap toggles the item. The total is added up again from the whole selection instead of being
// adjusted, so float errors do not build up over many taps.
void InventoryUIManager::SelectOneItemSell(ItemUI* itemUI) {
    if (!itemUI || _inventoryHandleState != InventoryHandleState::出售) return;
    auto it = std::find_if(selectSellItems.begin(), selectSellItems.end(),
                           [&](const Ref<ItemUI>& v) { return v.get() == itemUI; });
    if (it != selectSellItems.end()) {
        selectSellItems.erase(it);
        itemUI->SetSellMode(true, false);
    } else {
        selectSellItems.emplace_back(itemUI);
        itemUI->SetSellMode(true, true);
    }
    selectItemTotalPrices = SelectionTotal();
    if (batchSellUI) batchSellUI->UpdateTotalPricesText(selectItemTotalPrices);
}

void InventoryUIManager::SelectAllItemSell() {
    // Quick select covers the backpack alone; items in the museum grid have to be tapped one by
    // one.
    if (_inventoryHandleState != InventoryHandleState::出售 || !playerInventoryUI) return;
    ClearSelection();
    for (auto& [id, view] : itemUIDictionary) {
        if (!view || view->inventoryUI.get() != playerInventoryUI.get() || !view->InventoryItem()) continue;
        const ItemPropertyPtr& p = view->InventoryItem()->itemProperty;
        // Items still waiting for identification are left out. An item without a property record
        // counts as not pending and is selected.
        const bool pending = p && p->identifyStatus == IdentifyStatus::Pending;
        view->SetSellMode(true, !pending);
        if (!pending) selectSellItems.emplace_back(view.get());
    }
    selectItemTotalPrices = SelectionTotal();
    if (batchSellUI) batchSellUI->UpdateTotalPricesText(selectItemTotalPrices);
}

std::map<int, int> InventoryUIManager::SelectSellItemDic() const {
    std::map<int, int> dic;
    // Counts views, not pieces: two stacks of code 7 holding 5 and 3 give an entry of 2 for code
    // 7.
    for (const Ref<ItemUI>& v : selectSellItems)
        if (v) ++dic[v->Code()];
    return dic;
}

// Takes the selected stacks out of their grids, pays for them and leaves sell mode. It runs when
// the popup is confirmed, so views that have lost their item or panel since then are skipped.
void InventoryUIManager::SellSelectItems() {
    PlaySfx("chushou");
    PlayerInfo* player = GameData::player();
    for (const Ref<ItemUI>& v : selectSellItems) {
        if (!v || !v->InventoryItem() || !v->inventoryUI) continue;
        Inventory* grid = v->inventoryUI->GetInventory();
        const InventoryItemPtr item = v->InventoryItem();
        // Worked out before Remove, which may change the stack count that the amount depends on.
        const float amount = SellAmount(v.get());
        if (!grid) continue;
        // Paid only for what actually left the grid.
        InventoryItemPtr removed = grid->Remove(item->RootX, item->RootY, item->StackCount());
        if (!removed) continue;
        if (player) player->coin += amount;
        // Only the entry goes here; the view itself returns to the pool when RefreshInventory
        // rebuilds its panel.
        itemUIDictionary.erase(item->UniqueID());
    }
    // The selection is emptied before the rebuild, because the pool may hand the same views to
    // other items, which would then count as selected.
    ClearSelection();
    if (batchSellUI) batchSellUI->gameObject()->SetActive(false);
    if (batchSellBtn) batchSellBtn->gameObject()->SetActive(true);
    if (player) EventHandler::CallUpdatePlayerInfoEvent(*player);
    RefreshInventory();
    SetInventoryHandleState(InventoryHandleState::None);
}

void InventoryUIManager::OnBatchSellButton() { SetInventoryHandleState(InventoryHandleState::出售); }

void InventoryUIManager::OnBatchCancel() {
    if (batchSellUI) batchSellUI->gameObject()->SetActive(false);
    if (batchSellBtn) batchSellBtn->gameObject()->SetActive(true);
    // Going to None clears the selection and takes the sell marks off the views.
    SetInventoryHandleState(InventoryHandleState::None);
    if (batchSellUI) batchSellUI->UpdateTotalPricesText(0);
}

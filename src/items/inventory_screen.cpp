/*
 * Creates the inventory screen's object tree in code and stores the pieces in the fields of the
 * components that run it. Register ties one extension function to the museum scene and one to the
 * ruins scene; both find or make the canvas, add a backpack button and call Build. Build assembles
 * the two grid panels, the prop bar, the buttons, the discard area and the details box under a
 * root that it hides last, with the drag controller on a sibling object. Item views and cells come
 * later, when InventoryUIManager asks for them through BuildItemView and BuildCells. Children made
 * later lie above earlier siblings, so the order of creation matters.
 */
#include "items/inventory_screen.hpp"

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/scene_name.hpp"
#include "core/save/game_data.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_build.hpp"
#include "items/inventory_drag_controller.hpp"
#include "items/inventory_ui_manager.hpp"
#include "items/item_art.hpp"
#include "items/item_popup_ui.hpp"
#include "items/prop_ui.hpp"
#include "items/ui_inventory_text_box.hpp"
#include "ui/button_sound.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::TextAnchor;
using engine::Vec2;

namespace InventoryScreen {

namespace {

// Raycasts are off unless asked for, so that decorations such as marks, previews and locks do not
// take the touches meant for what lies under them. The item view's background and icon are the
// callers that pass true.
Image* MakeImage(GameObject* parent, const std::string& name, Color color, bool raycast = false) {
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    auto* img = o->AddComponent<Image>();
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

engine::Text* Outlined(engine::Text* t) {
    t->outlineWidth = 2;
    t->outlineColor = Color{0, 0, 0, 200};
    return t;
}

engine::Button* SoundButton(engine::Button* b) {
    b->gameObject()->AddComponent<ButtonSound>();
    return b;
}

// Rows a backpack panel leaves room for: the tallest backpack any level reaches.
int BackpackRows() {
    // Starts at 3, the row where BuildPanel begins its locks, so an empty config list gives a
    // panel without locks.
    int rows = 3;
    for (const PlayerDetails& row : ConfigManager::Instance().PlayerConfigs.list)
        rows = std::max(rows, row.inventoryHeight);
    // The cap bounds the panel's height whatever the config holds: heights 3, 5 and 9 give 9 from
    // the loop and 8 here.
    return std::min(rows, 8);
}

// Serves both the container and the backpack panel. The child order is the stacking order: cells
// at the bottom, then locks, items, the drop preview and the magnifying glass, so a preview stays
// visible over the items it covers.
InventoryUI* BuildPanel(GameObject* parent, const std::string& name, Vec2 pos) {
    GameObject* o = shell::Node(parent, name);
    engine::RectOf(o)->Place({0.5f, 1}, pos, {820, 600}, {0.5f, 1});
    auto* bg = o->AddComponent<Image>();  // drawn for its grid by InventoryUI::LayoutForGrid
    bg->raycastTarget = false;            // taps beside the items reach the details panel's blocker
    auto* ui = o->AddComponent<InventoryUI>();
    ui->BGImage = bg;
    GameObject* title = engine::ui::CreateUiObject("Title", o, false);
    engine::RectOf(title)->Place({0, 1}, {24, 0}, {400, InventoryUI::kTitleHeight}, {0, 1});
    auto* titleText = title->AddComponent<engine::Text>();
    titleText->fontSize = 34;
    titleText->font = engine::FontFace::Serif;
    titleText->color = theme::kParchment;
    titleText->alignment = TextAnchor::MiddleLeft;
    ui->titleText = titleText;

    Image* searchBg = MakeImage(o, "SearchingTextBg", theme::kWarmDeep.WithAlpha(200));
    searchBg->cornerRadius = 14;
    engine::RectOf(searchBg->gameObject())->Place({1, 1}, {-20, -6}, {200, 38}, {1, 1});
    ui->searchingTextBg = searchBg->gameObject();
    auto* searching = shell::Label(searchBg->gameObject(), "SearchingText", "搜索中…", 28);
    ui->searchingTextAnim = searching;
    searchBg->gameObject()->SetActive(false);

    ui->cellsLayer = engine::ui::CreateUiObject("Cells", o, false);
    GameObject* locks = engine::ui::CreateUiObject("Locks", o, false);
    ui->locksLayer = locks;
    // The object name decides which panel gets locked rows, so the name passed by Build must stay
    // in step with this text. With six shown rows the loop makes locks for rows 3, 4 and 5, and
    // locks[0] therefore stands for row 3. They start hidden.
    if (name == "PlayerInventory") {
        ui->shownRows = BackpackRows();
        for (int row = 3; row < ui->shownRows; ++row) {
            Image* lock = MakeImage(locks, "Lock_" + std::to_string(row), Color{20, 16, 12, 200});
            lock->cornerRadius = 8;
            lock->borderWidth = 2;
            lock->borderColor = theme::kEdge.WithAlpha(120);
            Image* mark = MakeImage(lock->gameObject(), "Mark", Color::White());
            mark->sprite = ItemArt::Mark("lock");
            engine::RectOf(mark->gameObject())->Place({0.5f, 0.5f}, {-90, 0}, {52, 52});
            shell::Label(lock->gameObject(), "Text", "升级后解锁", 28, TextAnchor::MiddleCenter,
                         theme::kParchmentDim);
            ui->locks.emplace_back(lock->gameObject());
            lock->gameObject()->SetActive(false);
        }
    }
    GameObject* items = engine::ui::CreateUiObject("Items", o, false);
    ui->itemsLayer = items;
    Image* preview = MakeImage(o, "Preview", InventoryDragController::kAccept);
    preview->cornerRadius = 8;
    preview->gameObject()->SetActive(false);
    ui->dragPreprocessingImage = preview;
    Image* glass = MakeImage(o, "MagnifyingGlass", Color::White());
    glass->sprite = ItemArt::Mark("glass");
    glass->gameObject()->SetActive(false);
    ui->magnifyingGlass = glass;
    return ui;
}

// The bar's width follows from the slot count. With four slots it is 4 * 130 + 3 * 22 + 200 = 786;
// the last slot starts at 190 + 3 * 152 = 646 and ends at 776, which leaves 10 units at the right
// edge. The first 190 units hold the label.
PropUIManager* BuildPropBar(GameObject* parent) {
    const int n = PropUIManager::MaxSlots();
    const float slot = 130, gap = 22;
    GameObject* bar = shell::Node(parent, "PropBar");
    const float w = n * slot + (n - 1) * gap + 200;
    engine::RectOf(bar)->Place({0.5f, 0}, {0, 248}, {w, 160});
    auto* bg = bar->AddComponent<Image>();
    bg->color = theme::kPanelDeep;
    bg->cornerRadius = theme::kCorner;
    bg->borderWidth = 2;
    bg->borderColor = theme::kEdge;
    GameObject* label = engine::ui::CreateUiObject("Label", bar, false);
    engine::RectOf(label)->Place({0, 0.5f}, {22, 0}, {160, 100}, {0, 0.5f});
    shell::Label(label, "Text", "道具栏", 36, TextAnchor::MiddleLeft, theme::kParchment);
    auto* mgr = bar->AddComponent<PropUIManager>();
    for (int i = 0; i < n; ++i) {
        GameObject* s = engine::ui::CreateUiObject("PropSlot_" + std::to_string(i), bar, false);
        engine::RectOf(s)->Place({0, 0.5f}, {190 + i * (slot + gap), 0}, {slot, slot}, {0, 0.5f});
        auto* frame = s->AddComponent<Image>();
        frame->color = Color::Hex("#241d15");
        frame->cornerRadius = 12;
        frame->borderWidth = 3;
        frame->borderColor = theme::kEdge;
        auto* ui = s->AddComponent<PropSlotUI>();
        // The index equals the slot's position in mgr->propSlotUIs, because both follow this loop;
        // keep them equal if slots are ever added in another order.
        ui->index = i;
        Image* pic = MakeImage(s, "Picture", Color::Clear());
        engine::RectOf(pic->gameObject())->StretchToParent(8);
        pic->preserveAspect = true;
        ui->picture = pic;
        Image* preview = MakeImage(s, "Preview", InventoryDragController::kAccept);
        preview->cornerRadius = 12;
        preview->gameObject()->SetActive(false);
        ui->dragPreprocessingImage = preview;
        // Unlike the preview, the lock is left active, so a slot looks locked until lockMarker is
        // switched off.
        Image* lock = MakeImage(s, "Lock", Color{16, 12, 9, 210});
        lock->cornerRadius = 12;
        Image* mark = MakeImage(lock->gameObject(), "Mark", Color::White());
        mark->sprite = ItemArt::Mark("lock");
        engine::RectOf(mark->gameObject())->Place({0.5f, 0.5f}, {0, 0}, {64, 64});
        ui->lockMarker = lock->gameObject();
        mgr->propSlotUIs.emplace_back(ui);
    }
    return mgr;
}

// Sits at the same anchor and height as the prop bar and is built after it, so it covers the bar
// while selling. It starts hidden and is switched on by SetInventoryHandleState.
BatchSellUI* BuildBatchSell(GameObject* parent, InventoryUIManager* mgr) {
    GameObject* o = shell::Node(parent, "BatchSellUI");
    engine::RectOf(o)->Place({0.5f, 0}, {0, 248}, {1040, 160});
    auto* bg = o->AddComponent<Image>();
    bg->color = theme::kPanelDeep;
    bg->cornerRadius = theme::kCorner;
    bg->borderWidth = 3;
    bg->borderColor = theme::kWarm;
    auto* ui = o->AddComponent<BatchSellUI>();
    GameObject* total = engine::ui::CreateUiObject("TotalText", o, false);
    engine::RectOf(total)->Place({0, 0.5f}, {24, 0}, {300, 120}, {0, 0.5f});
    GameObject* caption = engine::ui::CreateUiObject("Caption", o, false);
    engine::RectOf(caption)->Place({0, 0.5f}, {24, 40}, {300, 40}, {0, 0.5f});
    shell::Label(caption, "Text", "合计金币", 26, TextAnchor::MiddleLeft, theme::kParchmentDim);
    ui->totalPricesText = shell::Label(total, "Text", "0", 48, TextAnchor::LowerLeft, theme::kWarm, 10);
    // Places a button by its left edge. The three x values are 230 apart for 210-wide buttons,
    // which leaves gaps of 20, and the last one ends at 1000 inside the 1040-wide bar.
    auto button = [&](const char* name, const char* text, float x, shell::ButtonKind kind) {
        engine::Button* b = SoundButton(shell::TextButton(o, name, text, {210, 110}, kind));
        engine::RectOf(b->gameObject())->Place({0, 0.5f}, {x, 0}, {210, 110}, {0, 0.5f});
        return b;
    };
    ui->quickSelectBtn = button("QuickSelectBtn", "一键选择", 330, shell::ButtonKind::Secondary);
    ui->cancelBtn = button("CancelBtn", "取消", 560, shell::ButtonKind::Secondary);
    ui->sellBtn = button("SellBtn", "出售", 790, shell::ButtonKind::Primary);
    // The listeners hold a Ref and test it instead of keeping the raw pointer, so a click that
    // comes after the manager is gone does nothing.
    Ref<InventoryUIManager> ref(mgr);
    ui->quickSelectBtn->onClick.AddListener([ref] {
        if (ref) ref->SelectAllItemSell();
    });
    ui->cancelBtn->onClick.AddListener([ref] {
        if (ref) ref->OnBatchCancel();
    });
    ui->sellBtn->onClick.AddListener([u = Ref<BatchSellUI>(ui)] {
        if (u) u->SellBtnEvent();
    });
    o->SetActive(false);
    return ui;
}

// A plain function, since BackpackButton takes a function pointer and a capturing lambda would not
// convert to one. False selects the museum's own grid beside the backpack rather than the backpack
// alone.
void OpenMuseumBackpack() {
    if (auto* mgr = InventoryUIManager::Instance()) mgr->OpenFromMuseum(false);
}

// Looks at direct children and returns the first with that name, so the backpack button joins a
// screen object that already exists. A new node is made when there is none.
GameObject* FindOrMakeChild(GameObject* parent, const std::string& name) {
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->name() == name) return parent->GetChild(i);
    return shell::Node(parent, name);
}

// The anchor is also used as the pivot, so pos is the distance from the canvas corner to the same
// corner of the button. Anchor {1, 0} with pos {-40, 640} puts the button's bottom-right corner 40
// left of and 640 above the canvas's.
engine::Button* BackpackButton(GameObject* parent, void (*open)(), Vec2 anchor, Vec2 pos) {
    engine::Button* b = SoundButton(shell::TextButton(parent, "BackpackBtn", "背包", {240, 130}));
    engine::RectOf(b->gameObject())->Place(anchor, pos, {240, 130}, anchor);
    b->onClick.AddListener(open);
    return b;
}

GameObject* SceneCanvas(engine::Scene& scene) {
    if (GameObject* c = scene.Find("Canvas")) return c;
    return ContentScenes::MakeCanvas(scene, "Canvas");
}

// The museum screen object is found or made before Build runs, so a newly made one lies under the
// inventory.
void ExtendMuseum(engine::Scene& scene) {
    GameObject* canvas = SceneCanvas(scene);
    GameObject* museumUI = FindOrMakeChild(canvas, "MuseumUI");
    BackpackButton(museumUI, &OpenMuseumBackpack, {0, 0}, {40, 60});
    Build(canvas, true);
}

void ExtendRuins(engine::Scene& scene) {
    GameObject* canvas = SceneCanvas(scene);
    GameObject* gameUI = FindOrMakeChild(canvas, "GameUI");
    // Right side, above the attack and return buttons, clear of the joystick's zone.
    BackpackButton(gameUI, &OpenRuinsBackpack, {1, 0}, {-40, 640});
    BuildGamePropUI(gameUI);
    // The guard keeps a second manager from being added when one is already registered.
    if (!ScenePropUseManager::Instance())
        scene.CreateObject("PropUseManager")->AddComponent<ScenePropUseManager>();
    InventoryUIManager* mgr = Build(canvas, false);
    // Build leaves the origin unset, so it is given here at once; the details box receives it
    // through OpenUIInventoryTextBox.
    mgr->inventoryManagerFrom = InventoryManagerFrom::游戏;
}

}  // namespace

// The origin is set before opening, because OpenPlayerInventory itself does not set it. Without a
// manager in the scene the call does nothing.
void OpenRuinsBackpack() {
    if (auto* mgr = InventoryUIManager::Instance()) {
        mgr->inventoryManagerFrom = InventoryManagerFrom::游戏;
        mgr->OpenPlayerInventory();
    }
}

void OpenRuinsContainer(Inventory& container) {
    if (auto* mgr = InventoryUIManager::Instance()) {
        mgr->inventoryManagerFrom = InventoryManagerFrom::游戏;
        mgr->OpenBoxInventory(&container);
    }
}

// Called by SpawnItemView when the pool has no view to reuse. The result carries no item:
// CreateItemUI activates it and fills in the code, record, size and handlers.
GameObject* BuildItemView(GameObject* parent) {
    GameObject* o = engine::ui::CreateUiObject("Item", parent, false);
    auto* view = o->AddComponent<ItemUI>();
    Image* bg = MakeImage(o, "Bg", Color::White(), true);
    engine::RectOf(bg->gameObject())->StretchToParent(3);
    view->bgImage = bg;
    Image* icon = MakeImage(o, "Icon", Color::White(), true);
    view->iconImage = icon;
    GameObject* name = engine::ui::CreateUiObject("Name", o, false);
    // The name strip is stretched between the left and right edges, so its width follows the view:
    // a sizeDelta of -8 makes it 92 wide on a view 100 wide. Its height stays 30.
    engine::RectOf(name)->SetAnchors({0, 0}, {1, 0});
    engine::RectOf(name)->pivot = {0.5f, 0};
    engine::RectOf(name)->anchoredPosition = {0, 6};
    engine::RectOf(name)->sizeDelta = {-8, 30};
    auto* nameText = Outlined(name->AddComponent<engine::Text>());
    nameText->fontSize = 20;
    nameText->bestFit = true;
    nameText->minFontSize = 14;
    nameText->wrap = false;
    nameText->alignment = TextAnchor::LowerCenter;
    nameText->color = theme::kParchment;
    view->nameText = nameText;
    GameObject* qty = engine::ui::CreateUiObject("Quantity", o, false);
    engine::RectOf(qty)->Place({1, 1}, {-6, -2}, {70, 34}, {1, 1});
    auto* qtyText = Outlined(qty->AddComponent<engine::Text>());
    qtyText->fontSize = 28;
    qtyText->alignment = TextAnchor::UpperRight;
    qtyText->color = Color::Hex("#f2d08a");
    view->quantityText = qtyText;
    // Makes a hidden corner mark whose anchor is also its pivot. SellMarker and SellSelect share
    // one place and size, and the tick is created second so that it lies over the empty box.
    auto mark = [&](const char* n, const char* sprite, Vec2 anchor, Vec2 pos, float size) {
        Image* m = MakeImage(o, n, Color::White());
        m->sprite = ItemArt::Mark(sprite);
        engine::RectOf(m->gameObject())->Place(anchor, pos, {size, size}, anchor);
        m->gameObject()->SetActive(false);
        return m->gameObject();
    };
    view->sellMarker = mark("SellMarker", "unchecked", {0, 1}, {6, -6}, 38);
    view->sellSelect = mark("SellSelect", "check", {0, 1}, {6, -6}, 38);
    view->pollutedMark = mark("PollutedMark", "polluted", {0, 0}, {4, 4}, 32);
    view->taskMark = mark("TaskMark", "task", {1, 0}, {-4, 4}, 32);
    o->SetActive(false);
    return o;
}

// Called on each BuildInventory, so it first checks whether the present cells still fit. A panel
// without a cell layer or a grid is left as it is.
void BuildCells(InventoryUI* ui) {
    GameObject* layer = ui->cellsLayer.get();
    Inventory* grid = ui->GetInventory();
    if (!layer || !grid) return;
    const std::size_t want = static_cast<std::size_t>(grid->width * grid->height);
    // The cells are kept when their number matches and the first one points at this grid's first
    // slot. Another container that also has 20 cells fails the pointer test and gets new cells.
    // The want > 0 test comes before GetChild(0), which an empty layer could not answer.
    const bool same =
        layer->childCount() == want && want > 0 &&
        layer->GetChild(0)->GetComponent<InventorySlotUI>()->inventorySlot == grid->GetSlot(0, 0);
    if (same) return;
    while (layer->childCount() > 0) {
        GameObject* c = layer->GetChild(layer->childCount() - 1);
        // Detaching lowers childCount at once, so the loop ends no matter when Destroy actually
        // removes the object.
        c->SetParent(nullptr, false);
        engine::Destroy(c);
    }
    const float cell = InventoryUI::CellCanvasSize();
    for (int x = 0; x < grid->width; ++x) {
        for (int y = 0; y < grid->height; ++y) {
            GameObject* c = engine::ui::CreateUiObject("Cell_" + std::to_string(x) + "_" + std::to_string(y),
                                                       layer, false);
            // Grid positions are in unscaled panel units, so they are multiplied by kPanelScale to
            // match the cell size, which is already in canvas units. The top-left anchor and pivot
            // are the same ones CreateItemUI uses, which keeps items lined up with their cells.
            const Vec2 p = InventoryUI::GetGridCellPosition(x, y) * InventoryUI::kPanelScale;
            engine::RectOf(c)->Place({0, 1}, p, {cell, cell}, {0, 1});
            auto* slot = c->AddComponent<InventorySlotUI>();
            slot->inventorySlot = grid->GetSlot(x, y);
            slot->inventoryUI = ui;
            slot->Position = {x, y};
        }
    }
}

// Expects the canvas to exist and leaves the screen closed. The manager is added before the panels
// and buttons because they are stored in its fields and their listeners refer to it.
InventoryUIManager* Build(GameObject* canvas, bool withBatchSell) {
    GameObject* root = shell::Node(canvas, "InventoryUI");
    Image* shade = root->AddComponent<Image>();
    shade->color = Color{12, 9, 7, 236};
    auto* mgr = root->AddComponent<InventoryUIManager>();
    mgr->mInventory = root;
    mgr->boxInventoryUI = BuildPanel(root, "BoxInventory", {0, -4});
    mgr->playerInventoryUI = BuildPanel(root, "PlayerInventory", InventoryUIManager::kBackpackBeside);
    mgr->propUIManager = BuildPropBar(root);

    engine::Button* close =
        SoundButton(shell::TextButton(root, "CloseBtn", "关闭", {240, 120}, shell::ButtonKind::Secondary));
    engine::RectOf(close->gameObject())->Place({1, 0}, {-40, 30}, {240, 120}, {1, 0});
    close->onClick.AddListener([ref = Ref<InventoryUIManager>(mgr)] {
        if (ref) ref->OnCloseButtonClick();
    });
    mgr->closeButton = close;
    engine::Button* pickup =
        SoundButton(shell::TextButton(root, "OneClickPickupBtn", "一键拾取", {280, 120}));
    engine::RectOf(pickup->gameObject())->Place({0.5f, 0}, {0, 30}, {280, 120}, {0.5f, 0});
    pickup->gameObject()->SetActive(false);
    // The pickup button belongs to the container panel, though it hangs under the root, and it
    // stays hidden until that panel's code shows it. Its listener tests the panel too, since
    // either object may be gone by then.
    mgr->boxInventoryUI->oneClickPickupBtn = pickup;
    pickup->onClick.AddListener([ref = Ref<InventoryUIManager>(mgr)] {
        if (ref && ref->boxInventoryUI) ref->boxInventoryUI->OneClickPickup();
    });
    // Without these two controls SetInventoryHandleState forces the state to None, so the ruins
    // screen cannot enter sell mode.
    if (withBatchSell) {
        engine::Button* batch = SoundButton(shell::TextButton(root, "BatchSellBtn", "批量出售", {280, 120}));
        engine::RectOf(batch->gameObject())->Place({0, 0}, {40, 30}, {280, 120}, {0, 0});
        batch->onClick.AddListener([ref = Ref<InventoryUIManager>(mgr)] {
            if (ref) ref->OnBatchSellButton();
        });
        mgr->batchSellBtn = batch;
        mgr->batchSellUI = BuildBatchSell(root, mgr);
    }
    // Covers the button row at the bottom of the screen while visible, and so starts hidden. The
    // drag controller gets it below as discardArea.
    Image* discard = MakeImage(root, "DiscardArea", theme::kDangerDeep.WithAlpha(235));
    discard->cornerRadius = theme::kCorner;
    discard->borderWidth = 3;
    discard->borderColor = theme::kDanger;
    engine::RectOf(discard->gameObject())->Place({0.5f, 0}, {0, 20}, {1020, 140}, {0.5f, 0});
    shell::Label(discard->gameObject(), "Text", "拖到这里丢弃一件", 40, TextAnchor::MiddleCenter,
                 theme::kParchment);
    discard->gameObject()->AddComponent<DiscardItemUI>();
    discard->gameObject()->SetActive(false);

    mgr->uIInventoryTextBox = UIInventoryTextBox::Create(root);
    // Here the blocker lies under the grids: a tap on another item reaches that item (a second
    // tap of a double tap, or the next item to read), a tap anywhere else closes the panel.
    engine::GameObject* blocker = mgr->uIInventoryTextBox->blocker->gameObject();
    blocker->SetParent(root, false);
    blocker->SetName("TextBoxBlocker");
    blocker->SetAsFirstSibling();
    blocker->SetActive(false);
    // Escape takes the same path as the close button, so the save and the restoring of hidden
    // canvases happen either way.
    root->AddComponent<engine::CloseOnEscape>()->onEscape = [ref = Ref<InventoryUIManager>(mgr)] {
        if (ref) ref->OnCloseButtonClick();
    };
    // The drag parent hangs under the canvas after the root, not inside it. What is dragged there
    // lies above the screen, and hiding the root does not deactivate the controller.
    GameObject* drag = shell::Node(canvas, "DragObjectParent");
    mgr->dragObjectParent = drag;
    auto* controller = drag->AddComponent<InventoryDragController>();
    controller->discardArea = discard->gameObject();
    // Made active so that the singletons register; hidden until a backpack button opens it.
    root->SetActive(false);
    return mgr;
}

// Four slots would give a width of 4 * 120 + 3 * 16 = 528, with the last slot running from 408 to
// 528. The slots start hidden and are handed to GamePropUI in left-to-right order.
GamePropUI* BuildGamePropUI(GameObject* gameUI) {
    GameObject* o = shell::Node(gameUI, "GamePropUI");
    const int n = PropUIManager::MaxSlots();
    const float slot = 120, gap = 16;
    // Bottom, left of the attack button; the shown slots are packed against its right end.
    engine::RectOf(o)->Place({1, 0}, {-310, 40}, {n * slot + (n - 1) * gap, slot}, {1, 0});
    auto* bar = o->AddComponent<GamePropUI>();
    for (int i = 0; i < n; ++i) {
        GameObject* s = engine::ui::CreateUiObject("GamePropSlot_" + std::to_string(i), o, false);
        engine::RectOf(s)->Place({0, 0.5f}, {i * (slot + gap), 0}, {slot, slot}, {0, 0.5f});
        auto* frame = s->AddComponent<Image>();
        frame->color = theme::kPanelDeep.WithAlpha(220);
        frame->cornerRadius = 14;
        frame->borderWidth = 3;
        frame->borderColor = theme::kEdge;
        auto* slotUI = s->AddComponent<GamePropSlot>();
        slotUI->button = s->AddComponent<engine::Button>();
        s->AddComponent<ButtonSound>();
        Image* pic = MakeImage(s, "Picture", Color::White());
        engine::RectOf(pic->gameObject())->StretchToParent(8);
        pic->preserveAspect = true;
        slotUI->picture = pic;
        bar->slots.emplace_back(slotUI);
        s->SetActive(false);
    }
    return bar;
}

void Register() {
    // The prefab is registered only if its path is still free, so a repeated call does not replace
    // it.
    if (!engine::Resources::Exists(ItemPopupUI::kPrefabPath)) ItemPopupUI::RegisterPrefab();
    ContentScenes::Extend(SceneNameText(SceneName::MuseumScene), &ExtendMuseum);
    ContentScenes::Extend(SceneNameText(SceneName::GameScene), &ExtendRuins);
}

}  // namespace InventoryScreen

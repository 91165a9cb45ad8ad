/*
 * Shows the exhibits that fit one case type as a sideways list, one entry for each unit in the
 * backpack and the warehouse, and places the chosen one in a case. MuseumUIManager loads the panel
 * once, then hides and reuses it. A press on an entry becomes a selection, a swipe of the list or,
 * when held long enough, a dragged unit. Button and drop both end in BoothManager::SwapBoothItems,
 * whose inventory event rebuilds the list, so an entry's content must not be relied on after that
 * call.
 */
#include "museum/booth_place_ui.hpp"

#include <algorithm>

#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_build.hpp"
#include "items/model/item.hpp"
#include "museum/booth_manager.hpp"
#include "museum/model/booth_rules.hpp"
#include "museum/model/museum_text.hpp"
#include "museum/museum_art.hpp"
#include "museum/task_ui.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/pool_manager.hpp"
#include "ui/shell_style.hpp"

using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace {

// Canvas units. The list takes 30 to 330 from the bottom of the panel, which leaves 140 above it
// for the title and the close button; a taller entry needs a taller panel.
constexpr float kPanelHeight = 470;
constexpr float kEntryWidth = 220;
constexpr float kEntryHeight = 300;

GameObject* Box(GameObject* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, engine::Color color,
                float radius = 0) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->Place(anchor, pos, size);
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = radius;
    return o;
}

engine::Text* Label(GameObject* parent, std::string name, std::string text, Vec2 anchor, Vec2 pos, Vec2 size,
                    float fontSize, engine::Color color = theme::kParchment,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->Place(anchor, pos, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    return t;
}

// Null without a manager, without a selection, or when the selected id is not in this hall.
// Callers treat the three alike.
BoothInstance* SelectedCase() {
    auto* m = BoothManager::Instance();
    return m ? m->Find(m->CurSelectId()) : nullptr;
}

}  // namespace

// ---- MuseumUIManager ----

BoothPlaceUI* MuseumUIManager::OpenBoothPlaceUI(BoothType boothType) {
    // The prefab is instantiated on the first opening only. Later openings find the hidden panel
    // and refill it.
    if (!boothPlaceUI) {
        auto prefab = engine::Resources::Load<engine::Prefab>(BoothPlaceUI::kPrefabPath);
        if (!prefab || !prefab->instantiate) {
            engine::Log::Error(std::string("未找到UI预制体: ") + BoothPlaceUI::kPrefabPath);
            return nullptr;
        }
        if (GameObject* o = prefab->instantiate(gameObject())) boothPlaceUI = o->GetComponent<BoothPlaceUI>();
    }
    if (!boothPlaceUI) return nullptr;
    // This call also switches the panel on; Build leaves it inactive.
    boothPlaceUI->InitCanSelectItem(boothType);
    boothPlaceUI->ScrollToStart();  // a list opened anew starts at its best pieces
    if (bottomBar) bottomBar->SetActive(false);
    // The task drawer's tab stands where the list is; it comes back when the panel closes.
    if (TaskUI* tasks = TaskUI::Instance(); tasks && tasks->gameObject()->activeSelf()) {
        // The flag is set only when the drawer was really showing, so closing does not bring up a
        // drawer that was hidden before. Opening again while the panel is up finds the drawer
        // inactive and leaves the flag as it is.
        tasks->gameObject()->SetActive(false);
        tasksCovered_ = true;
    }
    return boothPlaceUI.get();
}

void MuseumUIManager::CloseBoothPlaceUI() {
    if (boothPlaceUI) boothPlaceUI->gameObject()->SetActive(false);
    if (bottomBar) bottomBar->SetActive(true);
    if (TaskUI* tasks = TaskUI::Instance(); tasks && tasksCovered_) tasks->gameObject()->SetActive(true);
    tasksCovered_ = false;
}

bool MuseumUIManager::GetBoothPlaceUIActiveSelf() const {
    return boothPlaceUI && boothPlaceUI->gameObject()->activeSelf();
}

// ---- BoothPlaceUI ----

void BoothPlaceUI::RegisterPrefab() {
    // Both paths have to be registered before the first opening: OpenBoothPlaceUI loads the panel
    // by the first, InitCanSelectItem the entries by the second.
    engine::Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
    engine::Resources::RegisterPrefab(kEntryPrefabPath,
                                      [](GameObject* parent) { return BoothItemUI::Build(parent); });
}

GameObject* BoothPlaceUI::Build(GameObject* parent) {
    GameObject* root = engine::ui::CreateUiObject("BoothPlaceUI", parent);
    // Stays inactive while it is put together, and InitCanSelectItem turns it on when there is a
    // list to show.
    root->SetActive(false);
    auto* ui = root->AddComponent<BoothPlaceUI>();

    // The details box sits above the panel; AlignTextBox places it.
    GameObject* box = Box(root, "UIInventoryTextBox", {0.5f, 0}, {0, kPanelHeight + 10 + 150}, {880, 300},
                          theme::kPanelDeep, theme::kCorner);
    box->GetComponent<engine::Image>()->borderWidth = theme::kEdgeWidth;
    box->GetComponent<engine::Image>()->borderColor = theme::kEdge;
    ui->uIInventoryTextBox = box;
    ui->textBoxTitle = Label(box, "Title", "", {0.5f, 1}, {0, -50}, {820, 70}, 46, theme::kWarm);
    ui->textBoxBody = Label(box, "Body", "", {0.5f, 0.5f}, {-90, -30}, {620, 170}, 34, theme::kParchment,
                            engine::TextAnchor::UpperLeft);
    auto* sell = shell::TextButton(box, "SellBtn", "出售", {180, 90}, shell::ButtonKind::Secondary);
    sell->gameObject()->GetComponent<engine::RectTransform>()->Place({1, 0}, {-120, 70}, {180, 90});
    ui->textBoxSellBtn = sell;
    box->SetActive(false);

    // Box positions the centre, so half the height (235) puts the panel's lower edge on the bottom
    // of the screen area.
    GameObject* bg = Box(root, "Bg", {0.5f, 0}, {0, kPanelHeight / 2}, {1080, kPanelHeight}, theme::kPanel);
    bg->GetComponent<engine::Image>()->gradientTop = theme::kPanelLight;
    ui->bgRectTransform = bg->GetComponent<engine::RectTransform>();
    Box(bg, "Edge", {0.5f, 1}, {0, -2}, {1080, 4}, theme::kEdge);
    Label(bg, "Title", "选择展品", {0.5f, 1}, {0, -50}, {600, 70}, 44, theme::kWarm);
    auto* close = shell::TextButton(bg, "CloseBtn", "关闭", {170, 80}, shell::ButtonKind::Secondary);
    close->gameObject()->GetComponent<engine::RectTransform>()->Place({1, 1}, {-110, -52}, {170, 80});
    ui->closeBtn = close;

    GameObject* view = engine::ui::CreateUiObject("ScrollView", bg, false);
    view->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 30 + kEntryHeight / 2},
                                                       {1040, kEntryHeight});
    view->AddComponent<engine::RectMask2D>();
    // An all but transparent image (alpha 1 of 255) gives the view a surface of its own, so a
    // swipe can also start in the gaps between entries.
    auto* hit = view->AddComponent<engine::Image>();
    hit->color = engine::Color{0, 0, 0, 1};
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    GameObject* content = engine::ui::CreateUiObject("Content", view, false);
    auto* crt = content->GetComponent<engine::RectTransform>();
    // Anchored to the left edge with the pivot there, so the content grows to the right only. Its
    // height follows the view and its width comes from the size fitter.
    crt->SetAnchors({0, 0}, {0, 1});
    crt->pivot = {0, 0.5f};
    crt->sizeDelta = {0, 0};
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 16;
    row->padding = {8, 8, 0, 0};
    // Entries keep their own size. Four take 8 + 4·220 + 3·16 + 8 = 944 and fit the view of 1040;
    // a fifth makes it 1180 and the list begins to scroll.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    row->childAlignment = engine::TextAnchor::MiddleLeft;
    auto* fit = content->AddComponent<engine::ContentSizeFitter>();
    fit->horizontalFit = engine::ContentSizeFitter::Fit::PreferredSize;
    scroll->content = crt;
    ui->scrollRect = scroll;
    ui->itemParent = content;
    auto* empty = Label(bg, "EmptyHint", "背包和仓库里没有能放进这种展柜的展品", {0.5f, 0},
                        {0, 30 + kEntryHeight / 2}, {900, 100}, 38, theme::kParchmentDim);
    ui->emptyHint = empty->gameObject();
    // Made last, so it is drawn over the panel, and outside the masked view, so a dragged unit is
    // not cut off at the list's edge.
    GameObject* drag = engine::ui::CreateUiObject("DragLayer", root);
    ui->dragLayer = drag;

    Ref<BoothPlaceUI> ref(ui);
    close->onClick.AddListener([ref] {
        if (ref) ref->Close();
    });
    // sellFrom_ is read at the click, so this one listener serves whichever case the box describes
    // at that moment.
    sell->onClick.AddListener([ref] {
        if (ref && ref->sellFrom_)
            if (auto* m = BoothManager::Instance()) m->AskSell(ref->sellFrom_.get());
    });
    return root;
}

void BoothPlaceUI::OnEnable() {
    // The subscription lasts while the panel is active; a hidden panel does not follow inventory
    // changes and is refilled when opened.
    if (subscribed_) return;
    subscribed_ = true;
    EventHandler::OnInventoryUpdate.Subscribe(this, &BoothPlaceUI::OnInventoryUpdate);
}

void BoothPlaceUI::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    EventHandler::OnInventoryUpdate.Unsubscribe(this, &BoothPlaceUI::OnInventoryUpdate);
}

void BoothPlaceUI::OnInventoryUpdate() { RefreshBoothUI(); }

void BoothPlaceUI::SetSelectIndex(int index) {
    selectIndex_ = index;
    UpdateSelectIndex();
}

// Undoes what InitCanSelectItem did: pooled entries go back to the pool, and those built directly
// are destroyed. The list and the selected entry are dropped together, so neither keeps pointing
// at an entry that may soon show another unit.
void BoothPlaceUI::RecycleAllItems() {
    PoolManager* pool = PoolManager::Instance();
    for (auto& e : entries_) {
        if (!e) continue;
        if (pool && e->GetComponent<PoolIdentity>())
            pool->Recycle(e->gameObject());
        else
            engine::Destroy(e->gameObject());
    }
    entries_.clear();
    selectBoothItemUI.reset();
}

GameObject* BoothItemUI::Build(GameObject* parent) {
    GameObject* o = engine::ui::CreateUiObject("BoothItemUI", parent, false);
    o->GetComponent<engine::RectTransform>()->sizeDelta = {kEntryWidth, kEntryHeight};
    auto* bgImg = o->AddComponent<engine::Image>();
    bgImg->color = theme::kPanelDeep;
    bgImg->cornerRadius = 18;
    auto* e = o->AddComponent<BoothItemUI>();
    // Top to bottom: picture, name, income, and the place button below them (no overlap).
    GameObject* light = Box(o, "Light", {0.5f, 1}, {0, -80}, {160, 140}, engine::Color::Clear(), 70);
    // The pictures ignore the pointer, so a press on them lands on the entry, which handles hold,
    // swipe and click.
    light->GetComponent<engine::Image>()->raycastTarget = false;
    e->lightImage = light->GetComponent<engine::Image>();
    GameObject* icon = Box(o, "Icon", {0.5f, 1}, {0, -80}, {110, 110}, engine::Color::White());
    e->iconImage = icon->GetComponent<engine::Image>();
    e->iconImage->raycastTarget = false;
    e->iconImage->preserveAspect = true;  // a long item keeps its shape
    e->nameText = Label(o, "Name", "", {0.5f, 0}, {0, 136}, {210, 46}, 32);
    e->incomeText = Label(o, "Income", "", {0.5f, 0}, {0, 96}, {210, 40}, 28, theme::kWarm);
    GameObject* polluted = Box(o, "Polluted", {0, 1}, {34, -34}, {40, 40}, engine::Color::White());
    polluted->GetComponent<engine::Image>()->sprite = museum_art::PollutedMark();
    e->pollutionMarker = polluted;
    auto* elsewhere = Label(o, "ShownElsewhere", "展出中", {1, 1}, {-56, -26}, {110, 40}, 26, theme::kDanger);
    e->shownElsewhere = elsewhere->gameObject();
    // The frame covers the whole entry and for that reason must let the pointer through. The
    // button is created after it and so lies on top.
    GameObject* frame =
        Box(o, "Selected", {0.5f, 0.5f}, {0, 0}, {kEntryWidth, kEntryHeight}, engine::Color::Clear(), 18);
    frame->GetComponent<engine::Image>()->borderWidth = 5;
    frame->GetComponent<engine::Image>()->borderColor = theme::kWarm;
    frame->GetComponent<engine::Image>()->raycastTarget = false;
    e->Selected = frame;
    // Only the selected entry shows this button; UpdateSelectIndex switches it.
    auto* place = shell::TextButton(o, "ExhibitBtn", "展出", {150, 64});
    place->gameObject()->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 40}, {150, 56});
    e->ExhibitBtn = place;
    // Bound once: a reused entry answers for whichever unit it shows now.
    Ref<BoothItemUI> eref(e);
    place->onClick.AddListener([eref] {
        auto* m = BoothManager::Instance();
        if (!eref || !m) return;
        // Two different failures: no case is selected yet, or the selected id is not among this
        // hall's cases. Each has its own hint.
        if (m->CurSelectId() < 0) {
            if (auto* h = GlobalHintManager::Instance()) h->ShowHint(booth_text::kSelectFirst, 2.0f);
            return;
        }
        BoothInstance* b = m->Find(m->CurSelectId());
        if (!b) {
            if (auto* h = GlobalHintManager::Instance()) h->ShowHint(booth_text::kNoCase, 2.0f);
            return;
        }
        // Copies: the refill that follows the placement hands this entry to another unit.
        InventoryItemPtr item = eref->inventoryItem;
        Inventory* inv = eref->inventory;
        if (item && inv) m->SwapBoothItems(b, *item, *inv);
    });
    return o;
}

// Has to overwrite everything an earlier use may have left, because a pooled entry arrives with
// the data and press state of its last unit. A null item gives the name "?", an income of 0 and
// code 0.
void BoothItemUI::Show(BoothPlaceUI* owner, const InventoryItemPtr& item, Inventory* from, int at,
                       bool elsewhere) {
    panel = owner;
    scrollRect = owner ? owner->scrollRect : Ref<engine::ScrollRect>();
    inventoryItem = item;
    inventory = from;
    index = at;
    ClearPress();
    // Reset separately, as ClearPress leaves this flag alone.
    canDragItem_ = false;
    const ItemDetails* kind = item ? item->GetItemDetails() : nullptr;
    const engine::Color q = museum_art::QualityColor(kind ? kind->quality : ItemQuality::普通物品);
    if (lightImage) lightImage->color = q.WithAlpha(70);
    if (nameText) nameText->SetText(kind ? kind->itemName : "?");
    if (incomeText) incomeText->SetText("收益 " + museum_text::N0(item ? item->Interest() : 0.0f));
    if (pollutionMarker)
        pollutionMarker->SetActive(item && item->itemProperty && item->itemProperty->isPolluted);
    if (shownElsewhere) shownElsewhere->SetActive(elsewhere);
    SetCode(item ? item->Code() : 0);
}

// Rebuilds the whole list: collects the fitting root items of both stores, sorts them, and makes
// an entry for each unit of a stack. The selected index survives where it still fits, so placing a
// unit does not throw the player back to the first one.
void BoothPlaceUI::InitCanSelectItem(BoothType boothType) {
    curBoothType = boothType;
    gameObject()->SetActive(true);
    RecycleAllItems();
    struct Candidate {
        InventoryItemPtr item;
        Inventory* inventory;
        int quality;
    };
    std::vector<Candidate> candidates;
    // The backpack comes first, and the stable sort keeps that order within a quality. Backpack 2,
    // 3 and warehouse 3 come out as backpack 3, warehouse 3, backpack 2.
    for (Inventory* inv : {GameData::GetPlayerInventory(), GameData::GetMuseumInventory()}) {
        if (!inv) continue;
        for (auto& item : inv->GetRootItemsByBoothType(boothType)) {
            const ItemDetails* kind = item->GetItemDetails();
            candidates.push_back({item, inv, kind ? static_cast<int>(kind->quality) : -1});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.quality > b.quality; });
    BoothInstance* selected = SelectedCase();
    PoolManager* pool = PoolManager::Instance();
    if (!boothPlaceItemForCopy)
        boothPlaceItemForCopy = engine::Resources::Load<engine::Prefab>(kEntryPrefabPath);
    int index = 0;
    for (const auto& c : candidates) {
        // Worked out once per stack, since its units share a code. Without a selected case no
        // entry is marked.
        const bool elsewhere =
            selected && SameItemAlreadyDisplayed(*GameData::museumInfo(), c.item->Code(), selected->id);
        // A stack of 3 followed by a single item gives indexes 0 to 3. The first three entries
        // share one item pointer and differ only in index.
        for (int unit = 0; unit < c.item->StackCount(); ++unit) {
            GameObject* o = nullptr;
            if (pool && boothPlaceItemForCopy)
                o = pool->Spawn(boothPlaceItemForCopy);
            else
                o = BoothItemUI::Build(itemParent.get());
            if (!o) continue;
            // A pooled entry may come back under another parent, while a built one is already in
            // place; setting the parent covers both.
            o->SetParent(itemParent.get(), false);
            o->SetAsLastSibling();  // list order is sibling order
            o->SetName("BoothItemUI_" + std::to_string(index));
            auto* e = o->GetComponent<BoothItemUI>();
            e->Show(this, c.item, c.inventory, index, elsewhere);
            entries_.push_back(e);
            ++index;
        }
    }
    if (emptyHint) emptyHint->SetActive(entries_.empty());
    // With 5 entries and index 4 selected, placing that unit leaves 4 entries, so 4 is out of
    // range and the selection returns to 0. An empty list gives −1, which also hides the details.
    if (entries_.empty())
        selectIndex_ = -1;
    else if (selectIndex_ < 0 || selectIndex_ >= static_cast<int>(entries_.size()))
        selectIndex_ = 0;
    UpdateSelectIndex();
}

// Updates only the marks, against the case selected now. Entries, scroll position and selected
// unit stay as they are, which a rebuild would not guarantee.
void BoothPlaceUI::MarkShownElsewhere() {
    BoothInstance* selected = SelectedCase();
    MuseumInfo* museum = GameData::museumInfo();
    for (auto& e : entries_)
        if (e && e->shownElsewhere)
            e->shownElsewhere->SetActive(selected && museum &&
                                         SameItemAlreadyDisplayed(*museum, e->Code(), selected->id));
}

// Brings frames, buttons and the details box in line with selectIndex_. Entries are compared by
// their own index, so Show must have run on each of them first.
void BoothPlaceUI::UpdateSelectIndex() {
    selectBoothItemUI.reset();
    for (auto& e : entries_) {
        if (!e) continue;
        const bool on = e->index == selectIndex_;
        if (e->Selected) e->Selected->SetActive(on);
        if (e->ExhibitBtn) e->ExhibitBtn->gameObject()->SetActive(on);
        if (on) selectBoothItemUI = e;
    }
    if (selectIndex_ < 0 || !selectBoothItemUI) {
        HideDetails();
        return;
    }
    // No case is passed, so the box describes a unit that is still in store and offers no sale.
    if (selectBoothItemUI->inventoryItem) ShowDetails(*selectBoothItemUI->inventoryItem, nullptr);
}

// Serves both a unit from the list and an exhibit in a case. sellFrom is the case to sell from;
// null hides the sell button and also clears the target kept from an earlier call.
void BoothPlaceUI::ShowDetails(const ItemBase& item, BoothInstance* sellFrom) {
    if (!uIInventoryTextBox) return;
    const ItemDetails* kind = item.GetItemDetails();
    uIInventoryTextBox->SetActive(true);
    sellFrom_ = sellFrom;
    if (textBoxSellBtn) textBoxSellBtn->gameObject()->SetActive(sellFrom != nullptr);
    std::string title = kind ? kind->itemName : "未知物品";
    std::string body = "品质：" + std::string(ItemQualityName(kind ? kind->quality : ItemQuality::普通物品));
    body += "\n每日收益：" + museum_text::N0(item.Interest());
    // Seal value and pollution exist only on items with a property; the others skip these lines.
    if (item.itemProperty) {
        body += "\n封印值：" + museum_text::DefaultFloat(item.itemProperty->SealFinalValue());
        if (item.itemProperty->isPolluted) body += "\n<color=#FF4444>已被污染</color>";
    }
    body += "\n售价：" + museum_text::N0(item.Price());
    if (textBoxTitle) textBoxTitle->SetText(title);
    if (textBoxBody) textBoxBody->SetText(body);
    AlignTextBox();
}

void BoothPlaceUI::HideDetails() {
    // Forgets the case as well, so a later click cannot sell from a case that is no longer
    // described.
    sellFrom_.reset();
    if (uIInventoryTextBox) uIInventoryTextBox->SetActive(false);
}

void BoothPlaceUI::AlignTextBox() {
    if (!uIInventoryTextBox || !bgRectTransform) return;
    auto* rt = uIInventoryTextBox->GetComponent<engine::RectTransform>();
    rt->SetAnchor({0.5f, 0});
    rt->pivot = {0.5f, 0};
    // With its pivot at the lower edge the box sits 10 above the panel: centre 235 + half height
    // 235 + 10 = 480. Taken from the panel's real size, so it follows a change of height.
    rt->anchoredPosition = {0, bgRectTransform->anchoredPosition.y + bgRectTransform->sizeDelta.y / 2 + 10};
}

// For showing a type afresh, from the start of the list. The overload without a type keeps the
// scroll position instead.
void BoothPlaceUI::RefreshBoothUI(BoothType boothType) {
    curBoothType = boothType;
    InitCanSelectItem(boothType);
    ScrollToStart();
}

void BoothPlaceUI::ScrollToStart() {
    if (!scrollRect) return;
    // Stopped first, or what is left of a swipe would carry the list away from the start again.
    scrollRect->StopMovement();
    scrollRect->SetNormalizedPosition({0, 0.5f});
}

// Waits one frame so that the layout can measure the refilled content before the position is set.
// The position is a fraction of the scrollable width: at 0.5, ten entries (2360 wide, 1320 to
// scroll) stand at 660 and nine (2124, 1084 to scroll) at 542.
engine::Routine BoothPlaceUI::RestoreScroll(float position) {
    co_await engine::NextFrame{};
    if (scrollRect) scrollRect->SetNormalizedPosition({position, 0.5f});
}

void BoothPlaceUI::RefreshBoothUI() {
    // Needed because InitCanSelectItem switches the panel on; without the test an inventory change
    // could bring back a closed panel.
    if (!gameObject()->activeInHierarchy()) return;
    // Read before the rebuild, which replaces the content this position refers to.
    const float keep = scrollRect ? scrollRect->normalizedPosition().x : 0;
    InitCanSelectItem(curBoothType);
    StartRoutine(RestoreScroll(keep));
}

// The entries are given back while the panel is still up. Then the panel is hidden, the manager
// drops the selection and redraws the hall, and the task and player displays are told last, when
// the hall is in its final state.
void BoothPlaceUI::Close() {
    RecycleAllItems();
    HideDetails();
    if (auto* ui = MuseumUIManager::Instance())
        ui->CloseBoothPlaceUI();
    else
        gameObject()->SetActive(false);
    if (auto* m = BoothManager::Instance()) m->CloseBoothSelectView();
    if (MuseumInfo* museum = GameData::museumInfo()) EventHandler::CallUpdateTaskEvent(*museum);
    if (PlayerInfo* player = GameData::player()) EventHandler::CallUpdatePlayerInfoEvent(*player);
}

// ---- BoothItemUI ----

void BoothItemUI::SetCode(int code) {
    code_ = code;
    if (iconImage) iconImage->sprite = museum_art::ItemIcon(code);
}

// Starts the hold clock that Update reads. Whether this press selects, scrolls or lifts the unit
// is still open.
void BoothItemUI::OnPointerDown(engine::PointerEventData& e) {
    pressTime_ = engine::Time::time();
    pointer_ = e.position;
    isDraggingItem_ = false;
    canDragItem_ = true;
}

// A press time below 0 means that nothing is held. With a delay of 0.3, a press at 10.0 lifts the
// unit in the first frame at or after 10.3, provided no swipe began before.
void BoothItemUI::Update() {
    if (pressTime_ < 0 || isDraggingItem_ || !canDragItem_) return;
    if (engine::Time::time() - pressTime_ < dragDelayTime) return;
    if (passedToScroll_) return;  // a swipe already took this press
    // Long enough: the unit lifts off as a drag image under the pointer.
    isDraggingItem_ = true;
    if (panel) panel->SetSelectIndex(index);
    // The menu of a selected case is wide and would lie over the cases the unit may be dropped on.
    // DropAt shows it again when the drop finds no case.
    if (auto* m = BoothManager::Instance()) m->HideExhibitMenus();
    GameObject* layer = panel && panel->dragLayer ? panel->dragLayer.get() : gameObject();
    GameObject* img = engine::ui::CreateUiObject("DraggedItem", layer, false);
    auto* rt = img->GetComponent<engine::RectTransform>();
    rt->sizeDelta = {130, 130};
    auto* image = img->AddComponent<engine::Image>();
    image->sprite = museum_art::ItemIcon(code_);
    // The image stays under the pointer, so it must not take the hits meant for what lies below
    // it.
    image->raycastTarget = false;
    image->preserveAspect = true;
    dragImage_ = img;
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>()) {
        // Turns a pointer position counted from the top left in pixels into an offset from the
        // centre in canvas units, with y upwards. On a screen of 2160 × 3840 at scale 2, the
        // pointer at (1600, 800) gives (260, 560). OnDrag does the same sum, so the two must
        // change together.
        const float f = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
        const Vec2 screen = engine::Canvas::ScreenSize();
        rt->SetAnchor({0.5f, 0.5f});
        rt->anchoredPosition = {(pointer_.x - screen.x / 2) / f, (screen.y / 2 - pointer_.y) / f};
    }
}

// The entry lies over the list and receives the drag events in its place, so it passes them on for
// scrolling to work.
void BoothItemUI::OnInitializePotentialDrag(engine::PointerEventData& e) {
    if (scrollRect) scrollRect->OnInitializePotentialDrag(e);
}

void BoothItemUI::OnBeginDrag(engine::PointerEventData& e) {
    if (isDraggingItem_) return;
    // Movement before the hold time makes this press a swipe for good: Update will not lift the
    // unit any more, however long the finger stays down.
    passedToScroll_ = true;
    if (scrollRect) scrollRect->OnBeginDrag(e);
}

void BoothItemUI::OnDrag(engine::PointerEventData& e) {
    pointer_ = e.position;
    if (isDraggingItem_ && dragImage_) {
        auto* rt = dragImage_->GetComponent<engine::RectTransform>();
        if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>()) {
            const float f = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
            const Vec2 screen = engine::Canvas::ScreenSize();
            rt->anchoredPosition = {(e.position.x - screen.x / 2) / f, (screen.y / 2 - e.position.y) / f};
        }
        // While a unit is carried the list must stand still, so the event ends here.
        return;
    }
    if (scrollRect) scrollRect->OnDrag(e);
}

void BoothItemUI::OnEndDrag(engine::PointerEventData& e) {
    if (!isDraggingItem_ && scrollRect) scrollRect->OnEndDrag(e);
}

void BoothItemUI::OnPointerUp(engine::PointerEventData& e) {
    if (dragImage_) {
        // Image and reference go before the drop, because a placement can recycle this entry and
        // OnDisable destroys whatever dragImage_ still holds.
        engine::Destroy(dragImage_.get());
        dragImage_.reset();
        DropAt(e.position);
    }
    ClearPress();
}

void BoothItemUI::OnPointerExit(engine::PointerEventData&) {
    // A lifted unit is expected to leave its entry. Before that, leaving cancels the hold, so a
    // finger that slides off does not lift anything.
    if (isDraggingItem_) return;
    pressTime_ = -1;
    if (!dragImage_) canDragItem_ = false;
}

void BoothItemUI::OnPointerClick(engine::PointerEventData&) {
    if (isDraggingItem_ || passedToScroll_) return;
    // Selects by index rather than by entry, which lets the choice survive a rebuild of the list.
    if (panel) panel->SetSelectIndex(index);
}

void BoothItemUI::OnDisable() {
    // The image normally hangs in the panel's drag layer, not under this entry, so it would stay
    // on the screen if the entry were recycled or hidden during a drag.
    if (dragImage_) engine::Destroy(dragImage_.get());
    dragImage_.reset();
    ClearPress();
}

// Ends the press only: the drag image and canDragItem_ are left to the callers.
void BoothItemUI::ClearPress() {
    pressTime_ = -1;
    isDraggingItem_ = false;
    passedToScroll_ = false;
}

void BoothItemUI::DropAt(Vec2 screen) {
    // Interface hits first, then the world under the pointer; the first case takes the unit.
    BoothInstance* target = nullptr;
    // Only an empty case's "+" stands for its case; the exhibit menu of a selected case is wide
    // and covers its neighbours, so it is hidden during the drag and never taken as a target.
    for (const auto& hit : engine::EventSystem::RaycastAll(screen)) {
        if (!hit.gameObject) continue;
        auto* marker = hit.gameObject->GetComponentInParent<BoothWorldItemUI>();
        if (!marker || !marker->noneHint) continue;
        bool onPlus = false;
        // Walks up from the object hit to see whether it belongs to the "+". A label inside the
        // "+" reaches noneHint and counts; a button of the exhibit menu reaches the top without
        // meeting it and is passed over.
        for (GameObject* o = hit.gameObject; o && !onPlus; o = o->parent())
            onPlus = o == marker->noneHint.get();
        // The assignment is part of the test: a marker without a case leaves target null and the
        // search goes on.
        if (onPlus && (target = marker->boothInstance.get())) break;
    }
    if (!target) {
        if (engine::Camera2D* cam = engine::Camera2D::main()) {
            const Vec2 world = cam->ScreenToWorld(screen);
            auto hits = engine::Physics2D::RaycastAll(world, {0, 0}, engine::PhysicsWorld2D::kInfinity,
                                                      engine::LayerMask::All());
            // Nearest first. Hits at the same distance keep the order in which the physics query
            // returned them.
            std::stable_sort(hits.begin(), hits.end(),
                             [](const auto& a, const auto& b) { return a.distance < b.distance; });
            for (const auto& h : hits) {
                // Looks on the collider's own object only, so colliders of other things in front
                // of a case are skipped and do not block the drop.
                if (auto* b = h.collider->gameObject()->GetComponent<BoothInstance>()) {
                    target = b;
                    break;
                }
            }
        }
    }
    auto* m = BoothManager::Instance();
    if (!target) {
        // −1 stands for no previous case, so nothing is hidden and only the menu put away at the
        // lift returns.
        if (m) m->UpdateCurrentSelectBooth(-1);  // the selection's menu again
        return;
    }
    engine::Log::Info("射线检测到展柜：" + target->gameObject()->name());
    if (m && inventoryItem && inventory) {
        // Copies: the refill that follows the placement destroys this entry.
        InventoryItemPtr item = inventoryItem;
        Inventory* inv = inventory;
        // The target need not be the selected case. On success the manager selects it; on a
        // refusal it gives the hint and restores the menu itself.
        m->SwapBoothItems(target, *item, *inv);
    }
}

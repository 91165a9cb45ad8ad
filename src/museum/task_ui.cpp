/*
 * Builds and drives the hall's daily sacrifice panel: three level cards, the submit, fill and
 * redraw buttons, a completed panel and a fold tab. Register hooks Build into the museum scene,
 * and Build creates the widgets and wires their clicks to the TaskUI handlers. The handlers fetch
 * the museum, player and inventories from GameData when they need them, leave the rules to
 * task_rules and announce changes through EventHandler. Those events come back to an enabled panel
 * and end in UpdateTask, which redraws from MuseumInfo. The day's state therefore lives in
 * MuseumInfo, while the panel keeps its widget references and the fold flag.
 */
#include "museum/task_ui.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/content_scenes.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/game_state.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_store.hpp"
#include "core/save/task_rules.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "items/inventory_ui_manager.hpp"
#include "items/item_art.hpp"
#include "items/model/inventory.hpp"
#include "items/model/item.hpp"
#include "online/ad_manager.hpp"
#include "online/model/privilege_manager.hpp"
#include "ui/art_kit.hpp"
#include "ui/button_sound.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Vec2;

namespace {

// Three cards of 330 with two gaps of 20 take 1030, which fits in these 1040. BuildCard does not
// check this width, so a wider card or gap has to be matched here.
constexpr float kBodyWidth = 1040;
constexpr float kBodyHeight = 560;
// Above the curator's panel (its top edge at 416 of the 1920 reference), so that neither covers
// the other and the folded tab does not sit on the curator's title.
constexpr float kBodyBottom = 430;
constexpr float kCardWidth = 330;
constexpr float kCardHeight = 410;
constexpr float kIconBox = 100;
constexpr const char* kLevelNames[3] = {"一级献祭", "二级献祭", "三级献祭"};
// Colours of the held/asked count on a slot: kMet once enough is held, kShort below that.
const Color kMet{0x9f, 0xd8, 0x8c};
const Color kShort{0xe0, 0x70, 0x5c};

void Hint(const std::string& text) {
    if (auto* h = GlobalHintManager::Instance()) h->ShowHint(text, 2.0f);
}

// Without an open store nothing is written and the caller is not told.
void SaveNow() {
    if (SaveStore* store = GameData::Store()) store->SaveCurrentGame();
}

// Fits a picture into a square box, keeping its proportions.
Vec2 FitInto(const engine::SpritePtr& sprite, float box) {
    // A missing or empty sprite gets the full box, which also avoids dividing by zero below.
    // Otherwise the smaller ratio wins: 200x100 in a box of 100 gives k = min(0.5, 1) = 0.5 and so
    // 100x50. Small pictures are scaled up by the same rule.
    if (!sprite || sprite->rect.w <= 0 || sprite->rect.h <= 0) return {box, box};
    const float k = std::min(box / sprite->rect.w, box / sprite->rect.h);
    return {sprite->rect.w * k, sprite->rect.h * k};
}

// The slot centres lie at -70 and -198, and each slot is 120 tall, so two of them with a gap of 8
// fill the 260 high Items parent. A third would fall outside it.
TaskItemUI* BuildSlot(GameObject* parent, int i) {
    GameObject* o = engine::ui::CreateUiObject("TaskItemUI_" + std::to_string(i), parent, false);
    engine::RectOf(o)->Place({0.5f, 1}, {0, -70.0f - i * 128.0f}, {300, 120});
    auto* slot = o->AddComponent<TaskItemUI>();
    shell::Box(o, "Bg", {0.5f, 0.5f}, {0, 0}, {300, 120}, theme::kPanelDeep, 14);
    auto* icon = shell::Box(o, "Icon", {0, 0.5f}, {62, 0}, {kIconBox, kIconBox}, Color::White());
    icon->preserveAspect = true;
    slot->icon = icon;
    slot->itemName = shell::TextAt(o, "ItemName", "", {0, 0.5f}, {210, 24}, {180, 56}, 30, theme::kParchment,
                                   TextAnchor::MiddleLeft);
    slot->itemName->bestFit = true;
    slot->quantityText = shell::TextAt(o, "QuantityText", "", {0, 0.5f}, {210, -26}, {180, 50}, 34, kMet,
                                       TextAnchor::MiddleLeft);
    return slot;
}

// The level must be 1 to 3, because it indexes kLevelNames as level - 1 and sets the position: x
// is -350, 0 and 350 for levels 1, 2 and 3.
TaskDetailsUI* BuildCard(GameObject* panel, int level) {
    GameObject* o = engine::ui::CreateUiObject("TaskDetailsUI" + std::to_string(level), panel, false);
    const float x = (level - 2) * (kCardWidth + 20);
    engine::RectOf(o)->Place({0.5f, 1}, {x, -kCardHeight / 2}, {kCardWidth, kCardHeight});
    auto* card = o->AddComponent<TaskDetailsUI>();
    card->index = level;
    // The whole card is its select button.
    auto* select =
        shell::TextButton(o, "SelectBtn", "", {kCardWidth, kCardHeight}, shell::ButtonKind::Secondary);
    engine::RectOf(select->gameObject())->StretchToParent();
    if (auto* img = select->gameObject()->GetComponent<engine::Image>()) {
        img->color = theme::kPanel;
        img->gradientTop = theme::kPanelLight;
        img->cornerRadius = 20;
        img->borderWidth = theme::kEdgeWidth;
        img->borderColor = theme::kEdge;
        // Kept so that SetSelected can recolour the border later; its unselected state must match
        // the edge values set here.
        card->frame = img;
    }
    select->gameObject()->AddComponent<ButtonSound>();
    card->selectBtn = select;
    shell::TextAt(o, "Title", kLevelNames[level - 1], {0.5f, 1}, {0, -38}, {300, 56}, 36, theme::kWarm);
    auto* mark = shell::Box(o, "SelectMark", {1, 1}, {-30, -30}, {44, 44}, theme::kWarm, 22);
    shell::TextAt(mark->gameObject(), "Check", "✓", {0.5f, 0.5f}, {0, 0}, {44, 44}, 32, theme::kInk);
    card->selectMark = mark->gameObject();
    // Rewards: San and seal badges side by side.
    auto badge = [&](const char* name, art::Icon icon, float bx, Ref<engine::Text>& text) {
        auto* b = shell::Box(o, name, {0.5f, 1}, {bx, -100}, {140, 56}, theme::kPanelDeep, 28);
        auto* pic = shell::Box(b->gameObject(), "Icon", {0, 0.5f}, {30, 0}, {48, 48}, Color::White());
        pic->sprite = art::IconSprite(icon, art::kIconSmall);
        // Text is a reference to the card's own field, so this assignment is what lets
        // TaskDetailsUI::Show write the number later.
        text = shell::TextAt(b->gameObject(), "Text", "", {0, 0.5f}, {96, 0}, {84, 50}, 32, theme::kParchment,
                             TextAnchor::MiddleLeft);
        // The whole badge is returned, so that hiding it for a zero reward takes the icon and the
        // text along.
        return b->gameObject();
    };
    card->sanBadge = badge("SanBadge", art::Icon::San, -74, card->sanText);
    card->sealBadge = badge("SealBadge", art::Icon::Seal, 74, card->sealText);
    GameObject* items = engine::ui::CreateUiObject("Items", o, false);
    engine::RectOf(items)->Place({0.5f, 1}, {0, -140 - 130}, {kCardWidth, 260});
    card->itemsParent = items;
    // Show fills these slots in the order of the level's conditions and hides the ones left over.
    for (int i = 0; i < 2; ++i) card->items.emplace_back(BuildSlot(items, i));
    return card;
}

// The constant exists for its initializer, which adds the hook at program start. On a Game stage
// reset the hook puts back a predicate that marks no item, replacing the one TaskUI::Register
// installs.
[[maybe_unused]] const bool kReset = engine::AddResetHook(
    engine::ResetStage::Game, [] { InventoryUIManager::TaskNeedsItem() = [](int) { return false; }; });

}  // namespace

// ---- TaskItemUI, TaskDetailsUI -------------------------------------------------------------------

void TaskItemUI::Show(int code, int have, int quantity) {
    // An unknown code gives a null kind; the name then falls back to a text with the bare code, so
    // the slot still tells which item is asked.
    const ItemDetails* kind = FindItemKind(code);
    if (engine::Image* img = icon.get()) {
        img->sprite = ItemArt::Picture(kind, false);
        // The size is worked out on each call, since a slot is reused for pictures of other
        // proportions.
        if (auto* rt = engine::RectOf(img->gameObject())) rt->sizeDelta = FitInto(img->sprite, kIconBox);
    }
    if (engine::Text* t = quantityText.get()) {
        t->SetText(fmt::format("{0}/{1}", have, quantity));
        // Holding exactly the asked amount counts as met: 5/5 takes kMet, 4/5 takes kShort.
        t->color = have >= quantity ? kMet : kShort;
    }
    if (engine::Text* t = itemName.get())
        t->SetText(kind ? kind->itemName : fmt::format("未知物品{0}", code));
}

void TaskDetailsUI::Show(const TaskDetails* task, const std::vector<TaskConditionDetails>& conditions,
                         const Inventory* backpack, const Inventory* warehouse) {
    // A null task counts as zero rewards, which hides both badges below instead of showing "+0".
    const int san = task ? task->sanRewardValue : 0;
    const int seal = task ? task->sealRewardValue : 0;
    if (auto* b = sanBadge.get()) b->SetActive(san > 0);
    if (auto* b = sealBadge.get()) b->SetActive(seal > 0);
    if (auto* t = sanText.get()) t->SetText(fmt::format("+{0}", san));
    if (auto* t = sealText.get()) t->SetText(fmt::format("+{0}", seal));
    // The loop runs over the slots rather than the conditions, so slots used by an earlier task
    // are switched off when the new one asks for fewer items.
    for (size_t i = 0; i < items.size(); ++i) {
        TaskItemUI* slot = items[i].get();
        if (!slot) continue;
        const bool used = i < conditions.size();
        slot->gameObject()->SetActive(used);
        if (!used) continue;
        const auto& c = conditions[i];
        // Both stores count together: 2 in the backpack and 3 in the warehouse meet a condition of
        // 5. An inventory that is not there adds zero.
        const int have = (backpack ? backpack->GetItemCount(c.code) : 0) +
                         (warehouse ? warehouse->GetItemCount(c.code) : 0);
        slot->Show(c.code, have, c.quantity);
    }
}

// Both states are written in full, so calling this for each card with one chosen index also clears
// the former choice.
void TaskDetailsUI::SetSelected(bool selected) {
    if (auto* m = selectMark.get()) m->SetActive(selected);
    if (auto* f = frame.get()) {
        f->borderColor = selected ? theme::kWarm : theme::kEdge;
        f->borderWidth = selected ? 6.0f : theme::kEdgeWidth;
    }
}

// ---- TaskUI ---------------------------------------------------------------------------------------

void TaskUI::OnSingletonAwake() {
    // The advert's redraw reward may come while the panel is hidden: heard for the scene's life.
    EventHandler::RewardRefreshTask.Subscribe(this, &TaskUI::RewardRefreshTask);
}

void TaskUI::OnDestroy() {
    // Another instance than the registered one leaves without touching the subscription.
    if (!IsRegisteredInstance()) return;
    EventHandler::RewardRefreshTask.Unsubscribe(this, &TaskUI::RewardRefreshTask);
}

// These two events are heard only while the panel is enabled. The Refresh at the end makes up for
// changes announced while it was off.
void TaskUI::OnEnable() {
    EventHandler::UpdateTaskEvent.Subscribe(this, &TaskUI::OnUpdateTask);
    EventHandler::TodayTaskUpdateEvent.Subscribe(this, &TaskUI::TodayTaskUpdateEvent);
    Refresh();
}

void TaskUI::OnDisable() {
    EventHandler::UpdateTaskEvent.Unsubscribe(this, &TaskUI::OnUpdateTask);
    EventHandler::TodayTaskUpdateEvent.Unsubscribe(this, &TaskUI::TodayTaskUpdateEvent);
}

void TaskUI::Refresh() {
    if (MuseumInfo* m = GameData::museumInfo()) UpdateTask(*m);
}

// The complete flag picks the completed panel or the task widgets, and folding hides both, leaving
// just the tab. Widget references are checked before use, so a call before Build has filled them
// does no harm.
void TaskUI::UpdateTask(MuseumInfo& museumInfo) {
    const bool complete = museumInfo.todayTaskIsComplete;
    if (auto* p = completePanel.get()) p->SetActive(complete && !folded_);
    if (auto* p = taskPanel.get()) p->SetActive(!complete && !folded_);
    if (auto* p = body.get()) p->SetActive(!complete && !folded_);
    for (auto* b : {submitBtn.get(), fillBtn.get(), refreshBtn.get()})
        if (b) b->gameObject()->SetActive(!complete && !folded_);
    // The tab sits on the panel when it is open and drops to the bottom when folded.
    if (auto* b = foldBtn.get()) {
        // Folded, the tab sits at 470; open with a task pending, at 1050 above the backdrop. With
        // the task done it stays at 470 even when open, just under the completed panel, which
        // spans 520 to 720.
        engine::RectOf(b->gameObject())->anchoredPosition.y =
            folded_ || complete ? kBodyBottom + 40 : kBodyBottom + kBodyHeight + 60;
        if (auto* l = shell::ButtonLabel(b))
            l->SetText(complete ? (folded_ ? "献祭已完成 ▲" : "献祭已完成 ▼")
                                : (folded_ ? "献祭任务 ▲" : "献祭任务 ▼"));
    }
    // The cards keep their old contents here, which does not show because taskPanel is hidden;
    // they are redrawn once a new task is pending.
    if (complete) return;
    const Inventory* backpack = GameData::GetPlayerInventory();
    const Inventory* warehouse = GameData::GetMuseumInventory();
    for (int level = 1; level <= 3; ++level) {
        TaskDetailsUI* card = cards[static_cast<size_t>(level - 1)].get();
        if (!card) continue;
        const auto conditions = task_rules::Conditions(museumInfo, level);
        // A level the day's task has no conditions for loses its card; it comes back on a later
        // redraw that finds some.
        card->gameObject()->SetActive(!conditions.empty());
        if (conditions.empty()) continue;
        card->Show(task_rules::TaskOf(museumInfo, level), conditions, backpack, warehouse);
        card->SetSelected(level == museumInfo.curSelectTaskLevel);
    }
}

void TaskUI::TodayTaskUpdateEvent() { Refresh(); }

// Reached from the advert's reward event and straight from RefreshBtnEvent when no advert is
// needed. The new task has to be in MuseumInfo before the event, since listeners draw from it, and
// before the save, which would otherwise store the old one. A disabled panel misses the event but
// redraws in OnEnable.
void TaskUI::RewardRefreshTask() {
    MuseumInfo* m = GameData::museumInfo();
    if (!m) return;
    m->UpdateTask(GameData::PlayerLevel());
    EventHandler::CallUpdateTaskEvent(*m);
    SaveNow();
}

// Levels outside 1 to 3 are ignored. The choice is stored in MuseumInfo, where UpdateTask reads it
// back, so it survives a redraw; the cards are restyled directly, without a full refresh.
void TaskUI::SelectEvent(int index) {
    MuseumInfo* m = GameData::museumInfo();
    if (!m || index < 1 || index > 3) return;
    m->curSelectTaskLevel = index;
    for (auto& c : cards)
        if (TaskDetailsUI* card = c.get()) card->SetSelected(card->index == index);
}

void TaskUI::SubmitTaskBtnEvent() {
    MuseumInfo* m = GameData::museumInfo();
    Inventory* backpack = GameData::GetPlayerInventory();
    Inventory* warehouse = GameData::GetMuseumInventory();
    if (!m || !backpack || !warehouse) return;
    // The rules decide the outcome and this method just reports it. Short gives a hint, Done sends
    // the events that redraw this panel and the player's figures, and other outcomes pass
    // silently.
    switch (task_rules::Submit(*m, *backpack, *warehouse)) {
        case task_rules::Outcome::Short:
            Hint(task_rules::kShortHint);
            return;
        case task_rules::Outcome::Done:
            EventHandler::CallTodayTaskUpdateEvent();
            if (PlayerInfo* p = GameData::player()) EventHandler::CallUpdatePlayerInfoEvent(*p);
            return;
        default:
            return;
    }
}

// Works in two steps: price what is missing now, then pay and fill once the player confirms in the
// popup. A finished day stops it before anything is priced.
void TaskUI::FillBtnEvent() {
    MuseumInfo* m = GameData::museumInfo();
    Inventory* backpack = GameData::GetPlayerInventory();
    Inventory* warehouse = GameData::GetMuseumInventory();
    if (!m || !backpack || !warehouse || m->todayTaskIsComplete) return;
    task_rules::FillCost cost = task_rules::CalcFillCost(*m, *backpack, *warehouse);
    // Checked before the empty test below, so that a task asking for an item without a table entry
    // is reported and never falls through to a submit or a popup.
    if (cost.unknownCode) {
        engine::Log::WarningF("[献祭任务] 物品 {0} 不在物品表中，不能补齐", *cost.unknownCode);
        Hint(task_rules::kUnknownItemText);
        return;
    }
    // Nothing missing: filling is submitting.
    if (cost.needFillDic.empty() && cost.totalNeedCoin <= 0) {
        SubmitTaskBtnEvent();
        return;
    }
    auto* hints = GlobalHintManager::Instance();
    if (!hints) return;
    // A copy of its own for the callback, which runs after this method has returned and cost is
    // gone.
    std::map<int, int> need = cost.needFillDic;
    hints->ShowFillPopup(
        need, "取消", nullptr, "确认",
        [need](float coin) {
            // Fetched again instead of captured: the popup may stay open for a while, and pointers
            // taken before it opened could be stale by then.
            MuseumInfo* museum = GameData::museumInfo();
            PlayerInfo* player = GameData::player();
            Inventory* bp = GameData::GetPlayerInventory();
            Inventory* wh = GameData::GetMuseumInventory();
            if (!museum || !player || !bp || !wh) return;
            switch (task_rules::DoFill(*museum, *player, *bp, *wh, need, coin)) {
                case task_rules::Outcome::NoCoins:
                    Hint(task_rules::kNoCoinText);
                    return;
                case task_rules::Outcome::UnknownItem:
                    Hint(task_rules::kUnknownItemText);
                    return;
                case task_rules::Outcome::Done:
                    EventHandler::CallTodayTaskUpdateEvent();
                    // Filling spends the player's coins, so the player display has to be told as
                    // well as the task panel.
                    EventHandler::CallUpdatePlayerInfoEvent(*player);
                    return;
                default:
                    return;
            }
        },
        cost.totalNeedCoin);
}

void TaskUI::RefreshBtnEvent() {
    // A tap during a running advert is dropped, so a second redraw cannot be started on top of it.
    if (GameState::IsInAd) return;
    MuseumInfo* m = GameData::museumInfo();
    if (!m) return;
    // The rules weigh the museum's state and the no-adverts privilege. When no advert is needed,
    // the redraw happens at once and without a confirmation.
    if (!task_rules::RefreshNeedsAdvert(*m, PrivilegeManager::Instance().IsNoAds())) {
        RewardRefreshTask();
        return;
    }
    auto* hints = GlobalHintManager::Instance();
    if (!hints) return;
    // Confirming only starts the advert. The redraw itself comes later through the
    // RewardRefreshTask event, which OnSingletonAwake subscribed to; without an advert manager
    // nothing happens.
    hints->ShowBoxPopup(task_rules::kRefreshConfirmText, "提示", "取消", nullptr, "确定", [] {
        if (auto* ads = AdManager::Instance())
            ads->ShowRewardAd(AdRequest::Reward({RewardData::RefreshTask()}));
    });
}

void TaskUI::ToggleFold() {
    folded_ = !folded_;
    Refresh();
}

TaskUI* TaskUI::Build(GameObject* canvas) {
    GameObject* root = engine::ui::CreateUiObject(kName, canvas);
    auto* ui = root->AddComponent<TaskUI>();
    // An ink backdrop behind the cards and buttons so they read over the lit hall.
    auto* body = shell::Box(root, "Body", {0.5f, 0}, {0, kBodyBottom + kBodyHeight / 2},
                            {kBodyWidth + 20, kBodyHeight + 20}, theme::kInk.WithAlpha(200), 26);
    ui->body = body->gameObject();

    // The tab above the panel folds it away to look at the hall.
    auto* fold = shell::TextButton(root, "FoldBtn", "献祭任务 ▲", {300, 70}, shell::ButtonKind::Secondary);
    engine::RectOf(fold->gameObject())->Place({0, 0}, {20 + 150, kBodyBottom + kBodyHeight + 40}, {300, 70});
    ui->foldBtn = fold;

    GameObject* panel = engine::ui::CreateUiObject("TaskPanel", root, false);
    // Measured up from the bottom: the card row is centred at 430 + 560 - 205 - 10 = 775 and spans
    // 570 to 980. The buttons, centred at 495 and 110 tall, end at 550, which leaves 20 between
    // them.
    engine::RectOf(panel)->Place({0.5f, 0}, {0, kBodyBottom + kBodyHeight - kCardHeight / 2 - 10},
                                 {kBodyWidth, kCardHeight});
    ui->taskPanel = panel;
    for (int level = 1; level <= 3; ++level)
        ui->cards[static_cast<size_t>(level - 1)] = BuildCard(panel, level);

    auto button = [&](const char* name, const char* label, float x, shell::ButtonKind kind) {
        auto* b = shell::TextButton(root, name, label, {320, 110}, kind);
        engine::RectOf(b->gameObject())->Place({0.5f, 0}, {x, kBodyBottom + 65}, {320, 110});
        b->gameObject()->AddComponent<ButtonSound>();
        return b;
    };
    ui->submitBtn = button("SubmitBtn", "提交", -350, shell::ButtonKind::Primary);
    ui->fillBtn = button("FillBtn", "金币补齐", 0, shell::ButtonKind::Secondary);
    ui->refreshBtn = button("RefreshBtn", "刷新任务", 350, shell::ButtonKind::Secondary);

    auto* done = shell::Panel(root, "CompletePanel", {720, 200}, {0.5f, 0}, {0, kBodyBottom + 190});
    done->gradientTop = theme::kPanelLight;
    auto* seal = shell::Box(done->gameObject(), "Icon", {0, 0.5f}, {100, 0}, {120, 120}, Color::White());
    seal->sprite = art::IconSprite(art::Icon::Seal, art::kIconLarge);
    shell::TextAt(done->gameObject(), "Text", kCompleteText, {0.5f, 0.5f}, {70, 30}, {480, 70}, 46,
                  theme::kWarm);
    shell::TextAt(done->gameObject(), "SubText", "封印暂时稳固，今晚可以安心休整", {0.5f, 0.5f}, {70, -36},
                  {480, 50}, 30, theme::kParchmentDim);
    ui->completePanel = done->gameObject();
    // Hidden until UpdateTask has read whether the day's task is done.
    done->gameObject()->SetActive(false);

    // The click handlers hold this Ref and test it before use, so a click that arrives after the
    // panel is destroyed does nothing.
    Ref<TaskUI> ref(ui);
    for (auto& c : ui->cards) {
        // Copied into the handler by value, so each card keeps its own level after the loop moves
        // on.
        const int level = c->index;
        c->selectBtn->onClick.AddListener([ref, level] {
            if (ref) ref->SelectEvent(level);
        });
    }
    ui->submitBtn->onClick.AddListener([ref] {
        if (ref) ref->SubmitTaskBtnEvent();
    });
    ui->fillBtn->onClick.AddListener([ref] {
        if (ref) ref->FillBtnEvent();
    });
    ui->refreshBtn->onClick.AddListener([ref] {
        if (ref) ref->RefreshBtnEvent();
    });
    fold->onClick.AddListener([ref] {
        if (ref) ref->ToggleFold();
    });
    return ui;
}

void TaskUI::Register() {
    // The museum is looked up at each question, so the marks follow the current task, and no item
    // is marked while no museum is loaded.
    InventoryUIManager::TaskNeedsItem() = [](int code) {
        MuseumInfo* m = GameData::museumInfo();
        return m && m->IsTaskItem(code);
    };
    ContentScenes::Extend("MuseumScene", [](engine::Scene& scene) {
        GameObject* canvas = scene.Find("Canvas");
        // A scene without a canvas gets one, so the panel always has a parent to build under.
        if (!canvas) canvas = ContentScenes::MakeCanvas(scene, "Canvas");
        Build(canvas);
    });
}

/*
 * Builds the wish screen from a constant table and keeps its cards in step with the advert unlock
 * state. Build lays out a locked slot for every table row and a WishItem card over it; Refresh
 * then decides from AdUnlockSystem which cards are shown, so the cards hold no unlock state of
 * their own. A press on a card's button goes through OnClickWatchAd to AdServices, and progress
 * comes back through OnAdUnlockChanged, which refreshes the cards while the screen is enabled.
 */
#include "museum/wish_ui.hpp"

#include <fmt/format.h>

#include "core/model/event_handler.hpp"
#include "engine/base/log.hpp"
#include "engine/ui/ui_build.hpp"
#include "online/ad_services.hpp"
#include "online/model/ad_unlock_system.hpp"
#include "ui/art_kit.hpp"
#include "ui/button_sound.hpp"
#include "ui/input_lock.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Vec2;

namespace {

// The line is both the row and the index into kLineNames, the step is the column from the left. A
// step of 3 would be centred at x = 600, outside the 1000-wide panel, whose edge is at 500.
struct Wish {
    UnlockFeature feature;
    int line, step;
    const char* title;
    const char* des;
};
// A new row here gets its slot and card from the loops in Build. A fifth line would also need a
// name in kLineNames and a higher bound in the heading loop.
constexpr Wish kWishes[] = {
    {UnlockFeature::BattleSpeed2x, 0, 0, "战斗 2 倍速", "战斗可切换到 2 倍速"},
    {UnlockFeature::BattleSpeed3x, 0, 1, "战斗 3 倍速", "战斗可切换到 3 倍速"},
    {UnlockFeature::BattleSpeed4x, 0, 2, "战斗 4 倍速", "战斗可切换到 4 倍速"},
    {UnlockFeature::MoveSpeed1_5x, 1, 0, "移动 1.5 倍", "在遗迹中行走更快"},
    {UnlockFeature::MoveSpeed2x, 1, 1, "移动 2 倍", "在遗迹中行走快一倍"},
    {UnlockFeature::SearchSpeed_1_5x, 2, 0, "搜索 1.5 倍", "搜索容器更快"},
    {UnlockFeature::SearchSpeed_2x, 2, 1, "搜索 2 倍", "搜索容器快一倍"},
    {UnlockFeature::OneClickPickup, 3, 0, "一键拾取", "容器里的物品一次拿完"},
};
constexpr const char* kLineNames[] = {"战斗加速", "移动加速", "搜索加速", "便捷拾取"};

WishItem* BuildItem(GameObject* root, const Wish& w) {
    const float x = -300.0f + w.step * 300.0f;
    const float y = 480.0f - w.line * 320.0f;
    GameObject* o =
        engine::ui::CreateUiObject(fmt::format("WishItem_{0}", static_cast<int>(w.feature)), root, false);
    engine::RectOf(o)->Place({0.5f, 0.5f}, {x, y - 40}, {280, 250});
    auto* card = o->AddComponent<engine::Image>();
    card->color = theme::kPanelDeep;
    card->gradientTop = theme::kPanel;
    card->cornerRadius = 18;
    card->borderWidth = theme::kEdgeWidth;
    card->borderColor = theme::kEdge;
    card->raycastTarget = false;
    auto* item = o->AddComponent<WishItem>();
    item->unlockFeature = w.feature;
    shell::TextAt(o, "Title", w.title, {0.5f, 1}, {0, -40}, {260, 56}, 34, theme::kWarm);
    shell::TextAt(o, "Des", w.des, {0.5f, 1}, {0, -92}, {250, 44}, 24, theme::kParchmentDim)->bestFit = true;
    // Starts empty because the count comes from the unlock task; Refresh fills it in.
    item->progressText =
        shell::TextAt(o, "ProgressText", "", {0.5f, 0.5f}, {0, -10}, {200, 50}, 36, theme::kParchment);
    auto* have = shell::Box(o, "HavaUnlockHint", {0.5f, 0}, {0, 48}, {200, 64}, Color{0x4d, 0x6b, 0x3a}, 32);
    shell::TextAt(have->gameObject(), "Text", "已解锁", {0.5f, 0.5f}, {0, 0}, {200, 60}, 32,
                  theme::kParchment);
    item->HavaUnlockHint = have->gameObject();
    auto* now = shell::Box(o, "UnlockHint", {1, 1}, {-44, 0}, {64, 30}, theme::kDanger, 15);
    shell::TextAt(now->gameObject(), "Text", "当前", {0.5f, 0.5f}, {0, 0}, {60, 30}, 20, theme::kParchment);
    item->UnlockHint = now->gameObject();
    // The leading spaces in the label leave room for the icon placed at the button's left edge.
    auto* watch = shell::TextButton(o, "LookAdBtn", "   观看广告", {230, 76});
    // Same place as the unlocked badge above; Refresh never shows both.
    engine::RectOf(watch->gameObject())->Place({0.5f, 0}, {0, 48}, {230, 76});
    if (auto* l = shell::ButtonLabel(watch)) l->fontSize = 30;
    auto* icon = shell::Box(watch->gameObject(), "Icon", {0, 0.5f}, {36, 0}, {48, 48}, Color::White());
    icon->sprite = art::IconSprite(art::Icon::Advert, art::kIconSmall);
    watch->gameObject()->AddComponent<ButtonSound>();
    item->LookAdBtn = watch;
    return item;
}

}  // namespace

// The flag keeps a second run from adding a second listener, which would ask for two adverts per
// press. The listener holds a Ref, so a press after the item is gone does nothing.
void WishItem::Start() {
    if (wired_) return;
    wired_ = true;
    if (auto* b = LookAdBtn.get()) {
        Ref<WishItem> self(this);
        b->onClick.AddListener([self] {
            if (self) self->OnClickWatchAd();
        });
    }
}

void WishItem::Refresh() {
    const AdUnlockSystem& unlocks = AdUnlockSystem::Instance();
    const AdUnlockTask* task = unlocks.GetTask(unlockFeature);
    const bool unlocked = unlocks.IsFeatureUnlocked(unlockFeature);
    // Excluding unlocked steps makes the two states exclusive, so the badge and the watch button
    // take turns.
    const bool current = !unlocked && unlocks.IsCurrentTask(unlockFeature);
    const int need = task ? task->needWatchCount : 0;
    const int watched = task ? task->watchedCount : 0;
    // Hiding the card uncovers the slot with the lock behind it. WishUI calls Refresh directly, so
    // a hidden card can still come back later.
    gameObject()->SetActive(unlocked || current);
    if (!unlocked && !current) return;
    if (auto* o = HavaUnlockHint.get()) o->SetActive(unlocked);
    if (auto* o = UnlockHint.get()) o->SetActive(current);
    if (auto* b = LookAdBtn.get()) b->gameObject()->SetActive(current);
    if (auto* t = progressText.get()) {
        t->gameObject()->SetActive(true);
        // With 1 of 3 adverts watched this reads "1/3"; an unlocked step reads "3/3" whatever its
        // watched count is. Without a task both numbers are 0.
        t->SetText(fmt::format("{0}/{1}", unlocked ? need : watched, need));
    }
}

void WishItem::OnClickWatchAd() {
    // Asks again at the press, since the step may have moved on after the last Refresh. It returns
    // silently, before the hints of WatchForFeature.
    if (!AdUnlockSystem::Instance().IsCurrentTask(unlockFeature)) return;
    AdServices::WatchForFeature(unlockFeature);
}

void WishUI::Start() {
    if (wired_) return;
    wired_ = true;
    if (auto* b = backBtn.get()) {
        Ref<WishUI> self(this);
        b->onClick.AddListener([self] {
            // Closing only deactivates the screen, which keeps its cards for the next opening.
            if (self) self->gameObject()->SetActive(false);
        });
    }
}

void WishUI::OnEnable() {
    InputLock::Hold(this, true);
    EventHandler::OnAdUnlockChanged.Subscribe(this, &WishUI::RefreshAll);
    // Changes made while the screen was hidden were not heard, so the cards are brought up to date
    // on each opening.
    RefreshAll();
}

// Mirrors OnEnable: the input hold and the subscription are both tied to this pointer, so each
// must be released with the same one.
void WishUI::OnDisable() {
    InputLock::Hold(this, false);
    EventHandler::OnAdUnlockChanged.Unsubscribe(this, &WishUI::RefreshAll);
}

void WishUI::RefreshAll() {
    engine::Log::Info("WishUI RefreshAll");
    for (auto& item : wishItems)
        if (WishItem* w = item.get()) w->Refresh();
}

GameObject* WishUI::Build(GameObject* parent) {
    GameObject* root = shell::Node(parent, "WishUI");
    // Kept inactive while it is built, so that OnEnable finds wishItems already filled when the
    // root is activated at the end.
    root->SetActive(false);
    shell::Blocker(root, "Background");
    auto* panel = shell::Panel(root, "Panel", {1000, 1560});
    panel->gradientTop = theme::kPanelLight;
    panel->raycastTarget = false;
    shell::TextAt(root, "Title", "许愿池", {0.5f, 0.5f}, {0, 715}, {600, 90}, theme::kTitleSize + 6,
                  theme::kWarm)
        ->font = engine::FontFace::Serif;
    shell::TextAt(root, "SubTitle", "观看广告向神灵许愿，解锁永久的便利", {0.5f, 0.5f}, {0, 655}, {860, 50},
                  30, theme::kParchmentDim);
    auto* ui = root->AddComponent<WishUI>();
    for (int line = 0; line < 4; ++line)
        shell::TextAt(root, fmt::format("Line_{0}", line), kLineNames[line], {0.5f, 0.5f},
                      {-330, 480.0f - line * 320.0f + 110}, {260, 40}, 28, theme::kParchmentDim,
                      TextAnchor::MiddleLeft);
    // Every step's place on its line; a step not reached yet shows only its locked place.
    for (const Wish& w : kWishes) {
        auto* slot = shell::Box(root, fmt::format("Slot_{0}", static_cast<int>(w.feature)), {0.5f, 0.5f},
                                {-300.0f + w.step * 300.0f, 480.0f - w.line * 320.0f - 40}, {280, 250},
                                theme::kInk.WithAlpha(120), 18);
        slot->borderWidth = 2;
        slot->borderColor = theme::kEdge.WithAlpha(110);
        auto* lock = shell::Box(slot->gameObject(), "Lock", {0.5f, 0.5f}, {0, 10}, {72, 72},
                                Color{255, 255, 255, 110});
        lock->sprite = art::IconSprite(art::Icon::Lock, art::kIconMedium);
    }
    // Built after all the slots, so that the cards lie over them as later siblings.
    for (const Wish& w : kWishes) ui->wishItems.emplace_back(BuildItem(root, w));
    auto* back = shell::TextButton(root, "BackBtn", "返回", {320, 110}, shell::ButtonKind::Secondary);
    engine::RectOf(back->gameObject())->Place({0.5f, 0.5f}, {0, -715}, {320, 110});
    back->gameObject()->AddComponent<ButtonSound>();
    ui->backBtn = back;
    root->SetActive(true);
    return root;
}

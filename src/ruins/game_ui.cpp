/*
 * Runs the ruins HUD: it builds and ticks progress strips, eases bar fills, hangs labels over
 * world points and answers run events with the exit button, the arrival display and fights. GameUI
 * listens to events while enabled, wires its buttons once in Start, and on arrival fills the
 * banner and strips from the current run. Bar values pass from a character or monster bar through
 * HpBarUI or SanBarUI to BaseBarUI, whose Update moves the shown value over several frames. Work
 * owned by other screens goes through static hooks, which are emptied at the Game reset stage.
 * Strips need Init before UpdateProgress, because ticks only land on boxes that exist.
 */
#include "ruins/game_ui.hpp"

#include <algorithm>
#include <cmath>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/reset.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/ui_build.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/mini_map.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/player.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"
#include "ui/ui_fade_controller.hpp"

using engine::GameObject;

// ---- TaskProgress ---------------------------------------------------------------------------

void TaskProgress::Init(int total) {
    // Without a set parent the boxes hang under this object. Count and UpdateProgress choose the
    // container the same way, so all three look at the same children.
    GameObject* p = parent ? parent.get() : gameObject();
    GameObject* tmpl = itemTemplate.get();
    if (!p || !tmpl) return;
    // A second arrival replaces the strip instead of adding to it.
    for (std::size_t i = p->childCount(); i-- > 0;) {
        GameObject* c = p->GetChild(i);
        if (c != tmpl) {
            // Detaching takes the box out of the child list at once, so counts are right even if
            // Destroy takes effect later. The loop runs backwards because each detach would shift
            // the boxes after it.
            c->SetParent(nullptr, false);
            engine::Destroy(c);
        }
    }
    // The template is hidden rather than removed, so it can still sit among the children. Count
    // and UpdateProgress therefore skip it by identity.
    tmpl->SetActive(false);
    for (int i = 0; i < total; ++i) {
        GameObject* copy = GameObject::Create("Item", p);
        auto* rt = copy->AddComponent<engine::RectTransform>();
        rt->sizeDelta = engine::RectOf(tmpl)->sizeDelta;
        auto* box = copy->AddComponent<engine::Image>();
        if (auto* src = tmpl->GetComponent<engine::Image>()) {
            box->color = src->color;
            box->cornerRadius = src->cornerRadius;
            box->borderWidth = src->borderWidth;
            box->borderColor = src->borderColor;
            box->raycastTarget = false;
        }
        // UpdateProgress finds the mark by this exact name. It starts hidden, so a fresh strip
        // reads as no progress until UpdateProgress runs.
        GameObject* mark = engine::ui::CreateUiObject("CheckMark", copy);
        engine::RectOf(mark)->StretchToParent(8);
        auto* mi = mark->AddComponent<engine::Image>();
        mi->color = theme::kWarm;
        mi->cornerRadius = 6;
        mi->raycastTarget = false;
        mark->SetActive(false);
    }
}

// With the template among the children, Init(5) leaves six children and this returns 5.
int TaskProgress::Count() const {
    const GameObject* p = parent ? parent.get() : gameObject();
    int n = 0;
    for (std::size_t i = 0; p && i < p->childCount(); ++i)
        if (p->GetChild(i) != itemTemplate.get() && p->GetChild(i)->parent() == p) ++n;
    return n;
}

void TaskProgress::UpdateProgress(int count) {
    GameObject* p = parent ? parent.get() : gameObject();
    if (!p) return;
    // Counts boxes only, while c counts all children, so the template's place in the list does not
    // shift the ticks. A count of 2 on five boxes ticks boxes 0 and 1; a count above the total
    // ticks them all, and a lower count later unticks the rest.
    int i = 0;
    for (std::size_t c = 0; c < p->childCount(); ++c) {
        GameObject* item = p->GetChild(c);
        if (item == itemTemplate.get()) continue;
        if (GameObject* mark = item->FindChild("CheckMark")) mark->SetActive(i < count);
        ++i;
    }
}

// ---- bars -----------------------------------------------------------------------------------

std::string BaseBarUI::Format(float displayed, float max) {
    // Rounding up keeps a small remainder from reading as zero: 0.2 of 100 gives "1/100". The cast
    // to a whole number drops the decimals that to_string would print for a float.
    return std::to_string(static_cast<long long>(std::ceil(displayed))) + "/" +
           std::to_string(static_cast<long long>(std::ceil(max)));
}

void BaseBarUI::Show() {
    // A maximum of zero gives an empty bar instead of a division by zero. Only the fill is
    // clamped: 120 of 100 draws a full bar, but the text still says "120/100".
    if (auto* f = fill.get()) f->fillAmount = max_ > 0 ? std::clamp(displayed_ / max_, 0.0f, 1.0f) : 0.0f;
    if (auto* t = valueText.get()) t->SetText(Format(displayed_, max_));
}

// Jumps straight to the value and cancels any ease under way, so a newly set up bar does not slide
// in from an old figure.
void BaseBarUI::Init(float cur, float max) {
    displayed_ = target_ = cur;
    max_ = max;
    easing_ = false;
    initialised_ = true;
    Show();
}

// Changes the scale but not the value: a shown 50 goes from half of 100 to a quarter of 200 at
// once. An ease in progress carries on against the new maximum.
void BaseBarUI::SetMax(float max) {
    max_ = max;
    Show();
}

void BaseBarUI::UpdateValue(float cur) {
    // Before Init there is no shown value to ease from, so the first one is taken at once, with
    // whatever maximum SetMax has stored or else zero.
    if (!initialised_) {
        Init(cur, max_);
        return;
    }
    // The new ease starts from what is on screen, not from the old target, so a second hit does
    // not make the bar jump. If a drop from 100 to 60 has reached 80 when 40 arrives, the bar goes
    // from 80 to 40 over a full duration.
    start_ = displayed_;
    target_ = cur;
    timer_ = 0;
    easing_ = true;
}

void BaseBarUI::Update() {
    if (!easing_) return;
    timer_ += engine::Time::deltaTime();
    // A duration of zero or less ends the ease in this frame. The clamp keeps a long frame from
    // overshooting: with 0.5 seconds, a drop from 100 to 60 shows 90 after 0.125 seconds and stops
    // at 60.
    const float t = duration > 0 ? std::clamp(timer_ / duration, 0.0f, 1.0f) : 1.0f;
    displayed_ = start_ + (target_ - start_) * t;
    Show();
    if (t >= 1) easing_ = false;
}

engine::Color HpBarUI::BackgroundOf(HpBarType type) {
    switch (type) {
        case HpBarType::PassiveMonster:
            return engine::Color{74, 60, 30};
        case HpBarType::ActiveMonster:
            return engine::Color{80, 26, 28};
        case HpBarType::Player:
        default:
            return theme::kInk;
    }
}

void HpBarUI::Setup(HpBarType type, float cur, float max) {
    // The background colour and the bar are separate optional references, so a bar built without
    // one still gets the other.
    if (auto* bg = background.get()) bg->color = BackgroundOf(type);
    if (auto* b = bar.get()) b->Init(cur, max);
}

void HpBarUI::UpdateHp(float cur) {
    if (auto* b = bar.get()) b->UpdateValue(cur);
}

void SanBarUI::Setup(float cur, float max) {
    // Setup also makes the San bar visible. CharacterBarUI::UpdateSan passes values on only while
    // this object is active, so a hidden bar ignores them until the next Setup.
    gameObject()->SetActive(true);
    if (auto* b = bar.get()) b->Init(cur, max);
}

void SanBarUI::UpdateSan(float cur) {
    if (auto* b = bar.get()) b->UpdateValue(cur);
}

void BarUI::UpdateHp(float value) {
    if (auto* h = hpBar.get()) h->UpdateHp(value);
}

void BarUI::UpdateMaxHp(float max) {
    // Reaches through to the inner bar, since HpBarUI has no call for the maximum alone. The
    // colour and the shown value stay as they are.
    if (auto* h = hpBar.get())
        if (auto* b = h->bar.get()) b->SetMax(max);
}

void CharacterBarUI::Setup(float hp, float maxHp, float san, float maxSan, const std::string& name) {
    if (auto* h = hpBar.get()) h->Setup(HpBarType::Player, hp, maxHp);
    if (auto* s = sanBar.get()) s->Setup(san, maxSan);
    if (auto* n = nameText.get()) n->SetText(name);
}

void CharacterBarUI::UpdateSan(float value) {
    if (auto* s = sanBar.get(); s && s->gameObject()->activeSelf()) s->UpdateSan(value);
}

void MonsterBarUI::Setup(float hp, float maxHp, HpBarType type, const std::string& name) {
    if (auto* h = hpBar.get()) h->Setup(type, hp, maxHp);
    if (auto* n = nameText.get()) {
        n->SetText(name);
        // Only the passive type gets yellow; any other type, Player included, gets red.
        n->color = type == HpBarType::PassiveMonster ? kYellow : kRed;
    }
}

BaseBarUI* BaseBarUI::Create(GameObject* parent, const std::string& name, const std::string& textName,
                             engine::Vec2 pos, engine::Vec2 size, engine::Color fillColor,
                             engine::Image** backOut) {
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(o)->Place({0.5f, 0.5f}, pos, size);
    auto* back = o->AddComponent<engine::Image>();
    back->color = theme::kInk;
    // Corners and font follow the bar's height. A 26 high bar gets a back radius of 10.4, a
    // smaller fill radius of 7.8 to suit its inset, and a font size of 20.8.
    back->cornerRadius = size.y * 0.4f;
    back->borderWidth = 2;
    back->borderColor = theme::kEdge;
    back->raycastTarget = false;
    GameObject* f = engine::ui::CreateUiObject("Fill", o);
    engine::RectOf(f)->StretchToParent(3);
    auto* fi = f->AddComponent<engine::Image>();
    fi->color = fillColor;
    // BaseBarUI::Show changes only fillAmount, which needs the Filled type to cut the image to a
    // part of its width.
    fi->type = engine::Image::Type::Filled;
    fi->cornerRadius = size.y * 0.3f;
    fi->raycastTarget = false;
    // The text is a sibling of the bar, not its child. Code that hides or moves the bar object has
    // to treat the text separately.
    GameObject* t = engine::ui::CreateUiObject(textName, parent, false);
    engine::RectOf(t)->Place({0.5f, 0.5f}, pos, {size.x, size.y + 8});
    auto* text = t->AddComponent<engine::Text>();
    text->fontSize = size.y * 0.8f;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = theme::kParchment;
    text->outlineWidth = 2;
    text->outlineColor = engine::Color{0, 0, 0, 200};
    text->wrap = false;
    auto* bar = o->AddComponent<BaseBarUI>();
    bar->fill = fi;
    bar->valueText = text;
    // Hands out the back image so that HpBarUI can recolour it by type.
    if (backOut) *backOut = back;
    return bar;
}

// The result has no name, values or world anchor yet. The caller supplies them with Setup and
// GameWorldCanvasManager::Attach.
MonsterBarUI* MonsterBarUI::Create(GameObject* parent) {
    GameObject* root = engine::ui::CreateUiObject("MonsterBar", parent, false);
    // Kept inactive while the parts and their references are put together, and switched on at the
    // end once the bar is complete.
    root->SetActive(false);
    engine::RectOf(root)->sizeDelta = {220, 80};
    auto* name = engine::ui::CreateUiObject("NameText", root, false);
    engine::RectOf(name)->Place({0.5f, 0.5f}, {0, 26}, {260, 40});
    auto* nt = name->AddComponent<engine::Text>();
    nt->fontSize = 30;
    nt->alignment = engine::TextAnchor::MiddleCenter;
    nt->outlineWidth = 2;
    nt->wrap = false;
    engine::Image* back = nullptr;
    BaseBarUI* hp = BaseBarUI::Create(root, "HpBar", "HpText", {0, -8}, {200, 26}, theme::kDanger, &back);
    auto* hpUi = hp->gameObject()->AddComponent<HpBarUI>();
    hpUi->bar = hp;
    hpUi->background = back;
    auto* ui = root->AddComponent<MonsterBarUI>();
    ui->nameText = nt;
    ui->hpBar = hpUi;
    root->SetActive(true);
    return ui;
}

// ---- world labels ---------------------------------------------------------------------------

engine::WorldAnchor* GameWorldCanvasManager::Attach(GameObject* label, GameObject* target,
                                                    engine::Vec2 offset) {
    if (!label) return nullptr;
    if (label->parent() != gameObject()) label->SetParent(gameObject(), false);
    // An existing anchor is reused, so attaching a label again moves it instead of adding a second
    // anchor that would compete for its position.
    auto* a = label->GetComponent<engine::WorldAnchor>();
    if (!a) a = label->AddComponent<engine::WorldAnchor>();
    // Without a target the offset is read as a fixed world point.
    if (target)
        a->Follow(target, offset);
    else
        a->SetWorldPoint(offset);
    return a;
}

engine::WorldAnchor* GameWorldCanvasManager::AttachAt(GameObject* label, engine::Vec2 worldPoint) {
    // Attach finds or makes the anchor with the world origin as a placeholder, which the next line
    // replaces. A null label gives a null anchor, hence the check.
    engine::WorldAnchor* a = Attach(label, nullptr, {0, 0});
    if (a) a->SetWorldPoint(worldPoint);
    return a;
}

namespace {
// Lifts its label and fades it by frame time, then destroys the whole object. At 0.8 world units a
// second for 0.9 seconds it climbs about 0.72 units at any frame rate.
class FloatingNumber : public engine::Component {
  public:
    float life = 0.9f, t = 0;
    engine::Ref<engine::WorldAnchor> anchor;
    engine::Ref<engine::Text> text;

  protected:
    void Update() override {
        t += engine::Time::deltaTime();
        // The rise is added to the anchor's world point, not the screen position, so the number
        // stays tied to its place in the world. If there is no point, it only fades.
        if (auto* a = anchor.get())
            if (auto p = a->WorldPoint())
                a->SetWorldPoint(*p + engine::Vec2{0, engine::Time::deltaTime() * 0.8f});
        // Alpha falls in a straight line: halfway through its life it is 127. The clamp matters on
        // the last frame, when t can pass life and a negative value must not be cast to an
        // unsigned byte.
        if (auto* x = text.get())
            x->color = x->color.MulAlpha(1.0f).WithAlpha(
                static_cast<std::uint8_t>(255 * std::clamp(1 - t / life, 0.0f, 1.0f)));
        if (t >= life) engine::Destroy(gameObject());
    }
};
}  // namespace

void GameWorldCanvasManager::ShowDamage(engine::Vec2 world, int value) {
    // A true result means the hook has shown the number itself. With no hook, or on false, the
    // plain label below is made.
    if (damagePopup && damagePopup(world, value)) return;
    GameObject* o = engine::ui::CreateUiObject("Damage", gameObject(), false);
    engine::RectOf(o)->sizeDelta = {200, 70};
    auto* t = o->AddComponent<engine::Text>();
    // The minus sign is added here, so damage is passed as a positive number: 12 shows "-12".
    t->text = "-" + std::to_string(value);
    t->fontSize = 52;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = engine::Color{235, 70, 79};
    t->outlineWidth = 3;
    t->wrap = false;
    engine::WorldAnchor* a = AttachAt(o, world);
    auto* f = o->AddComponent<FloatingNumber>();
    f->anchor = a;
    f->text = t;
}

// ---- GameUI ---------------------------------------------------------------------------------

void GameUI::OnEnable() {
    // Each pair here needs its match in OnDisable, or events would go on reaching a HUD that is
    // switched off.
    EventHandler::NearMapExitEvent.Subscribe(this, &GameUI::ShowBack);
    EventHandler::FarFromMapExitEvent.Subscribe(this, &GameUI::HideBack);
    EventHandler::AfterSceneLoadEvent.Subscribe(this, &GameUI::OnArrival);
    EventHandler::TriggerStartCombatEvent.Subscribe(this, &GameUI::StartCombat);
    EventHandler::OnPrivilegeChanged.Subscribe(this, &GameUI::RefreshNoAdNotice);
}

void GameUI::OnDisable() {
    EventHandler::NearMapExitEvent.Unsubscribe(this, &GameUI::ShowBack);
    EventHandler::FarFromMapExitEvent.Unsubscribe(this, &GameUI::HideBack);
    EventHandler::AfterSceneLoadEvent.Unsubscribe(this, &GameUI::OnArrival);
    EventHandler::TriggerStartCombatEvent.Unsubscribe(this, &GameUI::StartCombat);
    EventHandler::OnPrivilegeChanged.Unsubscribe(this, &GameUI::RefreshNoAdNotice);
}

void GameUI::Start() {
    // A second pass would add every listener again, and one click would then act twice.
    if (wired_) return;
    wired_ = true;
    if (auto* b = testFillBtn.get()) {
        b->gameObject()->SetActive(Settings::debug);
        // The manager is looked up at click time, so it may be created or replaced after the
        // button is wired.
        b->onClick.AddListener([] {
            if (auto* hints = GlobalHintManager::Instance()) hints->TestFillItem();
        });
    }
    if (auto* b = backMuseumBtn.get()) {
        b->gameObject()->SetActive(false);
        b->onClick.AddListener([this] {
            // Switched off before the event is raised, so a quick second click cannot ask for the
            // return twice.
            if (auto* btn = backMuseumBtn.get()) btn->interactable = false;
            EventHandler::CallBackMuseumEvent();
        });
    }
    // The inventory screens bring their own backpack button; until then the HUD has one.
    if (!backpackBtn && !gameObject()->FindChild("BackpackBtn")) {
        backpackBtn =
            shell::TextButton(gameObject(), "BackpackBtn", "背包", {150, 96}, shell::ButtonKind::Secondary);
        engine::RectOf(backpackBtn->gameObject())->Place({1, 1}, {-435, -350}, {150, 96});
        if (testFillBtn) engine::RectOf(testFillBtn->gameObject())->anchoredPosition = {-620, -350};
        // Under the full-screen map, which covers the whole HUD.
        if (auto* full = fullScreenMap.get())
            backpackBtn->gameObject()->SetSiblingIndex(full->gameObject()->GetSiblingIndex());
        backpackBtn->onClick.AddListener([] {
            if (auto* m = GameUIManager::Instance()) m->OpenPlayerInventory();
        });
    }
    if (auto* b = mapBtn.get())
        b->onClick.AddListener([this] {
            // Holds the explorer still under the map. FullScreenMiniMap::Hide gives the input
            // back.
            if (Player* p = Player::Instance()) p->PlayerInputIsDisabled = true;
            if (auto* m = fullScreenMap.get()) m->Show();
        });
    if (auto* b = settingBtn.get())
        b->onClick.AddListener([] {
            if (auto* hints = GlobalHintManager::Instance()) hints->OpenSettingUI();
        });
    RefreshNoAdNotice();
}

void GameUI::RefreshNoAdNotice() {
    // An installed hook decides everything about the notice; without one it is hidden.
    if (refreshNoAdNotice) {
        refreshNoAdNotice(*this);
        return;
    }
    if (auto* n = noAdText.get()) n->SetActive(false);
}

void GameUI::OnArrival() {
    GameInfo* run = GameData::gameInfo();
    if (!run) return;
    if (const MapDetails* map = ConfigManager::Instance().MapConfigs.GetMapDetailsByCode(run->mapId)) {
        if (auto* t = mapBannerText.get()) t->SetText(map->mapName);
    }
    if (auto* f = mapBannerFade.get()) f->Play();
    if (auto* p = adFreeTaskProgress.get()) {
        // The boxes must exist before they are ticked, so Init comes first in both strips. This
        // one is filled from the player's record, the exit strip from the kills of the current
        // run.
        p->Init(Settings::AD_FREE_KILL_MONSTER);
        if (PlayerInfo* info = GameData::player()) p->UpdateProgress(info->Ad_freeTaskProgress());
    }
    if (auto* p = exitTaskProgress.get()) {
        const MapLevelDetails* level = run->LevelDetails();
        // A run without level details gets no boxes. With five kills needed and seven made, all
        // five boxes are ticked.
        p->Init(level ? level->exitNeedClearMonsterQuantity : 0);
        p->UpdateProgress(run->killedMonsterCount);
    }
}

void GameUI::ShowBack() {
    if (auto* b = backMuseumBtn.get()) b->gameObject()->SetActive(true);
}

void GameUI::HideBack() {
    if (auto* b = backMuseumBtn.get()) b->gameObject()->SetActive(false);
}

void GameUI::StartCombat(Monster& monster) {
    // The refusals come before the input is locked, so a refused fight changes nothing.
    if (GameData::IsCombat) return;
    GameManager* gm = GameManager::Instance();
    // No fight once the run is over.
    if (!GameData::gameInfo() || (gm && gm->RunEnded())) return;
    if (Player* p = Player::Instance()) {
        // Not while dying, nor under a screen that holds the explorer still (an ambush waits).
        if (p->playerIsDie || p->PlayerInputIsDisabled) return;
        // Taken before the hook runs. It also makes the check above refuse another trigger that
        // arrives before IsCombat is set.
        p->PlayerInputIsDisabled = true;
    }
    if (startCombat) startCombat(monster);
}

// ---- GameUIManager --------------------------------------------------------------------------

void GameUIManager::OpenPlayerInventory() {
    // Until a backpack screen is installed, the player gets a hint that it cannot be opened for
    // now.
    if (openPlayerInventory) {
        openPlayerInventory();
        return;
    }
    if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint("背包暂时无法打开");
}

void GameUIManager::OpenInventoryWithRuins(Inventory& inventory) {
    if (openInventoryWithRuins) openInventoryWithRuins(inventory);
}

// Null when the HUD or its strip is absent, so callers have to check the result.
TaskProgress* GameUIManager::AdFreeTaskProgress() const {
    return gameUI ? gameUI->adFreeTaskProgress.get() : nullptr;
}

TaskProgress* GameUIManager::ExitTaskProgress() const {
    return gameUI ? gameUI->exitTaskProgress.get() : nullptr;
}

namespace {
// The hooks other screens install.
[[maybe_unused]] const bool kReset = engine::AddResetHook(engine::ResetStage::Game, [] {
    // The hooks are static and outlive the objects they may have captured. Once emptied, each call
    // site falls back to its no-hook path until a screen installs its own again.
    GameUI::refreshNoAdNotice = nullptr;
    GameUI::startCombat = nullptr;
    GameWorldCanvasManager::damagePopup = nullptr;
    GameUIManager::openPlayerInventory = nullptr;
    GameUIManager::openInventoryWithRuins = nullptr;
});
}  // namespace

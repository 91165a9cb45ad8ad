/*
 * Shows fight and ruins effects from fixed pools, so a display call creates no new objects once
 * its pool stands. RegisterPrefabs puts factories under resource paths, Awake or OnSingletonAwake
 * loads them as templates, and CreatePools builds the hidden instances. A display method takes one
 * through ReuseObject, places it, activates it and starts its clip or number. From there the
 * instance runs by itself: the numbers follow a curve by their own timer, TimedHide counts the
 * figures down, and being hidden is all that ends an effect, since its queue still holds it.
 */
#include "combat/combat_effects.hpp"

#include <algorithm>

#include "combat/combat_art.hpp"
#include "core/model/shared_random.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/base/log.hpp"
#include "engine/render/camera_math.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/world_anchor.hpp"
#include "ruins/game_ui.hpp"
#include "ui/art_kit.hpp"
#include "ui/theme.hpp"

using engine::GameObject;

// ---- UIFigure -------------------------------------------------------------------------------

const std::string& UIFigure::Playing() {
    // Gives the returned reference something lasting to point at while track 0 is empty. Otherwise
    // it points into the track entry, so copy the name before changing the clip.
    static const std::string none;
    engine::TrackEntry* t = animator.Current(0);
    return t ? t->animation : none;
}

void UIFigure::Update() {
    // The animator applies its own timeScale on top of the chosen clock, so a speed set by
    // SetTimeScale works with either one.
    animator.Update(unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
}

void UIFigure::Draw(engine::UIDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt || !animator.figure) return;
    const engine::RectF screen = ctx.ToScreen(rt->rect());
    // A view with one pixel per world unit and y up from the screen's bottom edge.
    engine::CameraView view;
    // Half the height as orthographicSize makes one world unit one pixel. With the camera at half
    // the view's width, world x 0 is the left edge, so screen x carries over unchanged. Only y is
    // flipped: on a screen 1920 high, a rectangle with top 1000 and height 520 has its feet at
    // 1920 - 1520 = 400 from the bottom.
    view.screen = {ctx.screenH * 4, ctx.screenH};
    view.orthographicSize = ctx.screenH * 0.5f;
    view.position = {view.screen.x * 0.5f, ctx.screenH * 0.5f};
    const engine::Vec2 feet{screen.x + screen.w * 0.5f, ctx.screenH - (screen.y + screen.h)};
    // The tinted colour goes in opaque and its alpha separately as an opacity of 0 to 1, so that
    // it is not applied twice.
    animator.Draw(ctx.r, view, feet, height * ctx.scale, (color * tint).WithAlpha(255),
                  (color * tint).a / 255.0f);
}

// ---- pools ----------------------------------------------------------------------------------

GameObject* EffectPool::Owner() const { return poolParent ? poolParent.get() : OwnerObject(); }

void EffectPool::CreatePools() {
    for (const EffectPoolEntry& e : poolEntries) CreatePool(e.prefab, e.poolSize);
}

void EffectPool::CreatePool(const PoolTemplate& prefab, int poolSize) {
    // A template has one pool: a repeated entry, or a second CreatePools, changes nothing, and the
    // first size given stands.
    if (!prefab || pools_.count(prefab.get())) return;
    GameObject* parent = Owner();
    // A world pool's anchor is a plain object, a panel's a UI one.
    GameObject* anchor = parent && parent->GetComponent<engine::RectTransform>()
                             ? engine::ui::CreateUiObject(prefab->name + "Anchor", parent, false)
                             : GameObject::Create(prefab->name + "Anchor", parent);
    auto& queue = pools_[prefab.get()];
    // The maps are keyed by the template's raw address, so the template itself is held here for as
    // long as the pool uses that key.
    keep_[prefab.get()] = prefab;
    anchors_[prefab.get()] = anchor;
    // A size of 0 or less still gives one instance. A factory that returns null stops the filling,
    // and ReuseObject treats a queue left empty like a missing pool.
    for (int i = 0; i < std::max(1, poolSize); ++i) {
        GameObject* o = prefab->instantiate ? prefab->instantiate(anchor) : nullptr;
        if (!o) break;
        // The number curves overwrite the local scale every frame, so the first fresh instance's
        // scale is noted for ReuseObject to restore.
        if (i == 0) scales_[prefab.get()] = o->localScale();
        o->SetActive(false);
        queue.emplace_back(o);
    }
}

// While shown, the panel's instances are children of the fighters' anchors and would be destroyed
// along with them. EndCombat therefore calls this before it destroys the monster's view.
// References whose object is already gone are skipped.
void EffectPool::Reclaim() {
    for (auto& [key, queue] : pools_) {
        GameObject* anchor = anchors_[key].get();
        for (auto& ref : queue)
            if (GameObject* o = ref.get()) {
                o->SetActive(false);
                if (anchor && o->parent() != anchor) o->SetParent(anchor, false);
            }
    }
}

std::size_t EffectPool::PoolSize(const PoolTemplate& prefab) const {
    auto it = pools_.find(prefab.get());
    return it == pools_.end() ? 0 : it->second.size();
}

// Hands out an instance that is still hidden, with its scale restored and its position reset or
// set. The caller gives it a parent and content, then activates it.
GameObject* EffectPool::ReuseObject(const PoolTemplate& prefab, engine::Vector3 position, bool resetLocal) {
    auto it = prefab ? pools_.find(prefab.get()) : pools_.end();
    if (it == pools_.end() || it->second.empty()) {
        engine::Log::Info("No object pool for " + (prefab ? prefab->name : std::string("null")));
        return nullptr;
    }
    auto& queue = it->second;
    // Oldest first, put back at the end: instances are reused in turn.
    engine::Ref<GameObject> ref = queue.front();
    // Moving the front to the back gives strict turns: with A, B and C in the queue the fourth
    // request gets A again, even if A is still on screen.
    queue.pop_front();
    queue.push_back(ref);
    GameObject* o = ref.get();
    if (!o) return nullptr;
    // An instance still showing is switched off first, so the caller's SetActive(true) is a real
    // restart and its old pose is not seen at the new place.
    if (o->activeSelf()) o->SetActive(false);
    if (resetLocal)
        o->SetLocalPosition({0, 0, 0});
    else
        o->SetPosition(position);
    o->SetLocalScale(scales_[prefab.get()]);
    return o;
}

// ---- TimedHide ------------------------------------------------------------------------------

void TimedHide::HideAfter(float seconds, bool realtime) {
    // Below zero means no countdown, so a negative delay is raised to 0, which hides the object at
    // its next Update. A new call replaces a countdown already running.
    left_ = std::max(0.0f, seconds);
    realtime_ = realtime;
}

void TimedHide::Update() {
    if (left_ < 0) return;
    left_ -= realtime_ ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (left_ <= 0) {
        // Disarmed before hiding: when the pool shows the object again it stays up until the next
        // HideAfter.
        left_ = -1;
        gameObject()->SetActive(false);
    }
}

// ---- FloatingText ---------------------------------------------------------------------------

void FloatingText::SetText(int damage) {
    if (auto* t = text.get()) t->SetText(monster_rules::FightNumberText(damage));
}

// Applies the pose for time 0 at once. A reused number would otherwise keep the height, scale and
// alpha it ended with until its next Update.
void FloatingText::Init(int content, engine::Vec2 position, float speed) {
    SetText(content);
    startPosition = position;
    timer = 0;
    combatSpeed = speed;
    Apply();
}

// The pose depends on the timer alone, so it can be applied at any moment. The fade group is
// optional, but the object must have a RectTransform. When the curve is done the number hides
// itself, which leaves it ready for its next turn.
void FloatingText::Apply() {
    const monster_rules::NumberPose p = curve.At(timer);
    auto* rt = engine::RectOf(gameObject());
    rt->anchoredPosition = startPosition + engine::Vec2{0, p.rise};
    gameObject()->SetLocalScale({p.scale, p.scale, 1});
    if (auto* g = canvasGroup.get()) g->alpha = p.alpha;
    if (p.done) gameObject()->SetActive(false);
}

void FloatingText::Update() {
    // Fight speed stretches the clock and not the curve: at speed 2, half a second of game time
    // moves the timer on by a full second.
    timer += engine::Time::deltaTime() * combatSpeed;
    Apply();
}

// ---- CombatEffect ---------------------------------------------------------------------------

namespace {

const char* kFloatingTextPath = "Prefabs/CombatFX/FloatingText";
const char* kPlayerAtkPath = "Prefabs/CombatFX/PlayerAtkFX";
const char* kMonsterAtkPath = "Prefabs/CombatFX/MonsterAtkFX";
const char* kEyePath = "Prefabs/VFX/EyeFX";
const char* kPopupPath = "Prefabs/VFX/DamagePopup";
const char* kAtkPath = "Prefabs/VFX/AtkFX";
const char* kHpSanOrbPath = "Prefabs/VFX/HpSanOrb";
const char* kHpOrbPath = "Prefabs/VFX/HpOrb";
const char* kSanOrbPath = "Prefabs/VFX/SanOrb";

PoolTemplate Load(const char* path) { return engine::Resources::Load<engine::Prefab>(path); }

// A number in digit sprites over a fade group.
GameObject* MakeNumber(GameObject* parent, const std::string& name, float size, float digitHeight,
                       std::shared_ptr<const engine::TextSpriteSheet> sheet) {
    // With size 0, as both callers pass, the box is a fixed 300 by 90; otherwise it is as wide as
    // size and 1.3 digits high. Wrapping is off so that a long number stays on one line.
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(o)->sizeDelta = size > 0 ? engine::Vec2{size, digitHeight * 1.3f} : engine::Vec2{300, 90};
    o->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    auto* t = o->AddComponent<engine::Text>();
    t->fontSize = digitHeight;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->wrap = false;
    t->spriteSheet = std::move(sheet);
    return o;
}

GameObject* MakeUiEffect(GameObject* parent, const std::string& name, art::Effect effect, float height) {
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(o)->sizeDelta = {height, height};
    auto* f = o->AddComponent<UIFigure>();
    f->SetFigure(art::EffectFigure(effect));
    f->height = height;
    // UIFigure draws the feet at the rectangle's bottom centre; with the pivot there too, an
    // anchoredPosition of zero puts the feet exactly on the anchor.
    engine::RectOf(o)->pivot = {0.5f, 0.0f};
    o->AddComponent<TimedHide>();
    return o;
}

GameObject* MakeWorldEffect(GameObject* parent, const std::string& name, art::Effect effect, float scale) {
    GameObject* o = GameObject::Create(name, parent);
    auto* f = o->AddComponent<engine::FigureAnimation>();
    f->SetFigure(art::EffectFigure(effect));
    f->scale = scale;
    f->unlit = true;
    f->sortingOrder = 350;
    // The countdown is added idle; DisplayEffect arms it. An instance for which HideAfter is not
    // called stays visible until someone else hides it.
    o->AddComponent<TimedHide>();
    return o;
}

}  // namespace

// Has to run before the first CombatEffect awakes, because Awake loads its templates from these
// paths. The factories themselves run later, once per pooled instance.
void CombatEffect::RegisterPrefabs() {
    engine::Resources::RegisterPrefab(kFloatingTextPath, [](GameObject* parent) {
        GameObject* o = MakeNumber(parent, "FloatingText", 0, 84, art::DamageDigitSheet());
        auto* ft = o->AddComponent<FloatingText>();
        ft->text = o->GetComponent<engine::Text>();
        ft->canvasGroup = o->GetComponent<engine::CanvasGroup>();
        return o;
    });
    engine::Resources::RegisterPrefab(kPlayerAtkPath, [](GameObject* parent) {
        return MakeUiEffect(parent, "PlayerAtkFX", art::Effect::HitMonster, 300);
    });
    engine::Resources::RegisterPrefab(kMonsterAtkPath, [](GameObject* parent) {
        return MakeUiEffect(parent, "MonsterAtkFX", art::Effect::HitPlayer, 300);
    });
}

void CombatEffect::Awake() {
    // A template or pool list set beforehand is kept; what is empty gets the defaults, six numbers
    // and three of each hit effect.
    if (!floatingTextEffect) floatingTextEffect = Load(kFloatingTextPath);
    if (!playerAtkFXEffect) playerAtkFXEffect = Load(kPlayerAtkPath);
    if (!monsterAtkFXEffect) monsterAtkFXEffect = Load(kMonsterAtkPath);
    if (poolEntries.empty())
        poolEntries = {{floatingTextEffect, 6}, {playerAtkFXEffect, 3}, {monsterAtkFXEffect, 3}};
    CreatePools();
    // The clip lengths are read once from the effect figures.
    auto length = [](art::Effect e) {
        engine::FigureRecipePtr f = art::EffectFigure(e);
        return f ? f->ClipLength("animation") : 0.0f;
    };
    // A figure that cannot be had gives length 0, and DisplayHit's effect is then hidden at its
    // next TimedHide update.
    playerAtkAnimDuration = length(art::Effect::HitMonster);
    monsterAtkAnimDuration = length(art::Effect::HitPlayer);
}

void CombatEffect::DisplayFloatingText(int damage, GameObject* anchor, float combatSpeed) {
    GameObject* o = ReuseObject(floatingTextEffect, {}, true);
    if (!o || !anchor) return;
    o->SetParent(anchor, false);
    engine::RectOf(o)->anchoredPosition = {0, 0};
    o->SetActive(true);
    // Negative damage is shown as 0. Init comes last because it places the number relative to the
    // anchor it has just been given.
    if (auto* ft = o->GetComponent<FloatingText>()) ft->Init(std::max(0, damage), {0, 0}, combatSpeed);
}

void CombatEffect::DisplayHit(const PoolTemplate& prefab, float length, GameObject* anchor,
                              float combatSpeed) {
    GameObject* o = ReuseObject(prefab, {}, true);
    if (!o || !anchor) return;
    o->SetParent(anchor, false);
    engine::RectOf(o)->anchoredPosition = {0, 0};
    o->SetActive(true);
    // The floor keeps the division below from dividing by zero. Playback and countdown use the
    // same factor and the same game time, so they end together: a clip of 0.6 s at speed 2 plays
    // in 0.3 s and is hidden after 0.3 s.
    const float speed = std::max(0.01f, combatSpeed);
    if (auto* f = o->GetComponent<UIFigure>()) {
        f->SetTimeScale(speed);
        f->SetAnimation("animation", false);
    }
    DisableEffect(o, length / speed);
}

void CombatEffect::DisplayPlayerAtkEffect(GameObject* anchor, float combatSpeed) {
    DisplayHit(playerAtkFXEffect, playerAtkAnimDuration, anchor, combatSpeed);
}

void CombatEffect::DisplayMonsterAtkEffect(GameObject* anchor, float combatSpeed) {
    DisplayHit(monsterAtkFXEffect, monsterAtkAnimDuration, anchor, combatSpeed);
}

void CombatEffect::DisableEffect(GameObject* instance, float waitTime) {
    if (!instance) return;
    auto* h = instance->GetComponent<TimedHide>();
    // Instances from MakeUiEffect already carry a TimedHide; adding one here serves objects built
    // in another way.
    if (!h) h = instance->AddComponent<TimedHide>();
    h->HideAfter(waitTime);
}

void CombatEffect::SetSpeed(float combatSpeed) {
    std::vector<GameObject*> stack{gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* ft = o->GetComponent<FloatingText>()) ft->SetSpeed(combatSpeed);
        for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->GetChild(i));
    }
}

// ---- DamagePopup ----------------------------------------------------------------------------

void DamagePopup::Init(int damage) {
    if (auto* t = text.get()) t->SetText(monster_rules::DigitSprites(std::to_string(damage)));
    timer = 0;
    // Drawn once per showing and kept, so the popup follows one smooth arc to the left or right.
    // It uses up one value of SharedRandom.
    horizontalVelocity = SharedRandom::Range(-curve.horizontalRange, curve.horizontalRange);
    Apply();
}

void DamagePopup::Apply() {
    const monster_rules::PopupPose p = curve.At(timer, horizontalVelocity);
    engine::Vec2 base = startPosition;
    if (GameObject* a = anchor.get()) base = base + engine::Vec2{a->position().x, a->position().y};
    if (auto* w = GetComponent<engine::WorldAnchor>()) w->SetWorldPoint(base + p.offset);
    gameObject()->SetLocalScale({p.scale, p.scale, 1});
    if (auto* g = canvasGroup.get()) g->alpha = p.alpha;
    if (p.done) gameObject()->SetActive(false);
}

void DamagePopup::Update() {
    // Real time, unlike a fight's FloatingText: the popup goes on rising and fading while game
    // time is slowed or stopped.
    timer += engine::Time::unscaledDeltaTime();
    Apply();
}

// ---- VFXManager -----------------------------------------------------------------------------

void VFXManager::RegisterPrefabs() {
    engine::Resources::RegisterPrefab(kEyePath, [](GameObject* parent) {
        return MakeWorldEffect(parent, "EyeFX", art::Effect::Eye, 1.6f);
    });
    engine::Resources::RegisterPrefab(kAtkPath, [](GameObject* parent) {
        return MakeWorldEffect(parent, "AtkFX", art::Effect::HitMonster, 1.0f);
    });
    // Popups are labels hung over the world on the HUD's world canvas.
    engine::Resources::RegisterPrefab(kPopupPath, [](GameObject*) -> GameObject* {
        // The pool's anchor is ignored as a parent, because the popup hangs on the world canvas.
        // That manager must exist when the pools are created, or the popup pool stays empty.
        auto* labels = GameWorldCanvasManager::Instance();
        if (!labels) return nullptr;
        GameObject* o = MakeNumber(labels->gameObject(), "DamagePopup", 0, 48, art::DigitSheet());
        labels->AttachAt(o, {0, 0});
        auto* p = o->AddComponent<DamagePopup>();
        p->text = o->GetComponent<engine::Text>();
        p->canvasGroup = o->GetComponent<engine::CanvasGroup>();
        return o;
    });
    auto orb = [](const char* path, const char* name, art::Effect effect) {
        engine::Resources::RegisterPrefab(path, [name, effect](GameObject* parent) {
            GameObject* o = MakeWorldEffect(parent, name, effect, 0.55f);
            // Orbs loop their idle clip from creation, so whoever takes one from the pool need not
            // start it.
            o->GetComponent<engine::FigureAnimation>()->SetAnimation(0, "idle", true);
            return o;
        });
    };
    orb(kHpSanOrbPath, "HpSanOrb", art::Effect::OrbHpSan);
    orb(kHpOrbPath, "HpOrb", art::Effect::OrbHp);
    orb(kSanOrbPath, "SanOrb", art::Effect::OrbSan);
}

// Loads the templates only. The pools follow in Start or at the first display call, whichever
// comes first, and HasPools keeps them from being made twice.
void VFXManager::OnSingletonAwake() {
    eyeFXEffect = Load(kEyePath);
    damagePopupFXEffect = Load(kPopupPath);
    playerAtkFXEffect = Load(kAtkPath);
    hpSanOrbPrefab = Load(kHpSanOrbPath);
    hpOrbPrefab = Load(kHpOrbPath);
    sanOrbPrefab = Load(kSanOrbPath);
    if (poolEntries.empty())
        poolEntries = {{eyeFXEffect, 1},    {damagePopupFXEffect, 6}, {playerAtkFXEffect, 2},
                       {hpSanOrbPrefab, 2}, {hpOrbPrefab, 2},         {sanOrbPrefab, 2}};
}

// Shows the gaze for 4 seconds or the attack for 1, in the world at the given position. Any other
// effect gives null; poison numbers go through DisplayDamagePopup, as they need a value.
GameObject* VFXManager::DisplayEffect(engine::Vector3 position, GameEffect effect) {
    if (!HasPools()) CreatePools();
    PoolTemplate prefab;
    float seconds = 0;
    switch (effect) {
        case GameEffect::Eye:
            prefab = eyeFXEffect;
            seconds = 4;
            break;
        case GameEffect::Atk:
            prefab = playerAtkFXEffect;
            seconds = 1;
            break;
        default:
            return nullptr;
    }
    GameObject* o = ReuseObject(prefab, position);
    if (!o) return nullptr;
    o->SetActive(true);
    if (auto* f = o->GetComponent<engine::FigureAnimation>()) f->SetAnimation(0, "animation", false);
    if (auto* h = o->GetComponent<TimedHide>()) h->HideAfter(seconds);
    return o;
}

GameObject* VFXManager::DisplayDamagePopup(engine::Vector3 position, int damage, GameObject* anchor) {
    if (!HasPools()) CreatePools();
    GameObject* o = ReuseObject(damagePopupFXEffect, position, true);
    if (!o) return nullptr;
    auto* p = o->GetComponent<DamagePopup>();
    if (!p) return nullptr;
    // It keeps its world point, and moves with the anchor when it has one.
    p->anchor = anchor;
    p->startPosition = {position.x, position.y};
    // The start is stored relative to the anchor and Apply adds the anchor's present position
    // back. A popup at (5, 3) with its anchor at (4, 3) stores (1, 0); when the anchor moves to
    // (6, 3) it is drawn around (7, 3).
    if (anchor)
        p->startPosition = p->startPosition - engine::Vec2{anchor->position().x, anchor->position().y};
    o->SetActive(true);
    p->Init(damage);
    return o;
}

void VFXManager::Start() {
    if (!HasPools()) CreatePools();
}

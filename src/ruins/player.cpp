/*
 * Drives the explorer from input to physics and shows the run's state around it. Update turns
 * keys, joystick or script into moveInput, and FixedUpdate turns that into the body's velocity.
 * Events from EventHandler place the explorer, refresh the head bar, reveal the exit arrow and
 * start the death routine, which blocks input first and then runs over several frames. The
 * joystick supplies a direction that Update polls, the attack button passes its monster on to the
 * combat event, and the log view adds lines when the log changes.
 */
#include "ruins/player.hpp"

#include <cmath>

#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/time.hpp"
#include "engine/runtime/touch_metrics.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/lighting_control.hpp"

using engine::Vec2;

// ---- VirtualJoystick ------------------------------------------------------------------------

void VirtualJoystick::Awake() {
    if (hideOnRelease)
        if (auto* b = joystickBtn.get()) b->SetActive(false);
}

// Remembers where the base rests, because a press moves it to the finger and Release puts it back.
void VirtualJoystick::OnEnable() {
    if (auto* b = joystickBtn.get()) restPosition_ = engine::RectOf(b)->anchoredPosition;
}

// A joystick disabled in mid-press may get no pointer-up, so the finger and direction are cleared
// here; otherwise the next press would be refused.
void VirtualJoystick::OnDisable() { Release(); }

// Runs from Start and again on a press, so a changed canvas scale is picked up by the next touch.
// An unchanged scale returns early.
void VirtualJoystick::SizeFromDisplay() {
    auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (scale == sizedForScale_) return;
    sizedForScale_ = scale;
    maxRadius = engine::TouchMetrics::ControlUnits(kTravelInches, scale);
    // Round at any size.
    auto size = [](engine::GameObject* o, float side) {
        engine::RectOf(o)->sizeDelta = {side, side};
        if (auto* img = o->GetComponent<engine::Image>()) img->cornerRadius = side * 0.5f;
    };
    // The sides are diameters. With maxRadius 100 the base is 240 wide and the handle 110, so at
    // full travel the handle's edge reaches 155 from the centre, past the base's 120.
    if (auto* b = joystickBtn.get()) size(b, maxRadius * 2.4f);
    if (auto* h = handle.get()) size(h, maxRadius * 1.1f);
}

void VirtualJoystick::OnPointerDown(engine::PointerEventData& e) {
    if (finger_) return;  // one finger drives it
    finger_ = e.pointerId;
    SizeFromDisplay();
    auto* base = joystickBtn.get();
    if (!base) return;
    base->SetActive(true);
    // The base comes to the finger.
    auto* zone = engine::RectOf(gameObject());
    auto* brt = engine::RectOf(base);
    const Vec2 local = zone->ScreenToLocal(e.position);
    const engine::RectF r = zone->rect();
    // ScreenToLocal measures from the zone's pivot, but anchoredPosition counts from the base's
    // anchor, so the distance between the two is added. In a zone 400 wide with pivot 0.5 and
    // anchor 0, a local x of -50 becomes 150.
    brt->anchoredPosition =
        local + Vec2{r.w * (zone->pivot.x - brt->anchorMin.x), r.h * (zone->pivot.y - brt->anchorMin.y)};
    // The new place is applied at once because Follow converts drag points into the base's own
    // space.
    brt->UpdateLayoutNow();
    if (auto* h = handle.get()) engine::RectOf(h)->anchoredPosition = {0, 0};
    direction_ = {};
}

void VirtualJoystick::OnInitializePotentialDrag(engine::PointerEventData&) {}

void VirtualJoystick::OnDrag(engine::PointerEventData& e) {
    // Drags of a second finger are ignored, as is its release below.
    if (finger_ && *finger_ == e.pointerId) Follow(e.position);
}

void VirtualJoystick::OnPointerUp(engine::PointerEventData& e) {
    if (finger_ && *finger_ == e.pointerId) Release();
}

// Works in the base's local space, so the result depends on the distance from the base and not on
// where it was placed. ReadJoystick limits the handle to maxRadius and yields a direction no
// longer than 1.
void VirtualJoystick::Follow(Vec2 screen) {
    auto* base = joystickBtn.get();
    if (!base) return;
    const Vec2 p = engine::RectOf(base)->ScreenToLocal(screen);
    const JoystickReading r = ReadJoystick({p.x, p.y}, maxRadius);
    if (auto* h = handle.get()) engine::RectOf(h)->anchoredPosition = {r.handle.x, r.handle.y};
    direction_ = r.direction;
}

// Common end of a press, for pointer-up and for disabling. Clearing the direction matters most,
// since Player polls it and would otherwise keep walking.
void VirtualJoystick::Release() {
    finger_.reset();
    direction_ = {};
    if (auto* h = handle.get()) engine::RectOf(h)->anchoredPosition = {0, 0};
    if (auto* b = joystickBtn.get()) {
        engine::RectOf(b)->anchoredPosition = restPosition_;
        if (hideOnRelease) b->SetActive(false);
    }
}

// ---- AttackButtonUI -------------------------------------------------------------------------

void AttackButtonUI::Awake() {
    if (auto* b = GetComponent<engine::Button>()) {
        b->onClick.AddListener([this] {
            // Copied first, because HideButton clears monster_ before the event is raised.
            Monster* m = monster_;
            HideButton();
            if (m) EventHandler::CallTriggerStartCombatEvent(*m);
        });
    }
    gameObject()->SetActive(false);
}

// The monster is not owned: it must stay alive until HideButton or a press clears the pointer.
void AttackButtonUI::ShowButton(Monster& monster) {
    monster_ = &monster;
    gameObject()->SetActive(true);
}

void AttackButtonUI::HideButton() {
    monster_ = nullptr;
    gameObject()->SetActive(false);
}

// ---- ExploreLogUI ---------------------------------------------------------------------------

void ExploreLogUI::Awake() {
    if (!scroll) scroll = GetComponent<engine::ScrollRect>();
    if (auto* s = scroll.get(); s && s->content) content_ = s->content->gameObject();
    if (auto* c = content_.get()) {
        // Counting down keeps the remaining indices valid when a child is removed. The template is
        // spared, since Refresh copies its size and text style.
        for (std::size_t i = c->childCount(); i-- > 0;) {
            engine::GameObject* child = c->GetChild(i);
            if (child != itemTemplate.get()) engine::Destroy(child);
        }
    }
    if (auto* t = itemTemplate.get()) t->SetActive(false);
    // Starting from zero makes the Refresh that follows build the whole log, for instance when the
    // scene is entered again in mid-run.
    shownCount = 0;
    Refresh();
}

void ExploreLogUI::OnEnable() { EventHandler::ExploreLogUpdate.Subscribe(this, &ExploreLogUI::Refresh); }
void ExploreLogUI::OnDisable() { EventHandler::ExploreLogUpdate.Unsubscribe(this, &ExploreLogUI::Refresh); }

// Adds only the entries past shownCount: with 5 shown and 7 in the log, it builds items 5 and 6.
// This relies on the log growing only at its end. Without a run, content or template it leaves the
// count alone, so a later call catches up.
void ExploreLogUI::Refresh() {
    GameInfo* run = GameData::gameInfo();
    engine::GameObject* content = content_.get();
    engine::GameObject* tmpl = itemTemplate.get();
    if (!run || !content || !tmpl) return;
    const auto& logs = run->ExploreLogData().logs;
    if (logs.empty()) return;
    for (std::size_t i = static_cast<std::size_t>(shownCount); i < logs.size(); ++i) {
        auto* item = engine::GameObject::Create("Item", content);
        auto* rt = item->AddComponent<engine::RectTransform>();
        rt->sizeDelta = engine::RectOf(tmpl)->sizeDelta;
        auto* src = tmpl->GetComponent<engine::Text>();
        auto* t = item->AddComponent<engine::Text>();
        if (src) {
            t->fontSize = src->fontSize;
            t->color = src->color;
            t->alignment = src->alignment;
            t->lineSpacing = src->lineSpacing;
        }
        t->text = ExploreLogFormatter::ToText(logs[i]);
    }
    shownCount = static_cast<int>(logs.size());
    if (auto* s = scroll.get()) {
        // The layout must take in the new items before scrolling, or the position would refer to
        // the old height. Position 0 is the bottom, where the newest line stands.
        if (auto* rt = engine::RectOf(s->gameObject())) rt->UpdateLayoutNow();
        s->SetVerticalNormalizedPosition(0);
    }
}

// ---- Player ---------------------------------------------------------------------------------

void Player::OnSingletonAwake() {
    movementSpeed = ExplorerSpeed(GameData::moveSpeedMul);
    // The snapshot function is stored outside this component, so it holds a Ref instead of a bare
    // pointer and returns nullopt once the player is gone.
    engine::Ref<Player> self = this;
    PlayerInfo::explorerSnapshot = [self]() -> std::optional<PlayerInfo::ExplorerSnapshot> {
        Player* p = self.get();
        if (!p) return std::nullopt;
        return PlayerInfo::ExplorerSnapshot{p->GetPosition(), p->PlayerDirection};
    };
    if (PlayerInfo* info = GameData::player()) {
        // Taking the present state as the starting point keeps the first UpdateSanState from
        // logging a change that did not happen in this scene.
        lastSanState = info->GetPlayerStates();
        if (auto* bar = headBar.get())
            bar->Setup(info->hpValue, info->TotalHp(), static_cast<float>(info->sanValue),
                       static_cast<float>(info->maxSanValue), info->Name());
    }
    if (auto* w = watcher.get()) w->gameObject()->SetActive(false);
    if (auto* g = gazeOverlay.get()) g->SetActive(GameData::IsShrinkCoil());
    if (auto* a = exitArrow.get()) a->SetActive(false);
    PlayAnimation("idle", true);
}

void Player::OnDestroy() {
    // A duplicate that is not the registered instance must not clear the snapshot function of the
    // live player.
    if (!IsRegisteredInstance()) return;
    PlayerInfo::explorerSnapshot = nullptr;
}

void Player::OnEnable() {
    // The flag pairs each subscription with one removal, even if enabling is repeated.
    if (subscribed_) return;
    subscribed_ = true;
    EventHandler::AfterMapLoadSucEvent.Subscribe(this, &Player::OnMapLoaded);
    EventHandler::SanValueZeroEvent.Subscribe(this, &Player::OnSanZero);
    EventHandler::UpdatePlayerInfoEvent.Subscribe(this, &Player::OnPlayerInfo);
    EventHandler::ShowExitEvent.Subscribe(this, &Player::OnShowExit);
    EventHandler::HpValueZeroEvent.Subscribe(this, &Player::Ignore);
    EventHandler::AfterSceneLoadEvent.Subscribe(this, &Player::Ignore);
}

void Player::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    EventHandler::AfterMapLoadSucEvent.Unsubscribe(this, &Player::OnMapLoaded);
    EventHandler::SanValueZeroEvent.Unsubscribe(this, &Player::OnSanZero);
    EventHandler::UpdatePlayerInfoEvent.Unsubscribe(this, &Player::OnPlayerInfo);
    EventHandler::ShowExitEvent.Unsubscribe(this, &Player::OnShowExit);
    EventHandler::HpValueZeroEvent.Unsubscribe(this, &Player::Ignore);
    EventHandler::AfterSceneLoadEvent.Unsubscribe(this, &Player::Ignore);
}

engine::Vector3 Player::GetPosition() const { return gameObject()->position(); }

void Player::Face(Direction d) {
    PlayerDirection = d;
    // Walking left shows the figure as drawn; right mirrors it.
    if (auto* f = figure.get()) f->SetFlipX(d != Direction::left);
}

// Places the explorer once the map exists: on the entrance by default, on the saved spot after a
// reconnect. It also finds the exit's position, which the arrow needs.
void Player::OnMapLoaded() {
    auto* tiles = TileMapManager::Instance();
    GameInfo* run = GameData::gameInfo();
    if (!tiles || !run || !run->dungeonGenerator) return;
    const DungeonGenerator& gen = *run->dungeonGenerator;
    // The explorer's point is the middle of a cell, so it stands clear of the walls around it.
    const engine::Vec2 entrance = tiles->CellToWorld2D(gen.entrance) + engine::Vec2{0.5f, 0.5f};
    engine::Vector3 at{entrance.x, entrance.y, 0};
    if (GameData::reconnectToRuins) {
        const engine::Vector3 saved = GameData::playerWorldPos();
        // A saved position at the origin counts as none, and the entrance is kept.
        if (saved.x * saved.x + saved.y * saved.y + saved.z * saved.z >= 1e-10f) at = saved;
        Face(GameData::playerDirection() == Direction::left ? Direction::left : Direction::right);
        // Used up here, so a later map load starts at the entrance again.
        GameData::reconnectToRuins = false;
    }
    gameObject()->SetPosition(at);
    // The body gets the same spot as the object, so physics and picture agree.
    if (auto* b = body.get()) b->MovePosition({at.x, at.y});
    // If several rooms are exits, the last one in the list sets the arrow's target.
    for (const Room& room : gen.Rooms)
        if (room.isExit) {
            const engine::Vec2 e = tiles->CellToWorld2D(room.Center()) + engine::Vec2{0.5f, 0};
            mapExitWorldPosition = {e.x, e.y, 0};
        }
    // Covers a run whose exit was already revealed before this load. It must follow the loop
    // above, because OnShowExit aims the arrow at once.
    if (run->showExit) OnShowExit();
}

void Player::OnShowExit() {
    showExit_ = true;
    if (auto* a = exitArrow.get()) a->SetActive(true);
    UpdateExitArrow();
}

void Player::StartBeingGazedAt() {
    if (auto* g = gazeOverlay.get()) g->SetActive(true);
}

void Player::OnPlayerInfo(PlayerInfo& info) {
    if (playerIsDie) return;
    if (auto* bar = headBar.get()) {
        bar->UpdateMaxHp(info.TotalHp());
        bar->UpdateHp(info.hpValue);
        bar->UpdateSan(static_cast<float>(info.sanValue));
    }
}

// Chooses the variant for the San state, such as "move2" when Confused. UpdateSanState runs first,
// so effects and log change together with the picture.
void Player::PlayAnimation(const char* base, bool loop) {
    UpdateSanState();
    auto* f = figure.get();
    if (!f) return;
    const PlayerInfo* info = GameData::player();
    const std::string name = SanAnimationName(base, info ? info->GetPlayerStates() : PlayerSanState::Good);
    // Update asks for an animation each frame; restarting the same one would hold it at its first
    // pose.
    if (name == playing_) return;
    playing_ = name;
    f->SetAnimation(0, name, loop);
    f->SetTimeScale(std::string_view(base) == "move" ? 2.0f : 1.0f);
}

// Acts only when the state differs from lastSanState, so effects switch and a log line is written
// once per change. On a return to Good both effects go off.
void Player::UpdateSanState() {
    PlayerInfo* info = GameData::player();
    if (!info) return;
    const PlayerSanState now = info->GetPlayerStates();
    if (now == lastSanState) return;
    if (auto* e = effect1.get()) e->SetActive(now == PlayerSanState::Confused);
    if (auto* e = effect2.get()) e->SetActive(now == PlayerSanState::NearBreakdown);
    if (auto line = SanStateLog(lastSanState, now); line && GameData::gameInfo()) {
        // The entry goes in before the event, because ExploreLogUI reads the log when the event
        // arrives.
        AddExploreLog(GameData::gameInfo()->ExploreLogData(), *line);
        EventHandler::CallExploreLogUpdate();
    }
    lastSanState = now;
}

void Player::Update() {
    if (PlayerInputIsDisabled) return;
    PlayerInfo* info = GameData::player();
    if (info && info->sanValue <= 0 && !playerIsDie)
        engine::Log::ErrorF("[BUG检测] 当前血量：{0}，但死亡状态未触发！", info->hpValue);
    const Vec2 keys = engine::Input::MoveVector();
    std::optional<RuinsVec2> stick;
    // An inactive joystick leaves stick empty, so the keys decide.
    if (auto* j = joystick.get(); j && j->isActiveAndEnabled()) stick = j->Direction();
    moveInput = ChooseMoveInput({keys.x, keys.y}, stick);
    // A script's value replaces keys and joystick, even when it is zero; an empty result leaves
    // the player's own input in force.
    if (scriptedInput)
        if (auto steer = scriptedInput()) moveInput = *steer;
    Face(FacingFor(moveInput, PlayerDirection));
    PlayAnimation(moveInput.SqrLength() > 0.01f ? "move" : "idle", true);
    HandleHpLoss();
}

// Applies the moveInput that Update stored. With no input or with input disabled the velocity is
// set to zero, since the body would otherwise keep its last one.
void Player::FixedUpdate() {
    auto* b = body.get();
    if (!b) return;
    if (PlayerInputIsDisabled || moveInput.SqrLength() < 1e-10f) {
        b->SetVelocity({0, 0});
        return;
    }
    const RuinsVec2 v = MoveVelocity(moveInput, movementSpeed);
    b->SetVelocity({v.x, v.y});
    // The arrow depends on the explorer's position, so it is refreshed while walking; OnShowExit
    // sets it the first time.
    UpdateExitArrow();
}

void Player::UpdateExitArrow() {
    auto* arrow = exitArrow.get();
    if (!showExit_ || !arrow) return;
    const engine::Vector3 p = GetPosition();
    Vec2 d{mapExitWorldPosition.x - p.x, mapExitWorldPosition.y - p.y};
    const float len = d.Length();
    // Standing on the exit gives no direction, and dividing by a length of zero must be avoided.
    d = len < 1e-5f ? Vec2{0, 0} : d / len;
    // Converts radians to degrees, less 90 because the unrotated arrow points up. An exit straight
    // to the right gives 0 - 90 = -90, one straight above gives 90 - 90 = 0.
    arrow->SetLocalRotation(std::atan2(d.y, d.x) * 57.29578f - 90.0f);
    // The arrow circles a point above the explorer's origin: with the default values, an exit to
    // the right puts it at {1.15, 0.5}, one above at {0, 1.65}.
    arrow->SetLocalPosition({d.x * radius + centerOffset.x, d.y * radius + centerOffset.y, 0});
}

void Player::LateUpdate() {
    if (auto* f = figure.get()) {
        const float y = f->gameObject()->position().y;
        // Figures lower on the screen are drawn in front. With scale 100 and baseOrder 0, y = 2.5
        // gives -250 and y = 2.4 gives the higher -240. LateUpdate uses the position after this
        // frame's movement.
        f->sortingOrder = baseOrder - static_cast<int>(std::nearbyint(y * scale));
    }
}

void Player::HandleHpLoss() {
    // While input is disabled the clock is not advanced, so it pauses and keeps its elapsed time.
    if (playerIsDie || PlayerInputIsDisabled) return;
    PlayerInfo* info = GameData::player();
    GameInfo* run = GameData::gameInfo();
    if (!info || !run) return;
    if (!hpLoss.Tick(engine::Time::deltaTime(), info->sanValue, run->playerIsInPoisonousCircle)) return;
    if (auto* canvas = GameWorldCanvasManager::Instance()) {
        const engine::Vector3 p = GetPosition();
        canvas->ShowDamage({p.x, p.y + 0.5f}, Settings::POISON_HP_LOSS);
    }
    info->TakeDamage(Settings::POISON_HP_LOSS);
}

void Player::OnSanZero(DeathVisualMode mode) {
    // One death per curator: a second raise while dying changes nothing.
    if (playerIsDie) return;
    // Brings the effects and the log up to date before the death picture is chosen.
    UpdateSanState();
    PlayerInputIsDisabled = true;
    // Set before the routine starts, so a second raise meets the guard above while the routine is
    // still waiting.
    playerIsDie = true;
    if (auto* b = body.get()) b->SetVelocity({0, 0});
    // Forgetting the last name makes the death animation start even if the same name was played
    // before.
    playing_.clear();
    PlayAnimation("die", false);
    StartRoutine(Death(mode));
}

// Runs the succession, darkens the scene and ends with a hint. Objects are fetched and tested
// again after each wait, because they may be gone by then.
engine::Routine Player::Death(DeathVisualMode mode) {
    // The succession waits for whoever raised the death to finish what it was doing.
    co_await engine::NextFrame{};
    if (SaveStore* store = GameData::Store()) outcome_ = Succession::OnCuratorDeath(*store);
    // Lifts only the death flag; PlayerInputIsDisabled stays set throughout this routine.
    if (outcome_.resurrected) playerIsDie = false;
    // The HUD goes with the light: only the fallen scene is left.
    if (auto* ui = GameUIManager::Instance(); ui && ui->gameUI) ui->gameUI->gameObject()->SetActive(false);
    // The containers' tags go too: they would glow over the dark.
    if (auto* labels = GameWorldCanvasManager::Instance()) labels->gameObject()->SetActive(false);
    if (auto* bar = headBar.get()) bar->gameObject()->SetActive(false);
    if (auto* a = exitArrow.get()) a->SetActive(false);
    // The full version takes 1.5 + 3 = 4.5 s before the hint, the other one 0.5 s with the lights
    // left as they are.
    if (mode == DeathVisualMode::Full) {
        if (auto* gm = GameManager::Instance()) gm->SetGlobalLight(engine::Color{0, 0, 0, 255});
        if (auto* l = lightControl.get()) l->ShrinkOuterRadius(1, 1.5f);
        co_await engine::WaitForSeconds{1.5f};
        // Read before the figure is switched off, so that the watcher takes over its facing and
        // the matching side position.
        const bool mirrored = figure && figure->flipX();
        if (auto* f = figure.get()) f->SetEnabled(false);
        if (auto* w = watcher.get()) {
            w->gameObject()->SetActive(true);
            w->SetFlipX(mirrored);
            const Vec2 at = mirrored ? bossRightDirPos : bossLeftDirPos;
            w->gameObject()->SetLocalPosition({at.x, at.y, 0});
            w->SetAnimation(0, "idle", true);
        }
        if (auto* e = effect1.get()) e->SetActive(false);
        if (auto* e = effect2.get()) e->SetActive(false);
        co_await engine::WaitForSeconds{3.0f};
        // The last light closes just before the hint appears.
        if (auto* l = lightControl.get()) l->ShrinkOuterRadius(0, 0);
    } else {
        co_await engine::WaitForSeconds{0.5f};
    }
    auto* hints = GlobalHintManager::Instance();
    if (!hints) co_return;
    if (outcome_.gameOver)
        hints->GameOverHint();
    else
        hints->PlayerDeathHint(outcome_.survivalDays, outcome_.officeIndex, outcome_.resurrected);
}

namespace {
// The movement a script drives.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { Player::scriptedInput = nullptr; });
}  // namespace

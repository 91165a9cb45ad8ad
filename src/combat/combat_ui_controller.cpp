/*
 * Runs the combat panel around a fight model, fight_, which decides everything. StartCombat builds
 * the monster's view, initialises both views and starts the model; Update steps it by scaled time,
 * and Dispatch turns the resulting events into clips, effects and bars. The views hold mere copies
 * of the fighters, refreshed by SyncEntities before they are drawn. Normal end and skip meet in
 * EndCombat, which clears the stage and, after a win, writes the result back, reports the kill and
 * saves.
 */
#include "combat/combat_ui_controller.hpp"

#include <algorithm>

#include "combat/combat_art.hpp"
#include "combat/combat_effects.hpp"
#include "combat/monster.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/local_storage.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/player.hpp"
#include "ui/art_kit.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"

using engine::GameObject;
using engine::Vec2;

namespace {
constexpr float kFigureHeight = 330;  // canvas units per figure unit on the panel

// Collects the clip lengths that the model is given at the start. The curator has one attack and
// one die clip per San state, told apart by a suffix; a monster's three slots are filled from the
// same clip. Without a view the defaults stay.
CombatClips ClipsOf(const UIFigure* view, bool curator) {
    CombatClips c;
    if (!view) return c;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string suffix = curator ? std::string(art::SanSuffix(static_cast<PlayerSanState>(i))) : "";
        c.attack[i] = view->AnimationDuration("attack" + suffix);
        c.die[i] = view->AnimationDuration("die" + suffix);
    }
    return c;
}
}  // namespace

// ---- CombatInstance -------------------------------------------------------------------------

void CombatInstance::Init(const CombatEntity& e, CombatInstance* t) {
    // animPrefix is in fact put after the clip name, and it must be set before this runs, since
    // the idle clip starts here. RefreshUI is the derived class's, so its bar has to be set up by
    // then too.
    entity = e;
    target = t;
    isDead = false;
    if (auto* s = skel.get()) s->SetAnimation("idle" + animPrefix, true);
    RefreshUI();
}

void CombatInstance::TakeDamage(float damage) {
    // Damage goes to the model and not to this view's entity, which is a copy that the next
    // SyncEntities overwrites.
    if (controller) controller->DamageSide(side, damage);
}

// San stops at zero: 5 with an overflow of 8 leaves 0, not -3.
void CombatInstance::ReduceSanByOverflow(int overflow) { entity.san = std::max(0, entity.san - overflow); }

void CombatInstance::Die() {
    isDead = true;
    if (auto* s = skel.get()) s->SetAnimation("die" + animPrefix, false);
}

void CombatInstance::OnCombatEnd() {
    // Called on the loser's view, so the curator has won exactly when this one is not the player.
    if (controller) controller->EndCombat(!entity.isPlayer);
}

void CombatInstance::RefreshUI() {
    if (barUI) barUI->UpdateHp(entity.hp);
}

void CombatInstance::OnAttackStarted() {
    if (auto* s = skel.get()) s->SetAnimation("attack" + animPrefix, false);
}

void CombatInstance::OnAttackLanded() {
    // Back to the idle loop after the blow, except for a fighter already dead, whose die clip must
    // not be replaced.
    if (auto* s = skel.get(); s && !isDead) s->SetAnimation("idle" + animPrefix, true);
}

// Runs on the one who was hit, after SyncEntities, because RefreshUI shows the HP held in entity.
// The number and the hit effect have anchors of their own, above the head and near the feet.
void CombatInstance::OnHit(const CombatEvent& hit, float combatSpeed) {
    if (combatEffect) {
        combatEffect->DisplayFloatingText(hit.shownDamage, hpEffectParent.get(), combatSpeed);
        // The attacker's effect on the one hit.
        if (entity.isPlayer)
            combatEffect->DisplayMonsterAtkEffect(atkEffectParent.get(), combatSpeed);
        else
            combatEffect->DisplayPlayerAtkEffect(atkEffectParent.get(), combatSpeed);
    }
    RefreshUI();
}

void CombatInstance::SetSpeed(float combatSpeed) {
    if (auto* s = skel.get()) s->SetTimeScale(combatSpeed);
}

void CombatInstance::SetProgress(float waited, float interval) {
    if (!barUI) return;
    if (auto* slider = barUI->fightProgress.get()) {
        // The small floor keeps the strip's range above zero for an interval of 0. Waiting 1.5 of
        // an interval of 2 fills three quarters, and a longer wait stays at full.
        slider->maxValue = std::max(interval, 0.0001f);
        slider->SetValueWithoutNotify(std::clamp(waited, 0.0f, slider->maxValue));
    }
}

// Starts the present clip again under the current suffix, after the San state has changed. The
// playing name still carries the old suffix, so its kind is found by searching for the base name
// inside it. Idle and move loop, while attack and die play once.
void CombatInstance::Replay() {
    auto* s = skel.get();
    if (!s) return;
    // A copy on purpose: Playing returns a reference into the track that SetAnimation is about to
    // replace.
    const std::string now = s->Playing();
    for (const char* base : {"idle", "attack", "move", "die"}) {
        if (now.find(base) == std::string::npos) continue;
        const bool loop = std::string_view(base) == "idle" || std::string_view(base) == "move";
        s->SetAnimation(base + animPrefix, loop);
        return;
    }
}

// ---- PlayerCombat ---------------------------------------------------------------------------

void PlayerCombat::Init(const CombatEntity& e, CombatInstance* t) {
    // The base class reaches the HP and the timer strip through barUI, so it is pointed at the
    // curator's bar before anything is refreshed.
    barUI = characterBarUI;
    entity = e;
    if (characterBarUI)
        characterBarUI->Setup(e.hp, e.maxHp, static_cast<float>(e.san), static_cast<float>(e.maxSan), e.name);
    // State, suffix and rings are settled before the base Init, which starts the idle clip with
    // that suffix. Its RefreshUI then finds the state unchanged and does not replay the clip.
    currentSanState = CombatSanState(e.san, e.maxSan);
    animPrefix = std::string(art::SanSuffix(currentSanState));
    if (auto* a = player_tx1.get()) a->SetActive(currentSanState == PlayerSanState::Confused);
    if (auto* b = player_tx2.get()) b->SetActive(currentSanState == PlayerSanState::NearBreakdown);
    CombatInstance::Init(e, t);
}

void PlayerCombat::RefreshSanState() {
    const PlayerSanState state = CombatSanState(entity.san, entity.maxSan);
    // RefreshUI comes through here on every hit; without this return each hit would restart the
    // curator's clip.
    if (state == currentSanState) return;
    currentSanState = state;
    animPrefix = std::string(art::SanSuffix(state));
    if (auto* a = player_tx1.get()) a->SetActive(state == PlayerSanState::Confused);
    if (auto* b = player_tx2.get()) b->SetActive(state == PlayerSanState::NearBreakdown);
    Replay();
}

void PlayerCombat::RefreshUI() {
    if (characterBarUI) {
        characterBarUI->UpdateHp(entity.hp);
        characterBarUI->UpdateSan(static_cast<float>(entity.san));
    }
    // Sends the San of the fight to listeners outside the panel at every refresh. PlayerInfo
    // itself is not changed until EndCombat after a win.
    EventHandler::CallUpdateSanUIEvent(entity.san);
    RefreshSanState();
}

void PlayerCombat::Die() {
    // The die clip carries the suffix of the state last shown, and the rings are set to match that
    // same state.
    CombatInstance::Die();
    if (auto* a = player_tx1.get()) a->SetActive(currentSanState == PlayerSanState::Confused);
    if (auto* b = player_tx2.get()) b->SetActive(currentSanState == PlayerSanState::NearBreakdown);
}

void MonsterCombat::Init(const CombatEntity& e, CombatInstance* t) {
    barUI = monsterBarUI;
    // The bar gets its maximum, name and kind first, as the base Init goes on to refresh its HP.
    if (monsterBarUI) {
        const bool active = e.details.attackType == MonsterAttackType::Active;
        monsterBarUI->Setup(e.hp, e.maxHp, active ? HpBarType::ActiveMonster : HpBarType::PassiveMonster,
                            e.name);
    }
    CombatInstance::Init(e, t);
}

// ---- CombatUIController ---------------------------------------------------------------------

Monster* CombatUIController::CurrentMonster() const { return monster_.get(); }

void CombatUIController::Start() {
    // Start may run again without adding a second pair of listeners, which would make one press
    // count twice.
    if (wired_) return;
    wired_ = true;
    if (auto* b = speedBtn.get()) b->onClick.AddListener([this] { OnClickExpedite(); });
    if (auto* b = skipBtn.get()) b->onClick.AddListener([this] { OnClickSkip(); });
}

CombatInstance* CombatUIController::View(CombatSide side) const {
    // Either view can be null, the monster's whenever no fight is on, so callers test the result.
    if (side == CombatSide::Player) return playerCombat.get();
    return monsterCombat.get();
}

// Needs a loaded curator and otherwise does nothing. The pointer put into the monster's entity is
// what later lets EndCombat report the kill.
void CombatUIController::StartCombatWith(Monster& monster) {
    PlayerInfo* info = GameData::player();
    if (!info) return;
    CombatEntity m = CombatEntity::ForMonster(monster.monsterDetails);
    m.monster = &monster;
    StartCombat(CombatEntity::ForCurator(*info), m);
}

void CombatUIController::StartCombat(const CombatEntity& player, const CombatEntity& monster) {
    isSkipped = false;
    // The remembered speed is fitted to what is unlocked at present. If that changes the index,
    // EndCombat stores the new one.
    speed.currentSpeedIndex =
        CombatSpeedControl::ClampIndex(GameData::combatSpeedIndex, GameData::unLockCombatSpeedIndex);
    // A global flag that EndCombat clears again, so every way out of a fight has to pass through
    // there.
    GameData::IsCombat = true;
    // Held weakly: the monster may be gone (its scene unloaded) before the fight ends.
    monster_ = monster.monster;
    if (auto* ui = GameUIManager::Instance())
        if (AttackButtonUI* b = ui->AttackButton()) b->HideButton();
    if (GameObject* p = panel.get()) p->SetActive(true);
    LoadCombatBg();

    // The monster's view, made fresh for each fight.
    GameObject* parent = monsterParent.get();
    // Counts down because SetParent(nullptr) takes the child out of the list being walked.
    // Detaching first also leaves the parent empty for the new view, whenever Destroy takes
    // effect.
    if (parent)
        for (std::size_t i = parent->childCount(); i-- > 0;) {
            GameObject* c = parent->GetChild(i);
            c->SetParent(nullptr, false);
            engine::Destroy(c);
        }
    GameObject* view = engine::ui::CreateUiObject("MonsterView", parent, false);
    engine::RectOf(view)->StretchToParent(0);
    auto* fig = view->AddComponent<UIFigure>();
    // A monster without a figure of its own for fights uses the one it has in the ruins.
    fig->SetFigure(art::MonsterFigure(monster.details.combatPrefabPath.empty()
                                          ? monster.details.prefabPath
                                          : monster.details.combatPrefabPath));
    // Bosses stand taller, within the panel.
    fig->height =
        kFigureHeight * std::clamp(monster.details.scale > 0 ? monster.details.scale : 1.0f, 0.8f, 1.5f);
    // Both anchors are measured from the feet in figure heights, so they suit any size. A scale of
    // 1.2 gives a height of 396, with the number at 455.4 and the hit effect at 59.4. A scale of 2
    // is held to 1.5, and 0 counts as 1.
    GameObject* hpAnchor = engine::ui::CreateUiObject("HpEffectParent", view, false);
    engine::RectOf(hpAnchor)->Place({0.5f, 0}, {0, fig->height * 1.15f}, {10, 10});
    GameObject* atkAnchor = engine::ui::CreateUiObject("AtkEffectParent", view, false);
    engine::RectOf(atkAnchor)->Place({0.5f, 0}, {0, fig->height * 0.15f}, {10, 10});
    // These fields must be filled before mc->Init below, which already plays a clip and sets up
    // the bar through them.
    auto* mc = view->AddComponent<MonsterCombat>();
    mc->skel = fig;
    mc->side = CombatSide::Monster;
    mc->controller = this;
    mc->combatEffect = combatEffect.get();
    mc->hpEffectParent = hpAnchor;
    mc->atkEffectParent = atkAnchor;
    mc->monsterBarUI = monsterBar.get();
    monsterCombat = mc;

    PlayerCombat* pc = playerCombat.get();
    // The monster's component exists before either Init, so that each view can be given the other
    // as its target.
    if (pc) {
        pc->controller = this;
        pc->side = CombatSide::Player;
        pc->combatEffect = combatEffect.get();
        pc->Init(player, mc);
    }
    mc->Init(monster, pc);
    // The model starts once both views are ready, with the clip lengths of the figures really
    // shown. running_ follows, and only then does Update step the fight.
    fight_.Start(player, monster, ClipsOf(pc ? pc->skel.get() : nullptr, true), ClipsOf(fig, false));
    running_ = true;
    RefreshSpeedText();
    const float s = CombatSpeed();
    if (pc) pc->SetSpeed(s);
    mc->SetSpeed(s);
    engine::Log::InfoF("[战斗] {0} 对阵 {1}", player.name, monster.name);
}

// Copies the model's fighters into the views. Call it before whatever draws from entity, or the
// bars show the state before the last change.
void CombatUIController::SyncEntities() {
    if (auto* p = playerCombat.get()) p->entity = fight_.Player();
    if (auto* m = monsterCombat.get()) m->entity = fight_.Monster();
}

// Plays the events of a step in their order. The model already stands at the end of that step, so
// when a batch holds several hits, the bars show the final HP from the first one on.
void CombatUIController::Dispatch(const std::vector<CombatEvent>& events) {
    const float s = CombatSpeed();
    for (const CombatEvent& e : events) {
        CombatInstance* actor = View(e.side);
        switch (e.kind) {
            case CombatEventKind::AttackStarted:
                if (actor) actor->OnAttackStarted();
                // The monster in the ruins moves with its fight.
                if (Monster* m = monster_.get(); m && e.side == CombatSide::Monster) m->PlayAttack();
                break;
            case CombatEventKind::Hit: {
                // The event's side is the attacker: that view returns to idle, and the opposite
                // one gets the number and the effect.
                if (actor) actor->OnAttackLanded();
                if (Monster* m = monster_.get(); m && e.side == CombatSide::Player) m->PlayHit();
                CombatInstance* hit =
                    View(e.side == CombatSide::Player ? CombatSide::Monster : CombatSide::Player);
                // Must come before OnHit, which redraws the bar from the copy.
                SyncEntities();
                if (hit) hit->OnHit(e, s);
                break;
            }
            // A change of San state gets a new clip suffix and ring here without a full redraw of
            // the bars.
            case CombatEventKind::SanStateChanged:
                SyncEntities();
                if (auto* p = playerCombat.get()) p->RefreshSanState();
                break;
            case CombatEventKind::Died:
                // Starts the die clip only; the fight stays open until the Ended event, which
                // leaves the clip its time on screen.
                if (actor) actor->Die();
                break;
            case CombatEventKind::Ended:
                if (running_) {
                    // The end is passed through the loser's view, whose OnCombatEnd calls
                    // EndCombat with the winner.
                    const bool loser = !e.playerWin;
                    if (CombatInstance* v = View(loser ? CombatSide::Player : CombatSide::Monster))
                        v->OnCombatEnd();
                }
                // Leaves the loop at once, because EndCombat has cleared the fighters away and
                // later events would have nothing to act on.
                return;
        }
    }
}

void CombatUIController::Update() {
    if (!running_) return;
    const float s = CombatSpeed();
    // The figures take the same speed as the model, so an attack clip and its hit stay in step.
    if (auto* p = playerCombat.get()) p->SetSpeed(s);
    if (auto* m = monsterCombat.get()) m->SetSpeed(s);
    // The model counts in fight time: a frame of 1/60 s at speed 2 moves it on by 1/30 s.
    Dispatch(fight_.Step(engine::Time::deltaTime() * s));
    // Dispatch may just have ended the fight and destroyed the monster's view, so the running
    // state is tested again before the strips are drawn.
    if (!running_) return;
    // atkSpeed is used as the length of the wait between attacks, so it is the strip's full value
    // and a larger one means a slower fighter.
    for (CombatSide side : {CombatSide::Player, CombatSide::Monster})
        if (CombatInstance* v = View(side))
            v->SetProgress(fight_.WaitProgress(side), fight_.Of(side).entity.atkSpeed);
}

// Entry for damage that does not come from the model's own steps. It is booked at the model's
// present time and shown like any hit, but the attacker's clip is left alone.
void CombatUIController::DamageSide(CombatSide side, float damage) {
    if (!running_) return;
    const CombatEvent e = fight_.TakeDamage(side, damage, static_cast<float>(fight_.Now()));
    SyncEntities();
    if (CombatInstance* v = View(side)) v->OnHit(e, CombatSpeed());
}

void CombatUIController::OnClickExpedite() {
    // A refusal leaves the speed as it was and shows the locked hint. An accepted change applies
    // at once but is not stored until EndCombat.
    if (!speed.Expedite(GameData::unLockCombatSpeedIndex)) {
        if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(CombatSpeedControl::kLockedHint);
        return;
    }
    RefreshSpeedText();
    const float s = CombatSpeed();
    if (auto* e = combatEffect.get()) e->SetSpeed(s);
    if (auto* p = playerCombat.get()) p->SetSpeed(s);
    if (auto* m = monsterCombat.get()) m->SetSpeed(s);
}

void CombatUIController::OnClickSkip() {
    if (isSkipped) return;
    ResolveCombatImmediately();
}

// Lets the model work out the rest of the fight in one go. No events are dispatched, so the blows
// in between show no numbers or clips; the bars jump to the result and EndCombat is called
// directly.
void CombatUIController::ResolveCombatImmediately() {
    if (!running_) return;
    const std::optional<CombatEvent> end = fight_.Skip();
    if (!end) return;  // someone already fell: that fight ends by itself
    // Set only after a skip that worked. A press refused by the model leaves the flag clear and
    // the fight running.
    isSkipped = true;
    SyncEntities();
    if (auto* p = playerCombat.get()) p->RefreshUI();
    if (auto* m = monsterCombat.get()) m->RefreshUI();
    EndCombat(end->playerWin);
}

void CombatUIController::EndCombat(bool playerWin) {
    if (!running_) return;  // one end per fight
    // Cleared before the events below go out, so a listener that comes back here finds the fight
    // over and returns at the first line.
    running_ = false;
    // The speed is written to storage only when it differs from the remembered one, so most fights
    // cause no write here.
    if (speed.currentSpeedIndex != GameData::combatSpeedIndex) {
        GameData::combatSpeedIndex = speed.currentSpeedIndex;
        LocalStorage::SaveInt(static_cast<float>(speed.currentSpeedIndex), "combatSpeedIndex");
    }
    engine::Log::Info("战斗结束");
    if (Player* p = Player::Instance()) p->PlayerInputIsDisabled = false;
    // Order matters: numbers and hit effects hang under the monster's anchors, and destroying the
    // view first would take them out of the pool for good.
    if (auto* fx = combatEffect.get()) fx->Reclaim();
    if (auto* m = monsterCombat.get()) engine::Destroy(m->gameObject());
    monsterCombat = nullptr;
    GameData::IsCombat = false;
    // Taken before the weak reference is dropped, since the kill is reported further down. It is
    // null when the monster went away during the fight, and then no kill is reported.
    Monster* ruinsMonster = monster_.get();
    monster_ = nullptr;
    // After a loss nothing is written back or saved here and the panel is left open; listeners of
    // the San event take over from this point.
    if (!playerWin) {
        EventHandler::CallSanValueZeroEvent(DeathVisualMode::Simple);
        return;
    }
    PlayerInfo* info = GameData::player();
    if (info) {
        // The curator's HP and San lived in the model during the fight and reach PlayerInfo here,
        // ahead of the update event and the save that read it.
        info->hpValue = fight_.Player().hp;
        info->sanValue = fight_.Player().san;
    }
    if (ruinsMonster)
        if (auto* mm = MonsterManager::Instance()) mm->OnMonsterKilled(*ruinsMonster);
    if (GameObject* p = panel.get()) p->SetActive(false);
    if (info) EventHandler::CallUpdatePlayerInfoEvent(*info);
    // The kill, its drop and the curator's state survive a restart.
    if (SaveStore* store = GameData::Store(); store && GameData::gameInfo()) store->SaveCurrentGame();
}

// Each failure is logged and leaves the background as it was, so a missing picture does not stop
// the fight.
void CombatUIController::LoadCombatBg() {
    GameInfo* run = GameData::gameInfo();
    const MapLevelDetails* level = run ? run->LevelDetails() : nullptr;
    if (!level || level->combatBgPath.empty()) {
        engine::Log::Warning("CombatBgPath is null or empty");
        return;
    }
    auto sprite = engine::Resources::Load<engine::Sprite>(level->combatBgPath);
    if (!sprite) {
        engine::Log::Error("Failed to load combat bg sprite: " + level->combatBgPath);
        return;
    }
    if (auto* bg = background.get()) {
        bg->sprite = sprite;
        // The image starts out with the dark panel colour, which would tint the sprite; white
        // shows it unchanged.
        bg->color = engine::Color::White();
    }
}

void CombatUIController::RefreshSpeedText() {
    if (auto* t = speedText.get()) t->SetText(speed.Label());
}

// ---- the panel ------------------------------------------------------------------------------

namespace {

GameObject* At(GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
               Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(o)->Place(anchor, pos, size, pivot);
    return o;
}

engine::Text* Caption(GameObject* parent, float size, engine::Color c) {
    auto* t = parent->AddComponent<engine::Text>();
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = c;
    t->outlineWidth = 2;
    t->outlineColor = engine::Color{0, 0, 0, 200};
    t->wrap = false;
    return t;
}

// The thin attack-timer strip under a bar.
engine::Slider* TimerStrip(GameObject* parent, Vec2 pos, engine::Color fill) {
    engine::Slider* s = shell::Slider(parent, "FightProgress", {400, 48});
    engine::RectOf(s->gameObject())->Place({0.5f, 0.5f}, pos, {400, 48});
    // The strip is a slider used as a gauge: it takes no input and its handle is hidden.
    s->interactable = false;
    if (GameObject* handle = s->gameObject()->FindChild("Handle Slide Area")) handle->SetActive(false);
    // Sets the top of the gradient and the base colour to the same value, which makes the fill one
    // flat colour.
    if (auto* f = s->fillRect.get())
        if (auto* img = f->GetComponent<engine::Image>()) img->color = *(img->gradientTop = fill);
    s->SetValueWithoutNotify(0);
    return s;
}

}  // namespace

// Builds the panel once, hidden, and wires it to a controller. Later children are drawn over
// earlier ones, so the order of creation is the order of layers. The monster's side stays an empty
// parent that StartCombat fills anew for each fight.
CombatUIController* CombatUIController::BuildPanel(GameObject* canvas) {
    GameObject* panel = engine::ui::CreateUiObject("CombatPanel", canvas);
    panel->SetActive(false);
    auto* shade = panel->AddComponent<engine::Image>();
    shade->color = engine::Color{8, 6, 5, 236};
    shade->raycastTarget = true;  // the ruins under it take no presses

    GameObject* stage = At(panel, "Stage", {0.5f, 0.5f}, {0, 60}, {1020, 1240});
    auto* bg = stage->AddComponent<engine::Image>();
    bg->color = theme::kPanelDeep;
    bg->raycastTarget = false;
    GameObject* frame = engine::ui::CreateUiObject("Frame", stage);
    engine::RectOf(frame)->StretchToParent(0);
    auto* fr = frame->AddComponent<engine::Image>();
    fr->color = engine::Color::Clear();
    fr->borderWidth = 5;
    fr->borderColor = theme::kEdge;
    fr->cornerRadius = 6;
    fr->raycastTarget = false;

    // The curator on the left, facing right.
    GameObject* curatorObj = At(stage, "Curator", {0.5f, 0.5f}, {-250, -300}, {360, 520}, {0.5f, 0});
    // The object's pivot is at its bottom centre, so its position, 300 below the stage's middle,
    // is where the feet stand. The monster's parent has the same height and pivot, which puts both
    // on one ground line.
    auto* curFig = curatorObj->AddComponent<UIFigure>();
    curFig->SetFigure(art::CuratorFigure());
    curFig->height = kFigureHeight;
    curFig->animator.flipX = true;
    // The same 1.15 and 0.15 of the figure's height that StartCombat uses for a monster: 379.5 and
    // 49.5 above the feet.
    GameObject* curHp = At(curatorObj, "HpEffectParent", {0.5f, 0}, {0, kFigureHeight * 1.15f}, {10, 10});
    GameObject* curAtk = At(curatorObj, "AtkEffectParent", {0.5f, 0}, {0, kFigureHeight * 0.15f}, {10, 10});
    // Draws a ring: a clear square of 150 with a border and a corner radius of half its side. It
    // starts hidden, and PlayerCombat shows the first for Confused and the second for
    // NearBreakdown.
    auto overlay = [&](const char* name, engine::Color c) {
        GameObject* o = At(curatorObj, name, {0.5f, 0}, {0, kFigureHeight * 1.1f}, {150, 150});
        auto* img = o->AddComponent<engine::Image>();
        img->color = engine::Color::Clear();
        img->borderWidth = 6;
        img->borderColor = c;
        img->cornerRadius = 75;
        img->raycastTarget = false;
        o->SetActive(false);
        return o;
    };
    GameObject* tx1 = overlay("player_tx1", engine::Color{170, 150, 220, 170});
    GameObject* tx2 = overlay("player_tx2", engine::Color{220, 70, 90, 200});

    // The monster on the right, facing left.
    GameObject* monsterParent = At(stage, "Monster", {0.5f, 0.5f}, {250, -300}, {360, 520}, {0.5f, 0});

    // The bars: the curator's with HP and San, the monster's with HP; each with its attack timer.
    GameObject* playerBarObj = At(panel, "PlayerBar", {0.5f, 0.5f}, {-255, 560}, {480, 190});
    auto* pbBack = playerBarObj->AddComponent<engine::Image>();
    pbBack->color = engine::Color{20, 16, 12, 210};
    pbBack->cornerRadius = 16;
    pbBack->borderWidth = 3;
    pbBack->borderColor = theme::kEdge;
    pbBack->raycastTarget = false;
    GameObject* pName = At(playerBarObj, "NameText", {0.5f, 0.5f}, {0, 58}, {440, 50});
    auto* pNameText = Caption(pName, 36, theme::kParchment);
    // Filled in by Create, since HpBarUI needs the bar's background as well as the bar.
    engine::Image* hpBack = nullptr;
    BaseBarUI* hp =
        BaseBarUI::Create(playerBarObj, "HpBar", "HpText", {0, 10}, {420, 32}, theme::kDanger, &hpBack);
    auto* hpUi = hp->gameObject()->AddComponent<HpBarUI>();
    hpUi->bar = hp;
    hpUi->background = hpBack;
    BaseBarUI* san = BaseBarUI::Create(playerBarObj, "SanBar", "SanText", {0, -34}, {420, 32},
                                       engine::Color{96, 132, 196});
    auto* sanUi = san->gameObject()->AddComponent<SanBarUI>();
    sanUi->bar = san;
    auto* cbar = playerBarObj->AddComponent<CharacterBarUI>();
    cbar->nameText = pNameText;
    cbar->hpBar = hpUi;
    cbar->sanBar = sanUi;
    cbar->fightProgress = TimerStrip(playerBarObj, {0, -70}, theme::kWarm);

    MonsterBarUI* mbar = MonsterBarUI::Create(panel);
    GameObject* mbarObj = mbar->gameObject();
    // Mirrors the curator's bar: same size and height, with x 255 against -255.
    engine::RectOf(mbarObj)->Place({0.5f, 0.5f}, {255, 560}, {480, 190});
    auto* mbBack = mbarObj->AddComponent<engine::Image>();
    mbBack->color = engine::Color{20, 16, 12, 210};
    mbBack->cornerRadius = 16;
    mbBack->borderWidth = 3;
    mbBack->borderColor = theme::kEdge;
    mbBack->raycastTarget = false;
    // Puts the bar directly after the curator's in the panel's order, so both lie on the same
    // layer.
    mbarObj->SetSiblingIndex(playerBarObj->GetSiblingIndex() + 1);
    // Larger than the tag over the ruins.
    if (GameObject* n = mbarObj->FindChild("NameText")) {
        engine::RectOf(n)->Place({0.5f, 0.5f}, {0, 58}, {440, 50});
        n->GetComponent<engine::Text>()->fontSize = 36;
    }
    // With no San bar here, the HP bar and its text take the middle of the box.
    for (const char* part : {"HpBar", "HpText"})
        if (GameObject* o = mbarObj->FindChild(part))
            engine::RectOf(o)->Place({0.5f, 0.5f}, {0, 0}, {420, 36});
    if (GameObject* t = mbarObj->FindChild("HpText")) t->GetComponent<engine::Text>()->fontSize = 26;
    mbar->fightProgress = TimerStrip(mbarObj, {0, -70}, theme::kWarm);

    // Speed and skip under the stage.
    engine::Button* speedBtn =
        shell::TextButton(panel, "SpeedBtn", "x1", {300, 120}, shell::ButtonKind::Secondary);
    engine::RectOf(speedBtn->gameObject())->Place({0.5f, 0.5f}, {-200, -700}, {300, 120});
    engine::Button* skipBtn =
        shell::TextButton(panel, "SkipBtn", "跳过", {300, 120}, shell::ButtonKind::Primary);
    engine::RectOf(skipBtn->gameObject())->Place({0.5f, 0.5f}, {200, -700}, {300, 120});

    // The effect pool above everything of the stage.
    GameObject* fx = engine::ui::CreateUiObject("CombatEffect", panel);
    engine::RectOf(fx)->StretchToParent(0);
    auto* effects = fx->AddComponent<CombatEffect>();

    auto* pc = curatorObj->AddComponent<PlayerCombat>();
    pc->skel = curFig;
    // The same bar is held twice: as the curator's own type for San, and as the base type for HP
    // and the timer strip.
    pc->characterBarUI = cbar;
    pc->barUI = cbar;
    pc->hpEffectParent = curHp;
    pc->atkEffectParent = curAtk;
    pc->player_tx1 = tx1;
    pc->player_tx2 = tx2;
    pc->combatEffect = effects;

    // The controller lives beside the panel, so it is there while the panel is hidden.
    GameObject* host = engine::ui::CreateUiObject("CombatUIController", canvas, false);
    // Takes references to the parts that last as long as the panel. monsterCombat is left out, as
    // it is set and cleared with each fight.
    auto* c = host->AddComponent<CombatUIController>();
    c->panel = panel;
    c->background = bg;
    c->monsterParent = monsterParent;
    c->playerCombat = pc;
    c->speedBtn = speedBtn;
    c->speedText = shell::ButtonLabel(speedBtn);
    c->skipBtn = skipBtn;
    c->combatEffect = effects;
    c->monsterBar = mbar;
    return c;
}

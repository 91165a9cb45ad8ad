/*
 * Runs the monsters of a ruins map from restore to death, plus the orbs and fireballs that fly
 * around them. Once the map has loaded, MonsterManager rebuilds its monsters from the run's saved
 * cells; each physics step it then finds who can reach the curator, lets active monsters ask for a
 * fight and offers the nearest passive one on the attack button. A kill enters through
 * OnMonsterKilled, which clears the manager's records before Monster::OnKilled drops the box,
 * spawns the orb and destroys the object. Rewards are credited when the orb is collected, not at
 * the kill. GameData::IsCombat pauses the checks during a fight.
 */
#include "combat/monster.hpp"

#include <cmath>

#include "combat/combat_effects.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/shared_random.hpp"
#include "core/model/utility.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/widgets.hpp"
#include "engine/ui/world_anchor.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/model/ruins_rules.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/art_kit.hpp"

using engine::GameObject;
using engine::Vec2;

namespace {
Vec2 Flat(engine::Vector3 v) { return {v.x, v.y}; }
constexpr float kFigureScale = 1.0f;
// The container screens' drop hook.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { MonsterManager::createBox = nullptr; });
}  // namespace

// ---- Monster --------------------------------------------------------------------------------

Vec2 Monster::Center() const { return Flat(gameObject()->position()); }

Vec2 Monster::EyePoint() const { return eye ? Flat(eye->position()) : Center(); }

void Monster::Start() { PlayIdle(); }

void Monster::PlayIdle() {
    // Being in the Idle state does not prove that a clip is playing, so an empty track 0 still
    // gets the loop here. A dead monster gets nothing, which keeps the fall from being replaced.
    if (isDead || currentState == MonsterAnimState::Idle) {
        if (auto* s = skeleton.get(); s && !isDead && !s->animator.Current(0))
            s->SetAnimation(0, "idle", true);
        return;
    }
    currentState = MonsterAnimState::Idle;
    if (auto* s = skeleton.get()) s->SetAnimation(0, "idle", true);
}

// One-shot clips fall back to idle by themselves: the state set here differs from Idle, so
// PlayIdle starts the loop again when the clip completes.
void Monster::PlayOnce(const char* clip, MonsterAnimState state) {
    if (isDead) return;
    currentState = state;
    auto* s = skeleton.get();
    if (!s) return;
    if (engine::TrackEntry* t = s->SetAnimation(0, clip, false))
        t->onComplete = [this](engine::TrackEntry&) { PlayIdle(); };
}

void Monster::PlayHit() { PlayOnce("hit", MonsterAnimState::Hit); }
void Monster::PlayAttack() { PlayOnce("attack", MonsterAnimState::Attack); }

void Monster::PlayDie(std::function<void()> onComplete) {
    currentState = MonsterAnimState::Die;
    auto* s = skeleton.get();
    engine::TrackEntry* t = s ? s->SetAnimation(0, "die", false) : nullptr;
    // Without a figure or a die clip the callback runs at once, so whatever waits for the end of
    // the fall still happens.
    if (!t) {
        if (onComplete) onComplete();
        return;
    }
    t->onComplete = [cb = std::move(onComplete)](engine::TrackEntry&) {
        if (cb) cb();
    };
}

void Monster::LateUpdate() {
    // The name tag shows only while the monster's head is in view.
    if (GameObject* c = canvas.get()) {
        bool inView = false;
        engine::Camera2D* cam = engine::Camera2D::main();
        if (cam && target) {
            const Vec2 s = cam->WorldToScreen(Flat(target->position()));
            const Vec2 size = engine::Camera2D::ScreenSize();
            // Screen pixels become 0..1 with y turned upwards: (960, 270) on a 1920 x 1080 screen
            // gives (0.5, 0.75). An empty screen size gives -1, which counts as out of view.
            const float vx = size.x > 0 ? s.x / size.x : -1, vy = size.y > 0 ? 1 - s.y / size.y : -1;
            inView = vx > 0 && vx < 1 && vy > 0 && vy < 1;
        }
        if (c->activeSelf() != inView) c->SetActive(inView);
    }
    // The sorting order falls as y rises: y 2.5 gives -250 and y 1 gives -100, so a figure lower
    // on the map gets the higher order. It is refreshed each frame because it depends on the
    // position.
    if (auto* s = skeleton.get())
        s->sortingOrder = -static_cast<int>(std::nearbyint(gameObject()->position().y * 100));
    if (GameObject* ring = atkRange.get())
        if (auto* r = ring->GetComponent<engine::OutsideCircleRenderer>()) r->center = Center();
}

void Monster::OnDestroy() {
    // The bar is created for the shared world canvas and not under the monster, so it has to be
    // removed separately.
    if (GameObject* c = canvas.get()) engine::Destroy(c);
}

int Monster::TryGiveSanReward() {
    // Each call takes a new draw from the shared random source, so call it once per kill and keep
    // the result.
    return monster_rules::SanRewardFor(monsterDetails, SharedRandom::NextDouble());
}

int Monster::TryGiveHpReward() { return monsterDetails.hpReward; }

// The order matters: the drop and the orb need the cell and position of a live object, and the
// figure must be moved out before the object is destroyed. isDead makes a second call do nothing,
// so the rewards are not given twice.
void Monster::OnKilled() {
    if (isDead) return;
    HandleDeathLogic();
    LeaveRemains();
    isDead = true;
    currentState = MonsterAnimState::Die;
    engine::Destroy(gameObject());
}

void Monster::LeaveRemains() {
    // The monster is gone at once (its cell, tag and reach with it); only its figure stays behind
    // to play the fall in the ruins, and goes when the clip ends.
    engine::FigureAnimation* fig = skeleton.get();
    if (!fig) return;
    GameObject* body = fig->gameObject();
    // Moving the figure up to the monster's own parent takes it out of the object that OnKilled
    // destroys next.
    body->SetParent(gameObject()->parent(), true);
    body->SetName("Remains_" + GridPos());
    // The clip outlives the monster, so the callback captures a reference to the body instead of
    // the monster, and checks that the body still exists when the clip ends.
    engine::Ref<GameObject> ref = body;
    PlayDie([ref] {
        if (GameObject* o = ref.get()) engine::Destroy(o);
    });
    // From here the figure belongs to the remains; clearing the field stops LateUpdate from
    // driving it through the monster.
    skeleton = nullptr;
}

void Monster::HandleDeathLogic() {
    GameInfo* run = GameData::gameInfo();
    // 1. The container drop on the monster's cell.
    if (const AppearRuins* drop = Utility::SelectItemByWeight(monsterDetails.boxs)) {
        // A set hook takes over the drop completely. Otherwise the box is recorded in the run
        // first, and drawn only if the run accepted it.
        if (MonsterManager::createBox) {
            MonsterManager::createBox(GridPos(), drop->code);
        } else if (run && run->CreateBox(GridPos(), drop->code)) {
            CellPos cell;
            if (Utility::TryParseGridPos(GridPos(), cell))
                if (TileMapManager* tiles = TileMapManager::Instance()) tiles->DrawBox(cell.x, cell.y);
        }
    }
    // 2. A boss counts towards advert-free purification, up to 3.
    if (PlayerInfo* info = GameData::player(); info && monsterDetails.monsterType == MonsterType::Boss) {
        info->SetAd_freeTaskProgress(
            monster_rules::BossProgressAfterKill(info->Ad_freeTaskProgress(), monsterDetails.monsterType));
        if (auto* ui = GameUIManager::Instance())
            if (TaskProgress* p = ui->AdFreeTaskProgress()) p->UpdateProgress(info->Ad_freeTaskProgress());
    }
    // 3-5. The rewards and their orb.
    const int san = TryGiveSanReward();
    const int hp = TryGiveHpReward();
    // Nothing is credited yet: the orb carries both amounts until RecoverOrb::FinalApplyReward. A
    // kill that gives neither leaves no orb.
    if (hp > 0 || san > 0) SpawnRecoverOrb(hp, san);
}

void Monster::SpawnRecoverOrb(int hp, int san) {
    VFXManager* vfx = VFXManager::Instance();
    Player* player = Player::Instance();
    TileMapManager* tiles = TileMapManager::Instance();
    if (!vfx || !player) return;
    PoolTemplate prefab;
    switch (monster_rules::OrbFor(hp, san)) {
        case monster_rules::OrbKind::HpSan:
            prefab = vfx->hpSanOrbPrefab;
            break;
        case monster_rules::OrbKind::Hp:
            prefab = vfx->hpOrbPrefab;
            break;
        case monster_rules::OrbKind::San:
            prefab = vfx->sanOrbPrefab;
            break;
        case monster_rules::OrbKind::None:
            return;
    }
    // The spawn rule works in cell units; the map's origin is added back.
    const Vec2 origin = tiles ? tiles->CellToWorld2D({0, 0}) : Vec2{};
    // With the origin at (10, 5), a monster at (12.5, 7.5) is passed on as (2.5, 2.5), and a
    // returned spot of (3, 2) is placed at (13, 7).
    const Vec2 here = Center() - origin;
    const Vec2 playerAt = Flat(player->GetPosition());
    const Vector2Int playerCell = tiles ? tiles->WorldToCell(playerAt) : Vector2Int{};
    const engine::Vector3 spot =
        GameData::GetRandomSpawnPosAvoidCell({here.x, here.y, 0}, playerCell, 0.5f, 1.5f);
    if (!vfx->HasPools()) vfx->CreatePools();
    GameObject* o = vfx->ReuseObject(prefab, {spot.x + origin.x, spot.y + origin.y, 0});
    if (!o) return;
    // A reused object may still carry its RecoverOrb from an earlier kill; the component is added
    // only when absent, and Init then resets its state.
    auto* orb = o->GetComponent<RecoverOrb>();
    if (!orb) orb = o->AddComponent<RecoverOrb>();
    o->SetActive(true);
    orb->Init(hp, san, player->gameObject());
}

// ---- MonsterManager -------------------------------------------------------------------------

void MonsterManager::OnSingletonAwake() {
    if (!MonsterParentTransform) MonsterParentTransform = gameObject();
}

void MonsterManager::OnEnable() {
    EventHandler::AfterMapLoadSucEvent.Subscribe(this, &MonsterManager::OnMapLoaded);
}
void MonsterManager::OnDisable() {
    EventHandler::AfterMapLoadSucEvent.Unsubscribe(this, &MonsterManager::OnMapLoaded);
}

void MonsterManager::OnMapLoaded() {
    lookAt = GameObject::FindWithTag("Player");
    SpawnMonsterFromData();
}

// Rebuilds the whole set from the run's saved data, so it can run again on a later map load. Old
// monsters are destroyed directly and not through OnKilled, so a reload drops no boxes and gives
// no rewards.
void MonsterManager::SpawnMonsterFromData() {
    GameInfo* run = GameData::gameInfo();
    if (!run) return;
    for (auto& [key, ref] : monsterDic)
        if (Monster* m = ref.get()) engine::Destroy(m->gameObject());
    monsterDic.clear();
    nearestMonster = nullptr;
    TileMapManager* tiles = TileMapManager::Instance();
    for (const auto& [key, code] : run->MonsetrDatas()) {
        CellPos cell;
        // A bad key or an unknown code costs only that entry: it is logged and the remaining
        // monsters are still created.
        if (!Utility::TryParseGridPos(key, cell)) {
            engine::Log::Warning("[怪物恢复] 无法解析 gridPos: " + key);
            continue;
        }
        const MonsterDetails* row = ConfigManager::Instance().monsterConfigs.GetMonsterDetailsByCode(code);
        if (!row) {
            engine::Log::ErrorF("[怪物恢复] 找不到 code 为 {0} 的怪物配置", code);
            continue;
        }
        const engine::Vector3 world =
            tiles ? tiles->CellToWorld({cell.x, cell.y}) : engine::Vector3{float(cell.x), float(cell.y), 0};
        CreateMonsterFromSave(world, key, code, *row);
    }
    engine::Log::InfoF("[宝箱恢复] 成功恢复 {0} 个宝箱", run->BoxDatas().size());
    // Opens the gate in Check. The early return without a run does not reach this line.
    restored_ = true;
}

Monster* MonsterManager::CreateMonsterFromSave(engine::Vector3 cellWorld, const std::string& gridPos,
                                               int code, const MonsterDetails& details) {
    GameObject* parent = MonsterParentTransform ? MonsterParentTransform.get() : gameObject();
    GameObject* o = GameObject::Create("Monster_" + gridPos, parent);
    // Half a unit on each axis moves the monster from the cell's corner to its middle; with no
    // tile map, cell (3, 4) puts it at (3.5, 4.5).
    o->SetPosition({cellWorld.x + 0.5f, cellWorld.y + 0.5f, 0});
    auto* m = o->AddComponent<Monster>();
    m->SetCode(code);
    m->monsterDetails = details;
    m->SetGridPos(gridPos);
    m->id = static_cast<int>(monsterDic.size());

    GameObject* skel = GameObject::Create("Skeleton", o);
    skel->SetLocalPosition({0, -0.4f, 0});
    auto* fig = skel->AddComponent<engine::FigureAnimation>();
    fig->SetFigure(art::MonsterFigure(details));
    // A missing or negative scale in the row counts as 1, so the figure never vanishes or flips
    // because of it.
    fig->scale = kFigureScale * (details.scale > 0 ? details.scale : 1);
    m->skeleton = fig;

    const bool active = details.attackType == MonsterAttackType::Active;
    GameObject* ring = GameObject::Create("AtkRange", o);
    ring->SetLocalScale({details.atkRange, details.atkRange, 1});
    auto* r = ring->AddComponent<engine::OutsideCircleRenderer>();
    r->color = engine::Color{0, 0, 0, 0};
    r->edgeColor = active ? engine::Color{235, 70, 79, 90} : engine::Color{218, 180, 92, 80};
    r->edgeWidth = 0.04f;
    r->radius = details.atkRange * 0.5f;  // the reach: half the range
    r->sortingOrder = -800000;
    m->atkRange = ring;

    GameObject* eye = GameObject::Create("Eye", o);
    eye->SetLocalPosition({0, 0.1f, 0});
    m->eye = eye;
    GameObject* head = GameObject::Create("Target", o);
    // The head point starts from the figure's own offset of -0.4 and grows with its scale: 0.65 at
    // scale 1 and 1.7 at scale 2. The name bar hangs on this point, and LateUpdate tests it for
    // visibility.
    head->SetLocalPosition({0, -0.4f + fig->scale * 1.05f, 0});
    m->target = head;

    // Without the world canvas the monster simply has no bar; canvas stays unset and LateUpdate
    // skips the visibility test.
    if (auto* labels = GameWorldCanvasManager::Instance()) {
        MonsterBarUI* bar = MonsterBarUI::Create(labels->gameObject());
        bar->gameObject()->SetName("MonsterBar_" + gridPos);
        labels->Attach(bar->gameObject(), head, {0, 0.35f});
        bar->Setup(static_cast<float>(details.hp), static_cast<float>(details.hp),
                   active ? HpBarType::ActiveMonster : HpBarType::PassiveMonster, details.name);
        m->monsterBarUI = bar;
        m->canvas = bar->gameObject();
    }
    // The key must equal the monster's GridPos, because OnMonsterKilled looks the monster up by
    // it.
    monsterDic[gridPos] = m;
    return m;
}

Monster* MonsterManager::Find(const std::string& gridPos) const {
    auto it = monsterDic.find(gridPos);
    return it == monsterDic.end() ? nullptr : it->second.get();
}

bool MonsterManager::CanMonsterAttackPlayer(const Monster& monster, Vec2 playerPos, float atkRange) const {
    // The cheap distance test comes first, so a ray is cast only for monsters near enough to
    // matter.
    if (!monster_rules::WithinRange(monster.Center(), playerPos, atkRange)) return false;
    const Vec2 eye = monster.EyePoint();
    const Vec2 dir = monster_rules::SightDirection(eye, playerPos);
    const engine::LayerMask mask = engine::LayerMask::GetMask({"Player", "Wall"});
    // The mask holds both walls and the player, so the tag of what the ray meets decides: a wall
    // standing in between is hit instead of the player and blocks the attack.
    const engine::Physics2D::Hit hit = engine::Physics2D::Raycast(eye, dir, atkRange, mask);
    return hit && hit.tag() == "Player";
}

void MonsterManager::UpdateMonsterDir(Monster& monster) {
    GameObject* target = lookAt.get();
    auto* s = monster.skeleton.get();
    if (!target || !s) return;
    // The figures are drawn facing left; mirrored they face right.
    s->SetFlipX(monster_rules::FacesRight(target->position().x, monster.Center().x));
}

void MonsterManager::FixedUpdate() { Check(); }

void MonsterManager::Check() {
    // Nothing is examined during a fight or before the first restore, so the button and the reach
    // states keep their last values.
    if (GameData::IsCombat || !restored_) return;
    if (!lookAt) lookAt = GameObject::FindWithTag("Player");
    GameObject* player = lookAt.get();
    if (!player) return;
    const Vec2 p = Flat(player->position());
    monster_rules::NearestPicker picker;
    // The picker remembers only an index, so the candidates are kept here in the order they were
    // offered; the index passed must be the size before the push.
    std::vector<Monster*> seen;
    for (auto& [key, ref] : monsterDic) {
        Monster* m = ref.get();
        if (!m || m->isDead) continue;
        UpdateMonsterDir(*m);
        // Half the range is the reach, matching the radius of the ring drawn around the monster: a
        // range of 4 reaches 2 units.
        const bool reach = CanMonsterAttackPlayer(*m, p, m->monsterDetails.atkRange * 0.5f);
        // Recorded before the early continue, so a monster the curator has walked away from is set
        // back to false.
        attackStateDic[m].isInRange = reach;
        if (!reach) continue;
        if (m->monsterDetails.attackType == MonsterAttackType::Passive) {
            // Squared distances order the same way as real ones and save the square root; an
            // offset of (3, 4) is offered as 25.
            const Vec2 d = m->Center() - p;
            picker.Offer(static_cast<int>(seen.size()), d.x * d.x + d.y * d.y);
            seen.push_back(m);
        } else if (!m->hasTriggeredBattleStart && !GameData::IsCombat) {
            // A handler that accepts must set IsCombat before this call returns: the condition
            // above then stops other active monsters in the same pass from asking too. Handlers
            // must not change monsterDic here, as the loop is still walking it.
            EventHandler::CallTriggerStartCombatEvent(*m);
            // Marked only when this request started a fight; a refused one may come again.
            if (GameData::IsCombat) m->hasTriggeredBattleStart = true;
        }
    }
    nearestMonster = picker.Best() ? seen[static_cast<std::size_t>(*picker.Best())] : nullptr;
    if (auto* ui = GameUIManager::Instance())
        if (AttackButtonUI* button = ui->AttackButton()) {
            // IsCombat is read again because the loop above may just have started a fight, in
            // which case the button goes away. HideButton is called only while something is left
            // to hide, not on each step.
            if (nearestMonster && !GameData::IsCombat)
                button->ShowButton(*nearestMonster);
            else if (button->gameObject()->activeSelf() || button->Target())
                button->HideButton();
        }
}

void MonsterManager::OnMonsterKilled(Monster& monster) {
    auto it = monsterDic.find(monster.GridPos());
    // The entry must hold this very monster. A repeated report, or one for a monster since
    // replaced on that cell, is ignored, so the kill count rises once per monster.
    if (it == monsterDic.end() || it->second.get() != &monster) return;
    if (GameInfo* run = GameData::gameInfo()) {
        ++run->killedMonsterCount;
        if (auto* ui = GameUIManager::Instance())
            if (TaskProgress* strip = ui->ExitTaskProgress()) strip->UpdateProgress(run->killedMonsterCount);
        // Erased from the run as well, or the next restore would bring the monster back.
        run->MonsetrDatas().erase(monster.GridPos());
    }
    monsterDic.erase(it);
    attackStateDic.erase(&monster);
    if (nearestMonster == &monster) nearestMonster = nullptr;
    if (auto* ui = GameUIManager::Instance())
        if (AttackButtonUI* b = ui->AttackButton(); b && b->Target() == &monster) b->HideButton();
    // Comes last because it destroys the object: the dictionaries, the nearest pointer and the
    // button have to let go of the monster first.
    monster.OnKilled();
}

// ---- RecoverOrb -----------------------------------------------------------------------------

void RecoverOrb::Awake() { originalScale = gameObject()->localScale(); }

// Orbs are reused, so everything a former flight changed is reset here. The scale matters most,
// since collecting shrinks it to 0; originalScale comes from Awake, which must have run before.
void RecoverOrb::Init(int hp, int san, GameObject* anchor) {
    hpReward = hp;
    sanReward = san;
    playerAnchor = anchor;
    // Where the curator stood at the spawn; Update holds the orb still until they are more than
    // 0.01 away from it.
    playerStartPos = anchor ? Flat(anchor->position()) : Vec2{};
    attracting = false;
    isCollecting = false;
    velocity = {};
    collectTimer_ = 0;
    gameObject()->SetLocalScale(originalScale);
}

void RecoverOrb::Update() {
    GameObject* anchor = playerAnchor.get();
    if (!anchor) return;
    const float dt = engine::Time::deltaTime();
    const Vec2 player = Flat(anchor->position());
    Vec2 pos = Flat(gameObject()->position());
    if (!isCollecting) {
        // Waits for the curator to move, then follows.
        if (!attracting && Vec2::Distance(player, playerStartPos) > 0.01f) attracting = true;
        if (!attracting) return;
        pos = monster_rules::SmoothDamp(pos, player, velocity, smoothTime, dt);
        gameObject()->SetPosition({pos.x, pos.y, 0});
        if (Vec2::Distance(pos, player) <= collectDistance) {
            // Start and end are frozen at this moment: the orb shrinks towards the place where the
            // curator was caught up with, even if they walk on.
            isCollecting = true;
            collectTimer_ = 0;
            collectStartScale_ = gameObject()->localScale();
            collectStartPos_ = pos;
            collectEndPos_ = player;
        }
        return;
    }
    collectTimer_ += dt;
    // EaseInOut clamps its input, so k reaches exactly 1 once the duration has passed. Halfway
    // through, k is 0.5 and the orb has half its size; a duration of 0 or less finishes on the
    // first collecting frame.
    const float k = monster_rules::EaseInOut(shrinkDuration > 0 ? collectTimer_ / shrinkDuration : 1);
    const float s = 1 - k;
    gameObject()->SetLocalScale({collectStartScale_.x * s, collectStartScale_.y * s, collectStartScale_.z});
    const Vec2 at = Vec2::Lerp(collectStartPos_, collectEndPos_, k);
    gameObject()->SetPosition({at.x, at.y, 0});
    if (k >= 1) {
        gameObject()->SetLocalScale({0, 0, collectStartScale_.z});
        // Runs once per flight: the flags are cleared and the orb is switched off right after it,
        // ready for the next Init.
        FinalApplyReward();
        isCollecting = false;
        attracting = false;
        gameObject()->SetActive(false);
    }
}

void RecoverOrb::FinalApplyReward() {
    PlayerInfo* info = GameData::player();
    if (!info) return;
    if (hpReward > 0) info->AddHpValue(hpReward, true);
    if (sanReward > 0) {
        info->AddSanValue(static_cast<float>(sanReward));
        // The log entry needs a run, while the San itself is added to the player with or without
        // one.
        if (GameInfo* run = GameData::gameInfo()) {
            AddExploreLog(run->ExploreLogData(), ExploreLogType::SanRecover, {}, sanReward);
            EventHandler::CallExploreLogUpdate();
        }
    }
    engine::Log::InfoF("[恢复] 拾取恢复球: HP +{0}, San +{1}", hpReward, sanReward);
    // What the orb gave survives a restart.
    if (SaveStore* store = GameData::Store(); store && GameData::gameInfo()) store->SaveCurrentGame();
}

// ---- Fireball -------------------------------------------------------------------------------

void Fireball::Init(GameObject* target, float s, std::function<void()> onHit) {
    // Clearing life_ and done_ lets the same fireball be launched again after a hit.
    target_ = target;
    speed = s;
    onHit_ = std::move(onHit);
    screenTarget_ = false;
    life_ = 0;
    done_ = false;
    gameObject()->SetActive(true);
}

void Fireball::InitScreen(GameObject* uiTarget, float s, std::function<void()> onHit) {
    // Init has to go first because it clears screenTarget_.
    Init(uiTarget, s, std::move(onHit));
    screenTarget_ = true;
}

void Fireball::Hit() {
    if (done_) return;
    // Set before the callback, so a call to Hit from inside it does not fire the callback again.
    done_ = true;
    if (onHit_) onHit_();
    gameObject()->SetActive(false);
}

void Fireball::Update() {
    if (done_) return;
    life_ += engine::Time::deltaTime();
    GameObject* t = target_.get();
    // A vanished target or an expired life still counts as a hit, so whoever waits for onHit is
    // always answered while the fireball keeps updating.
    if (!t || life_ >= maxLifeTime) {
        Hit();
        return;
    }
    Vec2 goal = Flat(t->position());
    if (screenTarget_)
        if (auto* rt = t->GetComponent<engine::RectTransform>())
            if (engine::Camera2D* cam = engine::Camera2D::main())
                goal = cam->ScreenToWorld(rt->ScreenRect().Center());
    const Vec2 here = Flat(gameObject()->position());
    const Vec2 d = goal - here;
    const float dist = d.Length();
    const float step = speed * engine::Time::deltaTime();
    // The last step lands on the goal instead of passing it. At speed 10 and a 0.02 s frame the
    // step is 0.2, so from 2 units away the fireball covers a tenth of the way; the division runs
    // only when dist is above step, so never by 0.
    const Vec2 next = dist <= step ? goal : here + d * (step / dist);
    gameObject()->SetPosition({next.x, next.y, 0});
    if (Vec2::Distance(next, goal) <= 0.05f) Hit();
}

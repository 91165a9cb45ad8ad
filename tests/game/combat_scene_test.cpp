// Monsters and fights in the ruins scene, headless on a fixed map (level 10101, seed 4242, the
// entrance at 22,25): facing, the attack button for the nearest passive monster in reach and
// sight, a wall in between, active monsters starting their fights, the speed button and skip,
// kills with their drop, boss progress and the recovery orb, and a lost fight.
#include "combat/combat_scene.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>

#include "combat/combat_effects.hpp"
#include "combat/combat_ui_controller.hpp"
#include "combat/monster.hpp"
#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/local_storage.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/render/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ruins_setup.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"

namespace {

using engine::GameObject;

// Plays fights in the ruins frame by frame on a map that is the same each time, so the tests can
// name cells by number. SetUp writes the fixed run into the save, Arrive loads the scene and waits
// for the monster manager, and then Spawn adds monsters and StandOn moves the explorer. A fight
// starts from the attack button, from an active monster in reach or straight through
// StartCombatWith, and runs until GameData::IsCombat drops. Results are read from the run record,
// the panel, the monster figures and the log.
class CombatSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt = std::make_unique<engine::TestRuntime>();
        if (!ruins_setup::LoadTables()) GTEST_SKIP() << "imported tables not built yet";
        SharedRandom::Seed(7);
        // The services have to stand before the game is created, because they supply the store it
        // is created in.
        SaveStore& store = ruins_setup::StartServices();
        combat_scene::Register();
        SaveData& save = store.CreateNewGame(false);
        save.museumInfo->sealValue = 50;
        save.playerInfo->behaviorStatus = PlayerBehaviorStatus::探索;
        // Puts the fixed map into the new save before any scene is loaded; the scene then builds
        // its tiles from that run.
        ruins_setup::FixedRun(save);
        store.SaveCurrentGame();
    }
    void TearDown() override { rt.reset(); }

    void Arrive() {
        ruins_setup::Arrive(*rt);
        rt->Step(2);
        // Monsters written into the run before Arrive pass through restoring, while those made by
        // Spawn come later and are added one at a time. Checking Restored keeps the two from
        // mixing.
        ASSERT_TRUE(MonsterManager::Instance()->Restored());
    }
    static Player& P() { return *Player::Instance(); }
    // Puts the object and its body on the middle of the cell but runs no frame. The caller picks
    // the number of steps, and can set flags before a monster gets the chance to react.
    static void StandOn(int x, int y) {
        const engine::Vec2 at = TileMapManager::Instance()->CellToWorld2D({x, y}) + engine::Vec2{0.5f, 0.5f};
        P().gameObject()->SetPosition({at.x, at.y, 0});
        P().body->MovePosition(at);
    }
    // A monster of the table's row (changed by `edit`) on a cell, in the run record too.
    static Monster* Spawn(int x, int y, int code, const std::function<void(MonsterDetails&)>& edit = {}) {
        // A copy of the table row, so an edit changes this one monster and leaves the
        // configuration as it was for the rest of the process.
        MonsterDetails row = *ConfigManager::Instance().monsterConfigs.GetMonsterDetailsByCode(code);
        if (edit) edit(row);
        const std::string key = std::to_string(x) + "_" + std::to_string(y);
        // The record is written along with the object because a kill removes it by the same key,
        // such as 24_25, and leaves the dropped container under that key.
        GameData::gameInfo()->MonsetrDatas()[key] = code;
        return MonsterManager::Instance()->CreateMonsterFromSave(
            TileMapManager::Instance()->CellToWorld({x, y}), key, code, row);
    }
    static AttackButtonUI& Button() { return *GameUIManager::Instance()->AttackButton(); }
    static CombatUIController& Combat() { return *CombatUIController::Instance(); }
    // An empty path gives the panel itself. Hidden parts are found as well, so a closed panel can
    // still be asked for its state.
    static GameObject* Panel(const std::string& path = "") {
        return GameObject::Find("GameScene/Canvas/CombatPanel" + (path.empty() ? "" : "/" + path), true);
    }
    // Runs the fight to its end (at most a minute of game time).
    void FinishFight() {
        // IsCombat drops after a win and after a loss alike, so a caller that needs one of the two
        // has to check the outcome itself.
        ASSERT_TRUE(rt->RunUntil([] { return !GameData::IsCombat; }, 3600));
    }

    std::unique_ptr<engine::TestRuntime> rt;
};

TEST_F(CombatSceneTest, MonstersFaceTheExplorerAndTheNearestPassiveInSightOffersTheButton) {
    Arrive();
    auto wide = [](MonsterDetails& r) { r.atkRange = 6; };  // reach 3
    Monster* a = Spawn(20, 25, 5001, wide);
    Monster* b = Spawn(24, 25, 5001, wide);
    ASSERT_NE(GameObject::Find("GameScene/Monsters/Monster_20_25"), nullptr);
    StandOn(22, 25);  // as near to both: the first met keeps the button
    rt->Step(3);
    EXPECT_TRUE(a->skeleton->flipX());   // the explorer is on its right
    EXPECT_FALSE(b->skeleton->flipX());  // on its left
    EXPECT_EQ(a->skeleton->animator.Current(0)->animation, "idle");
    ASSERT_TRUE(Button().gameObject()->activeSelf());
    EXPECT_EQ(Button().Target(), a);
    // One cell to the right breaks the tie: the left monster is now 3 cells away and the right one
    // 1, so the button changes its target.
    StandOn(23, 25);
    rt->Step(3);
    EXPECT_EQ(Button().Target(), b);
    // Out of everyone's reach the button goes.
    StandOn(22, 33);
    // Row 33 is eight cells from both monsters and their reach is 3, so the nearest monster is
    // cleared together with the button.
    rt->Step(3);
    EXPECT_FALSE(Button().gameObject()->activeSelf());
    EXPECT_EQ(MonsterManager::Instance()->nearestMonster, nullptr);
}

TEST_F(CombatSceneTest, AMonstersTagShowsOnlyWhileItsHeadIsInView) {
    Arrive();
    Spawn(24, 25, 5001);
    Spawn(22, 34, 5003);  // nine cells up: above the top of the view
    auto tag = [](const char* key) {
        return GameObject::Find(std::string("GameScene/Canvas/WorldLabels/MonsterBar_") + key, true);
    };
    StandOn(22, 25);
    rt->RunFor(3);  // the camera has caught up with the explorer
    // Both tags exist from the start. Leaving the view hides a tag but does not remove it, so it
    // can come back when the camera returns.
    ASSERT_TRUE(tag("24_25") && tag("22_34"));
    EXPECT_TRUE(tag("24_25")->activeSelf());
    EXPECT_FALSE(tag("22_34")->activeSelf());
    // The camera follows the explorer up the corridor: the tags trade places.
    StandOn(22, 33);
    rt->RunFor(3);
    EXPECT_FALSE(tag("24_25")->activeSelf());
    EXPECT_TRUE(tag("22_34")->activeSelf());
}

TEST_F(CombatSceneTest, AWallBetweenHidesTheExplorerFromAPassiveMonsterInReach) {
    Arrive();
    Spawn(19, 23, 5001, [](MonsterDetails& r) { r.atkRange = 8; });  // reach 4
    StandOn(16, 23);                                                 // 3 cells away, two wall cells between
    rt->Step(3);
    EXPECT_FALSE(Button().gameObject()->activeSelf());
    // Three cells lie within the reach of 4, yet the state says out of range: a clear line of
    // sight is part of being in range. The test has one monster, so the first entry of the map is
    // the right one.
    EXPECT_FALSE(MonsterManager::Instance()->attackStateDic.begin()->second.isInRange);
    StandOn(21, 23);  // as close, nothing between
    rt->Step(3);
    EXPECT_TRUE(Button().gameObject()->activeSelf());
}

TEST_F(CombatSceneTest, TheButtonStartsTheFightAndSpeedAndSkipWork) {
    Arrive();
    Spawn(24, 25, 5001);
    StandOn(23, 25);
    rt->Step(3);
    ASSERT_TRUE(Button().gameObject()->activeSelf());
    Button().GetComponent<engine::Button>()->Press();
    rt->Step(1);
    ASSERT_TRUE(GameData::IsCombat);
    // Starting the fight takes the button away and holds the explorer's input, and the end of the
    // fight has to give the input back.
    EXPECT_FALSE(Button().gameObject()->activeSelf());
    EXPECT_TRUE(P().PlayerInputIsDisabled);
    EXPECT_TRUE(Panel()->activeInHierarchy());
    for (const char* part : {"SpeedBtn", "SpeedBtn/Text", "SkipBtn", "PlayerBar", "MonsterBar"})
        EXPECT_NE(Panel(part), nullptr) << part;
    auto* speedText = Panel("SpeedBtn/Text")->GetComponent<engine::Text>();
    EXPECT_EQ(speedText->text, "x1");
    EXPECT_NE(Combat().background->sprite, nullptr);  // the level's background
    // Nothing unlocked: only the hint.
    Panel("SpeedBtn")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(speedText->text, "x1");
    EXPECT_EQ(GameObject::Find("Persistent/GlobalHintManager/HintUI/Background/Text", true)
                  ->GetComponent<engine::Text>()
                  ->text,
              "观看神秘频道，解锁高速战斗");
    // The speed index counts from 0, so index 1 is shown as x2. With the unlock raised to 1, the
    // same press that brought the hint before now changes the speed.
    GameData::unLockCombatSpeedIndex = 1;
    Panel("SpeedBtn")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(speedText->text, "x2");
    EXPECT_FLOAT_EQ(Combat().CombatSpeed(), 2);
    engine::LogCapture log;
    Panel("SkipBtn")->GetComponent<engine::Button>()->Press();
    // The first press settles the fight before it returns, so the second finds nothing to end and
    // the closing message is logged once.
    Panel("SkipBtn")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(log.Count("战斗结束"), 1);
    EXPECT_FALSE(GameData::IsCombat);
    EXPECT_FALSE(P().PlayerInputIsDisabled);
    EXPECT_FALSE(Panel()->activeSelf());
    // The changed speed is remembered.
    EXPECT_EQ(GameData::combatSpeedIndex, 1);
    // The chosen speed is kept in two places, in GameData for this session and in local storage
    // for the next one.
    EXPECT_EQ(LocalStorage::LoadInt("combatSpeedIndex", 0), 1);
    // A skipped fight that is won counts like one played to its end: the monster leaves the
    // manager and the kill is added to the run.
    EXPECT_EQ(MonsterManager::Instance()->Find("24_25"), nullptr);
    EXPECT_EQ(GameData::gameInfo()->killedMonsterCount, 1);
}

TEST_F(CombatSceneTest, AtTwiceTheSpeedTheFirstHitLandsInHalfTheTime) {
    Arrive();
    GameData::unLockCombatSpeedIndex = 3;
    // Set before the fight because the speed is taken over when the fight starts. Index 1 stands
    // for x2.
    GameData::combatSpeedIndex = 1;
    Monster* m = Spawn(24, 25, 5003);  // 70 HP: the fight goes on
    Combat().StartCombatWith(*m);
    const CombatFight& fight = Combat().Fight();
    const float clip = Combat().playerCombat->skel->AnimationDuration("attack");
    // At normal speed the first hit comes after one attack interval plus the whole attack clip;
    // twice the speed halves the sum. The checks below sit 0.05 s on either side of that moment.
    const float due = (GameData::player()->TotalAtkSpeed() + clip) / 2;
    EXPECT_EQ(Panel("SpeedBtn/Text")->GetComponent<engine::Text>()->text, "x2");
    rt->RunFor(due - 0.05);
    EXPECT_FLOAT_EQ(fight.Monster().hp, 70);
    rt->RunFor(0.1);
    EXPECT_FLOAT_EQ(fight.Monster().hp, 70 - GameData::player()->TotalAtk());
    // A damage number went up over the monster.
    bool shown = false;
    // The numbers come from a pool, so the anchor may hold idle ones too, and those are skipped.
    // The expected text is sprite 10 followed by the digits 1 and 0, for a hit of 10.
    if (GameObject* anchor = Panel("Stage/Monster/MonsterView/HpEffectParent"))
        for (std::size_t i = 0; i < anchor->childCount(); ++i)
            if (auto* t = anchor->GetChild(i)->GetComponent<engine::Text>();
                t && anchor->GetChild(i)->activeSelf())
                shown = t->text == "<sprite=10><sprite=1><sprite=0>";
    EXPECT_TRUE(shown);
}

TEST_F(CombatSceneTest, AStoredSpeedOutOfRangeOrAboveTheUnlockIsClampedAndStoredSo) {
    Arrive();
    // The kept index is the stored one held between 0 and the unlocked one, and the label is one
    // higher. Stored 7 with 3 unlocked gives 3 and x4; stored 3 with 1 unlocked gives 1 and x2; -2
    // gives 0 and x1.
    struct Case {
        int stored, unlocked;
        const char* label;
        int kept;
    } cases[] = {{7, 3, "x4", 3}, {3, 1, "x2", 1}, {-2, 3, "x1", 0}, {2, 0, "x1", 0}, {2, 3, "x3", 2}};
    int x = 19;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " of " << c.unlocked);
        GameData::combatSpeedIndex = c.stored;
        GameData::unLockCombatSpeedIndex = c.unlocked;
        // A new column for each round gives each monster its own key, and a single point of HP
        // leaves the curator a fight that is easily won.
        Combat().StartCombatWith(*Spawn(x++, 27, 5003, [](MonsterDetails& r) { r.hp = 1; }));
        EXPECT_EQ(Panel("SpeedBtn/Text")->GetComponent<engine::Text>()->text, c.label);
        Panel("SkipBtn")->GetComponent<engine::Button>()->Press();
        ASSERT_FALSE(GameData::IsCombat);
        // The corrected index is written back, so a bad stored value does not survive the fight.
        EXPECT_EQ(GameData::combatSpeedIndex, c.kept);
        rt->Step(1);
    }
}

TEST_F(CombatSceneTest, ActiveMonstersStartTheirFightsOnceAndOneAfterTheOther) {
    Arrive();
    engine::LogCapture log;
    Monster* first = Spawn(20, 27, 5002);
    Monster* second = Spawn(24, 27, 5002);
    StandOn(22, 27);  // both in reach (2) in the same step
    rt->Step(2);
    ASSERT_TRUE(GameData::IsCombat);
    // Both monsters are 2 cells away, and the one created first gets the fight. The other must not
    // be marked as having started, or it would stay quiet once its turn comes.
    EXPECT_EQ(Combat().CurrentMonster(), first);
    EXPECT_TRUE(first->hasTriggeredBattleStart);
    EXPECT_FALSE(second->hasTriggeredBattleStart);
    // Twenty more frames with both still in reach must not start a second fight beside the running
    // one.
    rt->Step(20);
    EXPECT_EQ(log.Count("[战斗]"), 1);
    FinishFight();  // the curator wins against the rats
    EXPECT_EQ(log.Count("战斗结束"), 1);
    // The explorer has not moved since. The end of the first fight is enough for the waiting
    // monster to begin its own.
    rt->Step(2);
    ASSERT_TRUE(GameData::IsCombat);
    EXPECT_EQ(Combat().CurrentMonster(), second);
    EXPECT_EQ(log.Count("[战斗]"), 2);
}

TEST_F(CombatSceneTest, NoFightStartsUnderAScreenThatHoldsTheExplorer) {
    Arrive();
    Monster* m = Spawn(24, 27, 5002);
    P().PlayerInputIsDisabled = true;  // the map or the backpack is open
    StandOn(22, 27);
    rt->Step(3);
    EXPECT_FALSE(GameData::IsCombat);
    EXPECT_FALSE(m->hasTriggeredBattleStart);
    // The refused attempts left the monster unmarked, so it starts its fight as soon as the input
    // is free, without the explorer leaving and coming back.
    P().PlayerInputIsDisabled = false;
    rt->Step(2);
    EXPECT_TRUE(GameData::IsCombat);
}

TEST_F(CombatSceneTest, NoFightStartsWhileTheExplorerIsDyingOrOnTheWayBack) {
    Arrive();
    Monster* m = Spawn(24, 27, 5002);
    StandOn(22, 27);
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    } cases[] = {
        {"dying", [] { P().playerIsDie = true; }, [] { P().playerIsDie = false; }},
        // Last: the run is over once the curator turns back.
        {"returning to the museum",
         [] {
             GameManager::Instance()->BackMuseum();
             P().PlayerInputIsDisabled = false;  // only the run's end holds it now
         },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is set before the first frame in which the monster could act. The event is
        // then raised by hand as well, so both ways into a fight are tried against the same block.
        c.set();
        EventHandler::CallTriggerStartCombatEvent(*m);
        rt->Step(3);
        EXPECT_FALSE(GameData::IsCombat);
        EXPECT_FALSE(m->hasTriggeredBattleStart);
        c.undo();
    }
}

TEST_F(CombatSceneTest, TheMonsterInTheRuinsAttacksIsHitAndFallsWithItsFight) {
    Arrive();
    Monster* m = Spawn(24, 25, 5001);
    StandOn(23, 25);
    rt->Step(1);
    Combat().StartCombatWith(*m);
    const CombatFight& fight = Combat().Fight();
    // Gives the name of the running clip, or none when the track is empty, so a missing clip fails
    // as a plain comparison instead of a null access.
    auto clip = [m] {
        engine::TrackEntry* t = m->skeleton->animator.Current(0);
        return t ? t->animation : std::string("none");
    };
    EXPECT_EQ(clip(), "idle");
    // Its blows and the curator's show on the figure in the ruins too, once each.
    ASSERT_TRUE(rt->RunUntil([&] { return m->currentState == MonsterAnimState::Attack; }));
    EXPECT_TRUE(fight.Of(CombatSide::Monster).attacking);
    EXPECT_EQ(clip(), "attack");
    // The blow is already counted when the figure flinches, so the HP is below the full 35 by the
    // time this state is seen.
    ASSERT_TRUE(rt->RunUntil([&] { return m->currentState == MonsterAnimState::Hit; }));
    EXPECT_LT(fight.Monster().hp, 35);
    EXPECT_EQ(clip(), "hit");
    ASSERT_TRUE(rt->RunUntil([&] { return m->currentState == MonsterAnimState::Idle; }));
    EXPECT_EQ(clip(), "idle");
    FinishFight();
    rt->Step(1);
    // The monster is gone at once; its figure falls where it stood and then goes too.
    EXPECT_EQ(GameObject::Find("GameScene/Monsters/Monster_24_25"), nullptr);
    // The monster's own object is removed with the kill, and the falling figure lives on in a
    // separate object that has no monster behind it any more.
    GameObject* remains = GameObject::Find("GameScene/Monsters/Remains_24_25");
    ASSERT_NE(remains, nullptr);
    auto* body = remains->GetComponent<engine::FigureAnimation>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->animator.Current(0)->animation, "die");
    EXPECT_NEAR(remains->position().x, TileMapManager::Instance()->CellToWorld2D({24, 25}).x + 0.5f, 1e-4);
    const float fall = body->animator.AnimationDuration("die");
    // The next two checks sit 0.1 s before and after the end of the clip, which needs a real clip
    // length to mean anything.
    ASSERT_GT(fall, 0);
    rt->RunFor(fall - 0.1);
    EXPECT_NE(GameObject::Find("GameScene/Monsters/Remains_24_25"), nullptr);
    rt->RunFor(0.2);
    EXPECT_EQ(GameObject::Find("GameScene/Monsters/Remains_24_25"), nullptr);
}

TEST_F(CombatSceneTest, AWinDropsTheContainerCountsTheKillAndTheOrbWaitsForTheExplorerToMove) {
    Arrive();
    GameInfo& run = *GameData::gameInfo();
    PlayerInfo& info = *GameData::player();
    info.sanValue = 50;
    // A probability of 1 takes chance out of the San part of the reward, so the orb must carry
    // both 10 HP and 3 San.
    Monster* m = Spawn(24, 25, 5001, [](MonsterDetails& r) { r.sanProbability = 1; });
    StandOn(23, 25);
    Combat().StartCombatWith(*m);
    FinishFight();
    rt->Step(1);
    EXPECT_EQ(run.killedMonsterCount, 1);
    EXPECT_EQ(GameUIManager::Instance()->ExitTaskProgress()->Count(), 3);
    // The cell's record changes hands: the monster's entry goes and a container with code 2010
    // appears under the same key.
    EXPECT_FALSE(run.MonsetrDatas().contains("24_25"));
    ASSERT_TRUE(run.BoxDatas().contains("24_25"));
    EXPECT_EQ(run.BoxDatas().at("24_25").code, 2010);
    EXPECT_EQ(GameObject::Find("GameScene/Monsters/Monster_24_25"), nullptr);
    // The HP left at the end of the fight is written back to the curator.
    EXPECT_EQ(info.hpValue, Combat().Fight().Player().hp);
    // The orb waits until the curator moves.
    RecoverOrb* orb = nullptr;
    // The pool holds two orbs and either may have been used, so the active one is taken.
    for (const char* name : {"HpSanOrbAnchor/HpSanOrb", "HpSanOrbAnchor/HpSanOrb (1)"})
        if (GameObject* o = GameObject::Find(std::string("GameScene/VFXManager/") + name))
            if (o->activeSelf()) orb = o->GetComponent<RecoverOrb>();
    ASSERT_NE(orb, nullptr);
    EXPECT_EQ(orb->hpReward, 10);
    EXPECT_EQ(orb->sanReward, 3);
    const engine::Vector3 still = orb->gameObject()->position();
    const engine::Vector3 explorer = P().GetPosition();
    const float dist = std::hypot(still.x - explorer.x, still.y - explorer.y);
    EXPECT_GE(dist, 0.2f);
    // A whole second without a step by the explorer must leave the orb exactly where it landed.
    rt->RunFor(1);
    EXPECT_EQ(orb->gameObject()->position().x, still.x);
    const int san = info.sanValue;
    engine::LogCapture log;
    // The move sets the orb off. It pays out on arrival, and its going inactive is the sign to
    // look for.
    StandOn(22, 25);
    ASSERT_TRUE(rt->RunUntil([&] { return !orb->gameObject()->activeSelf(); }, 300));
    EXPECT_EQ(info.sanValue, san + 3);
    EXPECT_TRUE(log.Contains("[恢复] 拾取恢复球"));
    EXPECT_EQ(run.ExploreLogData().logs.back().type, ExploreLogType::SanRecover);
    // A second report of the same kill changes nothing (made before the monster's object is gone).
    Monster* other = Spawn(30, 25, 5001);
    // Two reports in the same frame, before the object is removed, add one kill: the count goes
    // from 1 to 2 and not to 3.
    MonsterManager::Instance()->OnMonsterKilled(*other);
    MonsterManager::Instance()->OnMonsterKilled(*other);
    EXPECT_EQ(run.killedMonsterCount, 2);
}

TEST_F(CombatSceneTest, TheSameSeedGivesTheSameFightAndTheSameSpoils) {
    struct Outcome {
        float hp = 0, monsterHp = 0;
        int san = 0;
        double time = 0;
        int box = 0, orbHp = 0, orbSan = 0;
        engine::Vector3 orbAt;
    };
    // A drop of two kinds and an even San chance: what the kill leaves comes from the draws.
    auto fightOnce = [this](Outcome& o) {
        Arrive();
        // Seeded after the scene has loaded, so draws made during loading cannot shift those of
        // the fight.
        SharedRandom::Seed(31);
        Monster* m = Spawn(24, 25, 5001, [](MonsterDetails& r) {
            r.boxs = {{2010, 50}, {2013, 50}};
            r.sanProbability = 0.5f;
        });
        StandOn(23, 25);
        Combat().StartCombatWith(*m);
        FinishFight();
        rt->Step(1);
        // The fight's data can still be read after its end, which is how HP, San and fight time
        // are compared.
        const CombatFight& f = Combat().Fight();
        o.hp = f.Player().hp;
        o.san = f.Player().san;
        o.monsterHp = f.Monster().hp;
        o.time = f.Now();
        ASSERT_TRUE(GameData::gameInfo()->BoxDatas().contains("24_25"));
        o.box = GameData::gameInfo()->BoxDatas().at("24_25").code;
        // The orb sits under one anchor when it carries San and under the other when it does not.
        // Both are searched, since the even San chance decides which one it is.
        for (const char* anchor : {"HpSanOrbAnchor", "HpOrbAnchor"})
            if (GameObject* a = GameObject::Find(std::string("GameScene/VFXManager/") + anchor, true))
                for (std::size_t i = 0; i < a->childCount(); ++i)
                    if (GameObject* orb = a->GetChild(i); orb->activeSelf()) {
                        o.orbHp = orb->GetComponent<RecoverOrb>()->hpReward;
                        o.orbSan = orb->GetComponent<RecoverOrb>()->sanReward;
                        o.orbAt = orb->position();
                    }
    };
    Outcome first, second;
    fightOnce(first);
    // The old runtime goes first on purpose. The assignment in SetUp builds the new one before it
    // releases the old, so without this line two would exist at once.
    rt.reset();
    SetUp();
    fightOnce(second);
    EXPECT_TRUE(first.box == 2010 || first.box == 2013) << first.box;
    EXPECT_EQ(first.orbHp, 10);
    EXPECT_FLOAT_EQ(second.hp, first.hp);
    EXPECT_EQ(second.san, first.san);
    EXPECT_FLOAT_EQ(second.monsterHp, first.monsterHp);
    EXPECT_DOUBLE_EQ(second.time, first.time);
    EXPECT_EQ(second.box, first.box);
    EXPECT_EQ(second.orbHp, first.orbHp);
    EXPECT_EQ(second.orbSan, first.orbSan);
    EXPECT_FLOAT_EQ(second.orbAt.x, first.orbAt.x);
    EXPECT_FLOAT_EQ(second.orbAt.y, first.orbAt.y);
}

TEST_F(CombatSceneTest, KillsWithoutRewardsLeaveNoOrbAndBossProgressStopsAtThree) {
    Arrive();
    PlayerInfo& info = *GameData::player();
    struct Case {
        int code;
        int before;
        int after;
    } cases[] = {{5901, 2, 3}, {5901, 3, 3}, {5001, 1, 1}};
    int x = 19;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        info.SetAd_freeTaskProgress(c.before);
        Monster* m = Spawn(x++, 27, c.code, [](MonsterDetails& r) {
            r.hpReward = 0;
            r.sanReward = 0;
        });
        // The kill is reported directly, with no fight, so progress and orbs depend on the
        // monster's row and nothing else.
        MonsterManager::Instance()->OnMonsterKilled(*m);
        rt->Step(1);
        EXPECT_EQ(info.Ad_freeTaskProgress(), c.after);
    }
    // No reward, no orb.
    for (const char* name : {"HpSanOrbAnchor", "HpOrbAnchor", "SanOrbAnchor"}) {
        // Hidden anchors are searched as well, and the pooled orbs under them must be idle after
        // the three kills together.
        GameObject* anchor = GameObject::Find(std::string("GameScene/VFXManager/") + name, true);
        ASSERT_NE(anchor, nullptr) << name;
        for (std::size_t i = 0; i < anchor->childCount(); ++i)
            EXPECT_FALSE(anchor->GetChild(i)->activeSelf());
    }
}

TEST_F(CombatSceneTest, ALostFightEndsTheCurator) {
    Arrive();
    PlayerInfo& info = *GameData::player();
    info.sanValue = 3;
    // Five HP and an attack of 1 make the curator certain to lose against this monster.
    info.maxHpValue = 5;
    info.atkValue = 1;
    Monster* m = Spawn(24, 25, 5004);
    engine::LogCapture log;
    Combat().StartCombatWith(*m);
    FinishFight();
    EXPECT_EQ(log.Count("战斗结束"), 1);
    // The death is taken up in the frames after the fight, so the flag is read two steps later.
    rt->Step(2);
    EXPECT_TRUE(P().playerIsDie);
    // The monster stays in the record; the panel stays up under the death screen.
    EXPECT_NE(MonsterManager::Instance()->Find("24_25"), nullptr);
    EXPECT_TRUE(Panel()->activeSelf());
    // A further second shows that the finished fight does not report its end again while the panel
    // is still up.
    rt->RunFor(1);
    EXPECT_EQ(log.Count("战斗结束"), 1);
}

TEST_F(CombatSceneTest, EffectPoolsTakeTheOldestInTurnAndNameAMissingPool) {
    Arrive();
    Monster* m = Spawn(24, 25, 5003);
    Combat().StartCombatWith(*m);
    CombatEffect& fx = *Combat().combatEffect;
    const std::size_t size = fx.PoolSize(fx.floatingTextEffect);
    ASSERT_GT(size, 0u);
    std::vector<GameObject*> got;
    // Runs one time more than the pool has objects, so the last request must come round to the
    // first object.
    for (std::size_t i = 0; i <= size; ++i) {
        got.push_back(fx.ReuseObject(fx.floatingTextEffect, {}, true));
        ASSERT_NE(got.back(), nullptr);
        // Marks the object as in use. With the whole pool busy, the last request has to take one
        // over instead of finding an idle one.
        got.back()->SetActive(true);
    }
    EXPECT_EQ(got.front(), got.back());  // the oldest is taken over
    EXPECT_FALSE(got.back() == got[1]);
    EXPECT_EQ(fx.PoolSize(fx.floatingTextEffect), size);  // never grows
    engine::LogCapture log;
    // The pools are found through the prefab, and one without a pool gives null and a message with
    // its name.
    auto missing = std::make_shared<engine::Prefab>();
    missing->name = "NoSuchEffect";
    EXPECT_EQ(fx.ReuseObject(missing, {}), nullptr);
    EXPECT_TRUE(log.Contains("No object pool for NoSuchEffect"));
}

TEST_F(CombatSceneTest, AFightNumberAtTwiceTheSpeedPopsInAQuarterSecondAndGoesInThreeQuarters) {
    Arrive();
    Combat().StartCombatWith(*Spawn(24, 25, 5003));
    GameObject* anchor = engine::ui::CreateUiObject("Anchor", Panel(), false);
    Combat().combatEffect->DisplayFloatingText(27, anchor, 2);
    ASSERT_EQ(anchor->childCount(), 1u);
    GameObject* number = anchor->GetChild(0);
    EXPECT_EQ(number->GetComponent<engine::Text>()->text, "<sprite=10><sprite=2><sprite=7>");
    // A number starts at size 0 and grows to 1.35 within 0.5 s of fight time. After 0.15 s at
    // double speed 0.3 s have passed, and 0.3 / 0.5 gives the 0.6 expected below.
    EXPECT_FLOAT_EQ(number->localScale().x, 0);
    rt->RunFor(0.15);  // 0.3 s of fight time
    EXPECT_NEAR(number->localScale().x, 1.35f * 0.6f, 1e-3);
    rt->RunFor(0.1);
    EXPECT_NEAR(number->localScale().x, 1.35f, 1e-3);
    // Brings the real time to 0.7 s, just before the end at 0.75 s, which is 1.5 s of fight time
    // at double speed.
    rt->RunFor(0.45);
    EXPECT_TRUE(number->activeSelf());
    rt->RunFor(0.1);
    EXPECT_FALSE(number->activeSelf());
    // A hit effect plays its clip at the fight speed and goes when the clip is over.
    CombatEffect& fx = *Combat().combatEffect;
    // The clip has to be longer than 0.1 s, or half of it less 0.05 s would leave no time to run.
    ASSERT_GT(fx.playerAtkAnimDuration, 0.1f);
    fx.DisplayPlayerAtkEffect(anchor, 2);
    // The effect just shown is the last child of the anchor, after the numbers already there.
    GameObject* flash = anchor->GetChild(anchor->childCount() - 1);
    ASSERT_TRUE(flash->activeSelf());
    EXPECT_FLOAT_EQ(flash->GetComponent<UIFigure>()->animator.timeScale, 2);
    rt->RunFor(fx.playerAtkAnimDuration / 2 - 0.05);
    EXPECT_TRUE(flash->activeSelf());
    rt->RunFor(0.1);
    EXPECT_FALSE(flash->activeSelf());
    // Nothing below zero is shown as a number.
    Combat().combatEffect->DisplayFloatingText(-8, anchor, 1);
    GameObject* next = anchor->GetChild(anchor->childCount() - 1);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(next->GetComponent<engine::Text>()->text, "<sprite=10><sprite=0>");
}

TEST_F(CombatSceneTest, RestoringSkipsBadKeysAndUnknownCodesWithTheirMessages) {
    // These records are written before Arrive, so they go through restoring. Of the four monsters
    // one has a bad key and one an unknown code, which leaves two in the manager.
    GameInfo& run = *GameData::gameInfo();
    run.MonsetrDatas()["abc"] = 5001;
    run.MonsetrDatas()["20_27"] = 9999;
    run.MonsetrDatas()["24_27"] = 5001;
    run.MonsetrDatas()["22_31"] = 5002;
    run.BoxDatas()["19_23"] = BoxData(2001, false);
    engine::LogCapture log;
    Arrive();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[怪物恢复] 无法解析 gridPos: abc"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[怪物恢复] 找不到 code 为 9999 的怪物配置"));
    EXPECT_TRUE(log.Contains("[宝箱恢复] 成功恢复 1 个宝箱"));
    EXPECT_EQ(MonsterManager::Instance()->monsterDic.size(), 2u);
    ASSERT_NE(GameObject::Find("GameScene/Monsters/Monster_24_27"), nullptr);
    // Their tags over the world: the row's name, yellow for a passive monster, red for an active.
    for (auto [key, name, colour] : {std::tuple{"24_27", "蹒跚的信徒", MonsterBarUI::kYellow},
                                     std::tuple{"22_31", "腐水鼠群", MonsterBarUI::kRed}}) {
        SCOPED_TRACE(key);
        auto* tag = GameObject::Find(
            std::string("GameScene/Canvas/WorldLabels/MonsterBar_") + key + "/NameText", true);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->GetComponent<engine::Text>()->text, name);
        EXPECT_EQ(tag->GetComponent<engine::Text>()->color, colour);
    }
}

TEST_F(CombatSceneTest, TheBackgroundIsTheLevelsAndItsAbsenceIsReported) {
    Arrive();
    engine::LogCapture log;
    // Without a level row there is no path to load, which is a warning. The second half keeps a
    // valid path and takes the picture away, which is an error, so the two cases stay apart in the
    // log.
    GameData::gameInfo()->mapLevelId = 99999;  // no such level row
    Combat().LoadCombatBg();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CombatBgPath is null or empty"));
    GameData::gameInfo()->mapLevelId = 10101;
    engine::Resources::Unregister("CombatBg_FogTown");
    Combat().LoadCombatBg();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to load combat bg sprite: CombatBg_FogTown"));
}

TEST_F(CombatSceneTest, RuinsEffectsShowForTheirTimeAndTheFireballHitsOnce) {
    Arrive();
    VFXManager& vfx = *VFXManager::Instance();
    GameObject* eye = vfx.DisplayEffect({22.5f, 25.5f, 0}, GameEffect::Eye);
    GameObject* atk = vfx.DisplayEffect({22.5f, 25.5f, 0}, GameEffect::Atk);
    ASSERT_TRUE(eye && atk);
    // Damage popups are not handed out by this call; they come through ShowDamage, as shown
    // further down.
    EXPECT_EQ(vfx.DisplayEffect({0, 0, 0}, GameEffect::DamagePopup), nullptr);
    // The checks at 0.95 s and 1.05 s frame the attack effect's single second, while the eye
    // outlasts it and is gone by 4.05 s.
    rt->RunFor(0.95);
    EXPECT_TRUE(atk->activeSelf());
    rt->RunFor(0.1);
    EXPECT_FALSE(atk->activeSelf());
    EXPECT_TRUE(eye->activeSelf());
    rt->RunFor(3);
    EXPECT_FALSE(eye->activeSelf());

    // The poison's number over the curator comes from the pool: digits only, gone after 0.8 s.
    GameWorldCanvasManager::Instance()->ShowDamage({22.5f, 26}, 1);
    GameObject* popup = GameObject::Find("GameScene/Canvas/WorldLabels/DamagePopup");
    ASSERT_NE(popup, nullptr);
    // Unlike the numbers in the combat panel, this one has no leading sprite 10.
    EXPECT_EQ(popup->GetComponent<engine::Text>()->text, "<sprite=1>");
    rt->RunFor(0.75);
    EXPECT_TRUE(popup->activeSelf());
    rt->RunFor(0.1);
    EXPECT_FALSE(popup->activeSelf());

    GameObject* ball = GameObject::Create("Fireball", GameObject::Find("GameScene/Monsters"));
    ball->SetPosition({20.5f, 25.5f, 0});
    int hits = 0;
    ball->AddComponent<Fireball>()->Init(P().gameObject(), 10, [&] { ++hits; });
    rt->RunFor(0.1);
    EXPECT_EQ(hits, 0);
    rt->RunFor(0.3);  // two units at ten a second
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(ball->activeSelf());
    // A further second after the hit must not call the function again.
    rt->RunFor(1);
    EXPECT_EQ(hits, 1);

    // Towards a widget of the HUD: the world point under it, through the camera.
    engine::Camera2D& cam = *engine::Camera2D::main();
    auto* strip = engine::RectOf(GameUIManager::Instance()->ExitTaskProgress()->gameObject());
    // The strip lives on the screen and the ball in the world, so the centre of its rectangle is
    // taken through the camera to get the point the ball should reach.
    const engine::Vec2 under = cam.ScreenToWorld(strip->ScreenRect().Center());
    ball->SetPosition(P().GetPosition());
    const engine::Vec2 from{ball->position().x, ball->position().y};
    // More than one unit at ten a second means over 0.1 s of flight, so the check 0.05 s before
    // arrival has time to run.
    ASSERT_GT(engine::Vec2::Distance(from, under), 1.0f);
    hits = 0;
    ball->GetComponent<Fireball>()->InitScreen(GameUIManager::Instance()->ExitTaskProgress()->gameObject(),
                                               10, [&] { ++hits; });
    const float flight = engine::Vec2::Distance(from, under) / 10;
    // Keeps the flight well below the life time of about 3 s, so that a hit here means arrival and
    // not giving up.
    ASSERT_LT(flight, 2.5f);
    rt->RunFor(flight - 0.05);
    EXPECT_EQ(hits, 0);
    rt->RunFor(0.1);
    EXPECT_EQ(hits, 1);
    EXPECT_LE(engine::Vec2::Distance({ball->position().x, ball->position().y}, under), 0.05f);

    // Too slow to arrive: it gives up after its life time, once.
    ball->SetPosition(P().GetPosition());
    hits = 0;
    // At 0.01 units a second the ball covers 0.03 units in its 3 s. The function is still called
    // once at the end, so whatever waits for the fireball is not left hanging.
    ball->GetComponent<Fireball>()->Init(GameObject::Find("GameScene/Monsters"), 0.01f, [&] { ++hits; });
    rt->RunFor(2.9);
    EXPECT_EQ(hits, 0);
    rt->RunFor(0.2);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(ball->activeSelf());
}

}  // namespace

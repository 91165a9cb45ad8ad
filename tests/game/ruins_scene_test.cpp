// The ruins scene headless: arrival, the exit and the way home, the gaze and the poison, a
// reload during the gaze, and one death however many times it is raised.
#include "ruins/ruins_scene.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/runtime/scene.hpp"
#include "game/ruins_setup.hpp"
#include "museum/death_screens.hpp"
#include "ruins/game_instance.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/global_hint_manager.hpp"

namespace {

// Plays a run on map 101 from a new save, driving the explorer by scripted input, teleports and
// raised events, and checks the scene, the HUD and the save. Arrive comes first in the tests,
// because the explorer, the map and the managers are reached through instances of the loaded
// scene. State is shared through GameData and the current save, so ending a run shows in both.
// Time passes only when a test steps or runs the runtime, which makes the timing checks
// repeatable.
class RuinsSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::filesystem::path tables = std::filesystem::path(SEAL_BINARY_DIR) / "content" / "tables";
        if (!std::filesystem::exists(tables)) GTEST_SKIP() << "imported tables not built yet";
        rt = std::make_unique<engine::TestRuntime>();
        ASSERT_TRUE(ConfigManager::Instance().LoadFromDirectory(tables));
        SaveStore& store = ruins_setup::StartServices();
        SaveData& save = store.CreateNewGame(false);
        // The death test starts from this 50 and expects 20 afterwards.
        save.museumInfo->sealValue = 50;
        store.CreateNewGameInfo(101, *save.playerInfo);
        save.playerInfo->behaviorStatus = PlayerBehaviorStatus::探索;
        store.SaveCurrentGame();
    }
    void TearDown() override { rt.reset(); }

    void Arrive() {
        ASSERT_NE(rt->LoadScene("GameScene"), nullptr);
        // The arrival event is raised by hand here, after the load and before the wait for the
        // map.
        EventHandler::CallAfterSceneLoadEvent();
        ASSERT_TRUE(
            rt->RunUntil([] { return TileMapManager::Instance() && TileMapManager::Instance()->IsBuilt(); }));
        rt->Step(2);
    }
    static Player& P() { return *Player::Instance(); }
    static void Teleport(engine::Vec2 to) {
        // Object and physics body are moved together so that they agree on the new place before
        // the next step.
        P().gameObject()->SetPosition({to.x, to.y, 0});
        P().body->MovePosition(to);
    }
    // Has to find hidden objects too, as tests read activeSelf of the BackMuseumBtn while it is
    // off. The result is used unchecked, so the path must exist.
    static engine::GameObject* Hud(const char* path) {
        return engine::GameObject::Find(std::string("GameScene/Canvas/GameUI/") + path, true);
    }
    static SaveStore& Store() { return SaveLoadManager::Instance()->Store(); }

    std::unique_ptr<engine::TestRuntime> rt;
};

TEST_F(RuinsSceneTest, ArrivalBuildsTheRuinsAroundTheExplorerOnTheEntrance) {
    Arrive();
    GameInfo& run = *GameData::gameInfo();
    const DungeonGenerator& gen = *run.dungeonGenerator;
    const engine::Vector3 p = P().GetPosition();
    // Positions are cell centres: an entrance in column 3 puts the explorer at x 3.5, and
    // WorldToCell below must turn that back into 3.
    EXPECT_FLOAT_EQ(p.x, gen.entrance.x + 0.5f);
    EXPECT_FLOAT_EQ(p.y, gen.entrance.y + 0.5f);
    int exits = 0;
    for (const Room& r : gen.Rooms) exits += r.isExit ? 1 : 0;
    EXPECT_EQ(GameInstanceManager::Instance()->ExitCount(), exits);
    auto* tiles = TileMapManager::Instance();
    ASSERT_TRUE(tiles->tex);
    // The map texture has 32 pixels per cell, so 40 cells across make it 1280 wide.
    EXPECT_EQ(tiles->tex->Width(), gen.GetMap().Width() * 32);
    EXPECT_EQ(tiles->WorldToCell({p.x, p.y}).x, gen.entrance.x);
    auto* banner = Hud("MapBanner/Text")->GetComponent<engine::Text>();
    EXPECT_EQ(banner->text, "灰雾镇");
    EXPECT_EQ(Hud("MiniMap/MapName")->GetComponent<engine::Text>()->text, "灰雾镇");
    EXPECT_EQ(Hud("ExitTaskProgress")->GetComponent<TaskProgress>()->Count(),
              run.LevelDetails()->exitNeedClearMonsterQuantity);
    // A second arrival does not add to the strips.
    EventHandler::CallAfterSceneLoadEvent();
    rt->Step(1);
    EXPECT_EQ(Hud("AdFreeTaskProgress")->GetComponent<TaskProgress>()->Count(), 3);
    EXPECT_FALSE(Hud("BackMuseumBtn")->activeSelf());
    EXPECT_EQ(Hud("TestFillBtn")->activeSelf(), Settings::debug);
}

TEST_F(RuinsSceneTest, WalkingIntoTheWallStopsTheExplorer) {
    Arrive();
    const DungeonGenerator& gen = *GameData::gameInfo()->dungeonGenerator;
    const Vector2Int start = gen.entrance;
    // The input hook is static and outlives the scene, so it is cleared again once the walk is
    // over.
    Player::scriptedInput = [] { return std::optional<RuinsVec2>(RuinsVec2{-1, 0}); };
    rt->RunFor(20);  // far longer than any room is wide
    Player::scriptedInput = nullptr;
    const Vector2Int cell =
        TileMapManager::Instance()->WorldToCell({P().GetPosition().x, P().GetPosition().y});
    EXPECT_EQ(cell.y, start.y);
    // Together these two checks pin the explorer to the last free cell: the one stood on is
    // walkable, its left neighbour is not.
    EXPECT_TRUE(RuinsCell::IsWalkable(gen.GetMap().Get(cell.x, cell.y)));
    EXPECT_FALSE(RuinsCell::IsWalkable(gen.GetMap().Get(cell.x - 1, cell.y)));
    EXPECT_EQ(P().PlayerDirection, Direction::left);
}

TEST_F(RuinsSceneTest, TheExitShowsTheWayHomeAndOnePressEndsTheRun) {
    Arrive();
    const DungeonGenerator& gen = *GameData::gameInfo()->dungeonGenerator;
    // Points into the run's own room list, so it is last used before the presses that end the run.
    // With several exits the last one is taken.
    const Room* exit = nullptr;
    for (const Room& r : gen.Rooms)
        if (r.isExit) exit = &r;
    ASSERT_NE(exit, nullptr);
    Teleport({exit->CenterX() + 0.5f, exit->CenterY() + 0.5f});
    rt->Step(3);
    engine::GameObject* back = Hud("BackMuseumBtn");
    EXPECT_TRUE(back->activeSelf());
    // Leaving the exit must hide the button again, and coming back must show it a second time.
    Teleport({gen.entrance.x + 0.5f, gen.entrance.y + 0.5f});
    rt->Step(3);
    EXPECT_FALSE(back->activeSelf());
    Teleport({exit->CenterX() + 0.5f, exit->CenterY() + 0.5f});
    rt->Step(3);
    ASSERT_TRUE(back->activeSelf());

    // Opened just before the presses, so the save made in SetUp is not counted.
    engine::LogCapture log;
    back->GetComponent<engine::Button>()->Press();
    back->GetComponent<engine::Button>()->Press();
    // Raised directly, this request does not pass through the button, so switching the button off
    // cannot be what stops it. Three requests must still give one save.
    EventHandler::CallBackMuseumEvent();
    EXPECT_FALSE(back->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(log.Count("[存档] 已保存"), 1);
    SaveData& save = *Store().CurrentSave();
    EXPECT_FALSE(save.gameInfo.has_value());
    EXPECT_EQ(save.playerInfo->behaviorStatus, PlayerBehaviorStatus::休整);
    EXPECT_TRUE(save.museumInfo->todayHasBeenExplored);
    // Marks a return on foot; the death test expects the same flag to stay false.
    EXPECT_TRUE(GameData::exploredBackMuseum);
    // Nothing reads the absent run afterwards.
    rt->RunFor(1);
}

TEST_F(RuinsSceneTest, OutsideTheClosingCircleThePoisonTakesOneHpEveryInterval) {
    Arrive();
    GameManager& gm = *GameManager::Instance();
    gm.StartShrinkCoil();
    EXPECT_TRUE(GameData::gameInfo()->isShrinkCoil);
    EXPECT_TRUE(gm.poisonCircle->IsShown());
    EXPECT_EQ(gm.globalLight->color, GameManager::GazeLight().WithAlpha(255));
    EXPECT_TRUE(engine::GameObject::Find("Persistent/GlobalHintManager/DangerHintUI", false) != nullptr);
    // Shrink the safe circle to its end, away from the explorer.
    gm.poisonCircle->model.currentRadius = 2;
    const float r0 = 2;
    // Taken before the first frame outside the circle, as the later losses are measured from it.
    const float hp = GameData::player()->hpValue;
    rt->Step(1);
    EXPECT_TRUE(GameData::gameInfo()->playerIsInPoisonousCircle);
    // The waits straddle an interval of 1.5 seconds: nothing is lost by 1.45, one point by 1.55
    // and a second by 3.05.
    rt->RunFor(1.45);
    EXPECT_FLOAT_EQ(GameData::player()->hpValue, hp);
    rt->RunFor(0.1);
    EXPECT_FLOAT_EQ(GameData::player()->hpValue, hp - 1);
    rt->RunFor(1.5);
    EXPECT_FLOAT_EQ(GameData::player()->hpValue, hp - 2);
    EXPECT_FLOAT_EQ(gm.poisonCircle->currentRadius(), r0);  // clamped at its end
    // A fight freezes the circle and the shrink resumes afterwards.
    gm.poisonCircle->model.currentRadius = 10;
    // The radius was raised to 10 first because at its end value of 2 a frozen circle and a
    // finished one would look alike.
    GameData::IsCombat = true;
    rt->RunFor(1);
    EXPECT_FLOAT_EQ(gm.poisonCircle->currentRadius(), 10);
    GameData::IsCombat = false;
    rt->RunFor(1);
    EXPECT_LT(gm.poisonCircle->currentRadius(), 10);
}

TEST_F(RuinsSceneTest, TheGazeAndItsRadiusSurviveAReload) {
    Arrive();
    GameManager::Instance()->StartShrinkCoil();
    rt->RunFor(3);
    const float radius = GameManager::Instance()->poisonCircle->currentRadius();
    // Saved while the scene is still up, so the radius just read is the one that has to reach the
    // run's shrinkCoilInfo.
    ASSERT_TRUE(Store().SaveCurrentGame());
    ASSERT_TRUE(rt->UnloadScene(engine::SceneManager::GetSceneByName("GameScene")));
    rt->Step(1);
    ASSERT_NE(Store().LoadCurrentGame(), nullptr);
    EXPECT_FLOAT_EQ(GameData::gameInfo()->shrinkCoilInfo->currentRadius, radius);
    // Set before the second arrival, which is to resume the loaded run.
    GameData::reconnectToRuins = true;
    Arrive();
    GameManager& gm = *GameManager::Instance();
    // The circle goes on shrinking during the frames Arrive steps, so a tenth of a second of
    // travel is allowed: at speed 0.5 that is 0.05.
    EXPECT_NEAR(gm.poisonCircle->currentRadius(), radius, gm.poisonCircle->model.speed * 0.1f);
    EXPECT_TRUE(gm.poisonCircle->IsShown());
    EXPECT_EQ(gm.globalLight->color, GameManager::GazeLight().WithAlpha(255));
    EXPECT_TRUE(Hud("MiniMap/Viewport/PoisonCircle")->activeSelf());
}

TEST_F(RuinsSceneTest, SanRunningOutTwiceIsOneDeath) {
    Arrive();
    engine::LogCapture log;
    GameData::player()->AddSanValue(-999);
    // The loss of 999 has already emptied the value; this raises the same death again by hand.
    EventHandler::CallSanValueZeroEvent(DeathVisualMode::Simple);
    EXPECT_TRUE(P().playerIsDie);
    // The run is still there while the raiser finishes.
    EXPECT_NE(GameData::gameInfo(), nullptr);
    // A request to go home during the death must not turn it into a return, which the false
    // exploredBackMuseum below confirms.
    EventHandler::CallBackMuseumEvent();
    // Gives the death time to finish; only after this is the run expected to be gone from the
    // save.
    rt->RunFor(6);
    EXPECT_EQ(Store().deathLeaderboard.records.size(), 1u);
    EXPECT_EQ(log.Count("[死亡记录] 存活"), 1);
    SaveData& save = *Store().CurrentSave();
    // The death costs 30 of the 50 set in SetUp, taken once although it was raised twice.
    EXPECT_EQ(save.museumInfo->sealValue, 20);
    EXPECT_FALSE(save.gameInfo.has_value());
    EXPECT_FALSE(GameData::exploredBackMuseum);
    auto* main = engine::GameObject::Find("Persistent/GlobalHintManager/Screens/PlayerDeathUI/MainText");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetComponent<engine::Text>()->text,
              "第1任博物馆馆主在冒险中精神失控死亡\n新的幸运儿将继承博物馆继续守护世界…");
    EXPECT_EQ(engine::GameObject::Find("Persistent/GlobalHintManager/Screens/PlayerDeathUI/DaysText")
                  ->GetComponent<engine::Text>()
                  ->text,
              "第1天");
    // The watcher stands where the curator fell.
    EXPECT_TRUE(P().watcher->gameObject()->activeSelf());
    // The figure is switched off so that the watcher is shown in its place.
    EXPECT_FALSE(P().figure->enabled());
}

}  // namespace

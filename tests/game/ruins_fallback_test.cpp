// The ruins when data is missing or out of range: a level the tables lack sends the curator
// home with the backpack, a map without a palette is drawn with the default one, a run without
// circle data centres the circle on the grid, and a stored fight speed out of range is clamped.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/local_storage.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/resources/resources.hpp"
#include "game/ruins_setup.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"

namespace {

// Starts a new game with a run on map 101, lets a test spoil one part of it, then loads GameScene
// and checks what the ruins fell back to. The spoiling has to come before Arrive, since the
// fallbacks run during the load and the four frames stepped there. Three of the tests also count a
// log line to show that the fallback was really taken.
class RuinsFallbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::filesystem::path tables = std::filesystem::path(SEAL_BINARY_DIR) / "content" / "tables";
        // The skip returns from SetUp with rt still null, which the reset in TearDown accepts.
        if (!std::filesystem::exists(tables)) GTEST_SKIP() << "imported tables not built yet";
        rt = std::make_unique<engine::TestRuntime>();
        ASSERT_TRUE(ConfigManager::Instance().LoadFromDirectory(tables));
        store = &ruins_setup::StartServices();
        SaveData& save = store->CreateNewGame(false);
        store->CreateNewGameInfo(101, *save.playerInfo);
        save.playerInfo->behaviorStatus = PlayerBehaviorStatus::探索;
    }
    void TearDown() override { rt.reset(); }
    void Arrive() {
        ASSERT_NE(rt->LoadScene("GameScene"), nullptr);
        rt->Step(4);
    }
    std::unique_ptr<engine::TestRuntime> rt;
    SaveStore* store = nullptr;
};

TEST_F(RuinsFallbackTest, ALevelMissingFromTheTablesSendsTheCuratorHome) {
    engine::LogCapture log;
    GameData::gameInfo()->mapLevelId = 99999;
    // Dropping the generator as well leaves the run no ready map beside the unknown level.
    GameData::gameInfo()->dungeonGenerator.reset();
    Arrive();
    EXPECT_EQ(log.Count("[遗迹] 找不到地图 101 的关卡 99999"), 1);
    EXPECT_FALSE(TileMapManager::Instance()->IsBuilt());
    EXPECT_FALSE(store->CurrentSave()->gameInfo.has_value());
    EXPECT_EQ(store->CurrentSave()->playerInfo->behaviorStatus, PlayerBehaviorStatus::休整);
    rt->RunFor(0.5);  // nothing reads the missing run
}

TEST_F(RuinsFallbackTest, AMapWithoutPaletteIsDrawnWithTheDefaultOne) {
    engine::LogCapture log;
    engine::Resources::Unregister("Palette/101");
    Arrive();
    EXPECT_EQ(log.Count("未找到指定tilePalette"), 1);
    // Fatal, because the next line reads the palette through the built map.
    ASSERT_TRUE(TileMapManager::Instance()->IsBuilt());
    EXPECT_FALSE(TileMapManager::Instance()->tilePalette->roadTiles.empty());
}

TEST_F(RuinsFallbackTest, WithoutCircleDataTheCircleCentresOnTheGrid) {
    engine::LogCapture log;
    GameData::gameInfo()->shrinkCoilInfo.reset();
    Arrive();
    EXPECT_EQ(log.Count("[遗迹] 没有毒圈数据"), 1);
    const DungeonGenerator& gen = *GameData::gameInfo()->dungeonGenerator;
    const RuinsVec2 c = GameManager::Instance()->poisonCircle->model.center;
    // The half puts the centre in the middle of a cell: with whole-number sizes, a width of 41
    // gives 20 + 0.5 = 20.5.
    EXPECT_FLOAT_EQ(c.x, gen.width / 2 + 0.5f);
    EXPECT_FLOAT_EQ(c.y, gen.height / 2 + 0.5f);
    EXPECT_GT(GameManager::Instance()->poisonCircle->maxRadius(), 0);
}

TEST_F(RuinsFallbackTest, AStoredFightSpeedOutOfRangeIsClamped) {
    struct Case {
        // Stored 7 with 1 unlocked drops to 1, and -2 rises to 0. The last two rows lie within
        // their limits and stay as stored.
        int stored, unlocked, used;
    } cases[] = {{7, 1, 1}, {-2, 3, 0}, {2, 3, 2}, {3, 9, 3}};
    for (const Case& c : cases) {
        LocalStorage::SaveInt(static_cast<float>(c.stored), "combatSpeedIndex");
        GameData::unLockCombatSpeedIndex = c.unlocked;
        Arrive();
        EXPECT_EQ(GameData::combatSpeedIndex, c.used) << c.stored << " / " << c.unlocked;
        // The speed is checked after an arrival, so the scene has to go before the next row can
        // load it afresh.
        ASSERT_TRUE(rt->UnloadScene(engine::SceneManager::GetSceneByName("GameScene")));
        rt->Step(1);
    }
}

}  // namespace

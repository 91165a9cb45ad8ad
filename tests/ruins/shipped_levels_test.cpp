// Every shipped map level builds sound ruins: containers, monsters and a reachable exit.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/model/config_manager.hpp"
#include "core/model/shared_random.hpp"
#include "core/player/player_info.hpp"
#include "engine/base/reset.hpp"
#include "ruins/model/game_info.hpp"

namespace {

// Runs each level of each map in the built tables through the calls that set up a run, once for
// each of three fixed seeds. A GameInfo gets its map code, level code and seed first, because
// InitDungeonGenerator works from them; the boxes, monsters and shrink coil are then placed on the
// result. ASSERT guards what later lines dereference, while EXPECT lets the remaining checks go on
// and names the level and seed that failed.
TEST(ShippedLevelsTest, EveryLevelBuildsReachableRuinsWithContainersAndMonsters) {
    const std::filesystem::path dir = std::filesystem::path(SEAL_BINARY_DIR) / "content" / "tables";
    if (!std::filesystem::exists(dir / ConfigManager::kMapFile))
        GTEST_SKIP() << "imported tables not built yet: " << dir;
    engine::ResetAll();
    ASSERT_TRUE(ConfigManager::Instance().LoadFromDirectory(dir));
    // Fixed so that draws from the shared stream repeat from one test run to the next.
    SharedRandom::Seed(3);
    int levels = 0;
    for (const MapDetails& map : ConfigManager::Instance().MapConfigs.list) {
        for (const MapLevelDetails& level : map.mapLevelDetails) {
            ++levels;
            for (int seed : {0, 4711, 9999999}) {
                GameInfo run;
                run.mapId = map.code;
                run.mapLevelId = level.code;
                run.seed = seed;
                ASSERT_TRUE(run.InitDungeonGenerator());
                run.InitBox();
                run.InitMonster();
                run.InitShrinkCoilInfo();
                const DungeonGenerator& g = *run.dungeonGenerator;
                const std::string where = std::to_string(level.code) + " seed " + std::to_string(seed);
                // The null check has to come first, and the list must hold something because the
                // path check reads its first exit.
                ASSERT_TRUE(g.exits && !g.exits->empty()) << where;
                EXPECT_EQ(g.exits->size(), static_cast<size_t>(level.exitQuantity)) << where;
                EXPECT_FALSE(g.FindPathCells(g.entrance, (*g.exits)[0]).empty()) << where;
                EXPECT_FALSE(run.boxKeyValuePairs.empty()) << where;
                EXPECT_FALSE(run.monsetrKeyValuePairs.empty()) << where;
                EXPECT_TRUE(run.shrinkCoilInfo) << where;
                for (const auto& [key, box] : run.boxKeyValuePairs)
                    EXPECT_NE(ConfigManager::Instance().BoxConfigs.GetBoxByCode(box.code), nullptr) << key;
            }
        }
    }
    // Without this, tables holding no levels would pass with nothing checked.
    EXPECT_GT(levels, 0);
    engine::ResetAll();
}

}  // namespace

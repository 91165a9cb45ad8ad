// Headless screenshots of the ruins at both window sizes, compared with small references:
// the calm ruins on arrival, the gaze with the closing circle, the full-screen map and the
// death screen. SEAL_UPDATE_SCREENS=1 rewrites the references (look at them before keeping).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "game/ruins_setup.hpp"
#include "game/screen_compare.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/mini_map.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"

namespace fs = std::filesystem;

namespace {

// The view picks the steps taken between arrival and the shot; the two window sizes run the same
// steps.
enum class View { Calm, Gaze, FullMap, Death };

// The name is used twice, as the end of the test's name and as the file name of the reference, so
// it must be unique and hold only letters, digits and underscores.
struct RuinsShot {
    const char* name;
    int width, height;
    View view;
};

class RuinsScreens : public ::testing::TestWithParam<RuinsShot> {};

TEST_P(RuinsScreens, LookLikeTheReference) {
    const RuinsShot& c = GetParam();
    const fs::path tables = fs::path(SEAL_BINARY_DIR) / "content" / "tables";
    // Checked before the runtime is made, so a build without tables skips instead of failing the
    // load assertion below.
    if (!fs::exists(tables)) GTEST_SKIP() << "imported tables not built yet";
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = c.width;
    options.height = c.height;
    {
        // The runtime comes before the tables and the seed, because its start resets process-wide
        // state and would wipe them.
        engine::TestRuntime rt(options);
        engine::Log::SetConsole(false);
        ASSERT_TRUE(ConfigManager::Instance().LoadFromDirectory(tables));
        SharedRandom::Seed(12);
        SaveStore& store = ruins_setup::StartServices();
        SaveData& save = store.CreateNewGame(false);
        // Map, level and seed are filled in before the Init calls that build on them. Unlike
        // ruins_setup::FixedRun, this run also calls InitBox and gets a log entry.
        save.gameInfo.emplace();
        save.gameInfo->mapId = 101;
        save.gameInfo->mapLevelId = 10101;
        save.gameInfo->seed = 4242;
        save.gameInfo->InitDungeonGenerator();
        save.gameInfo->InitBox();
        save.gameInfo->InitShrinkCoilInfo();
        AddExploreLog(save.gameInfo->ExploreLogData(), ExploreLogType::EnterArea, "灰雾镇");
        ASSERT_NE(rt.LoadScene("GameScene"), nullptr);
        // Raised by hand, since StartServices sets up only the save and hint managers and no scene
        // controller runs here.
        EventHandler::CallAfterSceneLoadEvent();
        ASSERT_TRUE(
            rt.RunUntil([] { return TileMapManager::Instance() && TileMapManager::Instance()->IsBuilt(); }));
        switch (c.view) {
            case View::Calm:
                rt.RunFor(1.0);  // the banner is up
                break;
            case View::Gaze: {
                GameManager::Instance()->StartShrinkCoil();
                // The circle closed in until its edge passes just beside the explorer.
                auto* circle = GameManager::Instance()->poisonCircle.get();
                const engine::Vector3 p = Player::Instance()->GetPosition();
                // An explorer 3 right and 4 up from the centre is 5 away, so the radius becomes
                // 3.8 and they stand 1.2 outside the edge.
                circle->model.currentRadius =
                    std::hypot(p.x - circle->model.center.x, p.y - circle->model.center.y) - 1.2f;
                rt.RunFor(0.7);
                break;
            }
            case View::FullMap:
                GameManager::Instance()->StartShrinkCoil();
                GameManager::Instance()->poisonCircle->model.currentRadius = 14;
                rt.RunFor(3);
                // Pressing the button itself needs no screen position, so the same step works at
                // both sizes.
                engine::GameObject::Find("GameScene/Canvas/GameUI/MapBtn")
                    ->GetComponent<engine::Button>()
                    ->Press();
                rt.RunFor(0.3);
                break;
            case View::Death:
                // Deliberately oversized, so the death does not depend on how much San a new save
                // starts with.
                GameData::player()->AddSanValue(-999);
                rt.RunFor(6);
                break;
        }
        // Both sizes divide evenly into 135 x 240: 540 x 960 gives blocks of 4 x 4 pixels and 1080
        // x 1920 blocks of 8 x 8, so no edge pixels are dropped.
        screens::ExpectScreenLikeReference(rt, c.name, c.width, 135, 240);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RuinsScreens,
                         ::testing::Values(RuinsShot{"ruins_calm_540x960", 540, 960, View::Calm},
                                           RuinsShot{"ruins_calm_1080x1920", 1080, 1920, View::Calm},
                                           RuinsShot{"ruins_gaze_540x960", 540, 960, View::Gaze},
                                           RuinsShot{"ruins_gaze_1080x1920", 1080, 1920, View::Gaze},
                                           RuinsShot{"ruins_map_540x960", 540, 960, View::FullMap},
                                           RuinsShot{"ruins_map_1080x1920", 1080, 1920, View::FullMap},
                                           RuinsShot{"ruins_death_540x960", 540, 960, View::Death},
                                           RuinsShot{"ruins_death_1080x1920", 1080, 1920, View::Death}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

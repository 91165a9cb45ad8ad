// Headless screenshots of the containers compared with small references: a dangerous container's
// tag with the red search button, a safe one with the brass button, and the container panel
// beside the backpack while the magnifier reveals its relics. SEAL_UPDATE_SCREENS=1 rewrites the
// references (look at them before keeping).
#include <gtest/gtest.h>

#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "game/ruins_setup.hpp"
#include "game/screen_compare.hpp"
#include "items/inventory_screen.hpp"
#include "ruins/box_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"

namespace {

enum class View { Danger, Safe, Revealing };

struct BoxShot {
    const char* name;
    int width, height;
    View view;
};

class BoxScreens : public ::testing::TestWithParam<BoxShot> {};

TEST_P(BoxScreens, LookLikeTheReference) {
    const BoxShot& c = GetParam();
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = c.width;
    options.height = c.height;
    {
        engine::TestRuntime rt(options);
        if (!ruins_setup::LoadTables()) GTEST_SKIP() << "imported tables not built yet";
        engine::Log::SetConsole(false);
        SharedRandom::Seed(12);
        SaveStore& store = ruins_setup::StartServices();
        InventoryScreen::Register();
        box_scene::Register();
        GameUIManager::openInventoryWithRuins = [](Inventory& box) {
            InventoryScreen::OpenRuinsContainer(box);
        };
        SaveData& save = store.CreateNewGame(false);
        save.gameInfo.emplace();
        save.gameInfo->mapId = 101;
        save.gameInfo->mapLevelId = 10101;
        save.gameInfo->seed = 4242;
        save.gameInfo->InitDungeonGenerator();
        save.gameInfo->InitShrinkCoilInfo();
        // The seeded run of the end-to-end scripts: a chest, an altar cache and the reliquary.
        save.gameInfo->boxKeyValuePairs.Set("24_25", BoxData(2001, false));
        save.gameInfo->boxKeyValuePairs.Set("19_27", BoxData(2006, false));
        save.gameInfo->boxKeyValuePairs.Set("25_23", BoxData(2009, false));
        save.playerInfo->SetAd_freeTaskProgress(3);
        ASSERT_NE(rt.LoadScene("GameScene"), nullptr);
        EventHandler::CallAfterSceneLoadEvent();
        ASSERT_TRUE(
            rt.RunUntil([] { return TileMapManager::Instance() && TileMapManager::Instance()->IsBuilt(); }));
        rt.RunFor(4);  // the map banner has gone
        // On the floor cell next to the container, within its reach.
        auto standAt = [&](Vector2Int cell) {
            const engine::Vec2 at =
                TileMapManager::Instance()->CellToWorld2D(cell) + engine::Vec2{0.5f, 0.5f};
            Player::Instance()->gameObject()->SetPosition({at.x, at.y, 0});
            Player::Instance()->body->MovePosition(at);
            rt.RunFor(1);
        };
        switch (c.view) {
            case View::Danger:
                standAt({20, 27});
                break;
            case View::Safe:
                standAt({25, 25});
                break;
            case View::Revealing:
                standAt({24, 23});
                BoxUIManager::Instance()->searchBtn->Press();
                rt.RunFor(3.2);
                break;
        }
        screens::ExpectScreenLikeReference(rt, c.name, c.width, 135, 240);
        GameUIManager::openInventoryWithRuins = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoxScreens,
                         ::testing::Values(BoxShot{"box_danger_540x960", 540, 960, View::Danger},
                                           BoxShot{"box_danger_1080x1920", 1080, 1920, View::Danger},
                                           BoxShot{"box_safe_540x960", 540, 960, View::Safe},
                                           BoxShot{"box_revealing_540x960", 540, 960, View::Revealing}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

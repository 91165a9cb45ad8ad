// Headless screenshots of fights at both window sizes, compared with small references: the combat
// panel mid-fight with a damage number up, and monsters with their tags and reach rings in the
// ruins. SEAL_UPDATE_SCREENS=1 rewrites the references (look at them before keeping).
#include <gtest/gtest.h>

#include <filesystem>

#include "combat/combat_effects.hpp"
#include "combat/combat_scene.hpp"
#include "combat/combat_ui_controller.hpp"
#include "combat/monster.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "game/ruins_setup.hpp"
#include "game/screen_compare.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/player.hpp"
#include "ruins/tile_map_manager.hpp"

namespace {

struct CombatShot {
    const char* name;
    int width, height;
    bool fight;
};

class CombatScreens : public ::testing::TestWithParam<CombatShot> {};

TEST_P(CombatScreens, LookLikeTheReference) {
    const CombatShot& c = GetParam();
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
        combat_scene::Register();
        SaveData& save = store.CreateNewGame(false);
        GameInfo& run = ruins_setup::FixedRun(save);
        // A passive monster beside the entrance and an active one across the room, out of reach.
        run.MonsetrDatas()["24_26"] = 5003;
        run.MonsetrDatas()["20_24"] = 5004;
        AddExploreLog(run.ExploreLogData(), ExploreLogType::EnterArea, "灰雾镇");
        ruins_setup::Arrive(rt);
        rt.RunFor(3.5);  // the banner has gone
        if (c.fight) {
            Monster* m = MonsterManager::Instance()->Find("24_26");
            ASSERT_NE(m, nullptr);
            CombatUIController::Instance()->StartCombatWith(*m);
            // Just after the curator's first blow: the number is up and popping.
            const float clip =
                CombatUIController::Instance()->playerCombat->skel->AnimationDuration("attack");
            rt.RunFor(GameData::player()->TotalAtkSpeed() + clip + 0.3);
        }
        screens::ExpectScreenLikeReference(rt, c.name, c.width, 135, 240);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CombatScreens,
                         ::testing::Values(CombatShot{"combat_panel_540x960", 540, 960, true},
                                           CombatShot{"combat_panel_1080x1920", 1080, 1920, true},
                                           CombatShot{"combat_monsters_540x960", 540, 960, false},
                                           CombatShot{"combat_monsters_1080x1920", 1080, 1920, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Headless screenshots of the museum hub at both window sizes, compared with small references:
// the world map of a new curator (灰雾镇 open, the others locked), the GM panel, the title
// screen and the start-game screen after a game over. The hall with its top strip and player
// panel is in museum_screens_test. SEAL_UPDATE_SCREENS=1 rewrites the references.
#include <gtest/gtest.h>

#include "core/content_scenes.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "game/museum_setup.hpp"
#include "game/screen_compare.hpp"
#include "museum/museum_ui.hpp"
#include "museum/tourist.hpp"
#include "ui/gm_ui.hpp"
#include "ui/title_screens.hpp"

namespace {

enum class Shot { Map, Gm, Title, StartGame };

struct HubShot {
    const char* name;
    int width, height;
    Shot shot;
};

class HubScreens : public ::testing::TestWithParam<HubShot> {};

TEST_P(HubScreens, LookLikeTheReference) {
    const HubShot& c = GetParam();
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = c.width;
    options.height = c.height;
    {
        // The runtime resets the process first; the tables are loaded after it.
        engine::TestRuntime rt(options);
        engine::Log::SetConsole(false);
        if (!museum_setup::LoadContent()) GTEST_SKIP() << "imported tables not built yet";
        SharedRandom::Seed(21);
        SaveStore& store = museum_setup::StartServices();

        title_screens::Register();
        GMUI::RegisterPrefab();
        store.CreateNewGame(false);
        if (c.shot == Shot::Title || c.shot == Shot::StartGame) {
            ASSERT_NE(rt.LoadScene(c.shot == Shot::Title ? "LoginScene" : "StartGameScene"), nullptr);
            rt.RunFor(0.3);
        } else {
            ASSERT_NE(rt.LoadScene("MuseumScene"), nullptr);
            EventHandler::CallAfterSceneLoadEvent();
            rt.Step();
            engine::GameObject::Find("MuseumScene/TouristManager")
                ->GetComponent<TouristManager>()
                ->StopAllRoutines();
            if (c.shot == Shot::Map) {
                MuseumUI::Current()->OnCentreBtn();
                rt.RunFor(1.0);
            } else {
                GlobalHintManager::Instance()->OpenGMUI();
                rt.RunFor(0.3);
            }
        }
        screens::ExpectScreenLikeReference(rt, c.name, c.width, 135, 240);
        ContentScenes::ClearExtensions();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HubScreens,
                         ::testing::Values(HubShot{"hub_map_540x960", 540, 960, Shot::Map},
                                           HubShot{"hub_map_1080x1920", 1080, 1920, Shot::Map},
                                           HubShot{"hub_gm_540x960", 540, 960, Shot::Gm},
                                           HubShot{"hub_gm_1080x1920", 1080, 1920, Shot::Gm},
                                           HubShot{"hub_title_540x960", 540, 960, Shot::Title},
                                           HubShot{"hub_title_1080x1920", 1080, 1920, Shot::Title},
                                           HubShot{"hub_start_game_540x960", 540, 960, Shot::StartGame},
                                           HubShot{"hub_start_game_1080x1920", 1080, 1920, Shot::StartGame}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

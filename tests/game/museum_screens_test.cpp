// Headless screenshots of the museum hall at both window sizes, compared with small references:
// the hall open and empty, full of lit exhibits (one polluted) with tourists, a new museum with
// its locked areas, the placement panel, and the day's settlement. SEAL_UPDATE_SCREENS=1
// rewrites the references (look at them before keeping).
#include <gtest/gtest.h>

#include <filesystem>

#include "core/model/event_handler.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "game/museum_setup.hpp"
#include "game/screen_compare.hpp"
#include "museum/booth_manager.hpp"
#include "museum/lobby_player.hpp"
#include "museum/tourist.hpp"

namespace fs = std::filesystem;

namespace {

// Each view works through two switches in the test: one prepares the museum record before the
// scene loads, the other acts on the loaded scene. Exhibits and Settlement share a record, as do
// Locked and Panel.
enum class View { Empty, Exhibits, Locked, Panel, Settlement };

struct MuseumShot {
    // Names the reference, the screenshot file and the test case, so it must be unique and use
    // only letters, digits and underscores.
    const char* name;
    int width, height;
    View view;
};

class MuseumScreens : public ::testing::TestWithParam<MuseumShot> {};

TEST_P(MuseumScreens, LookLikeTheReference) {
    const MuseumShot& c = GetParam();
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = c.width;
    options.height = c.height;
    {
        engine::TestRuntime rt(options);
        engine::Log::SetConsole(false);
        // Has to follow the runtime's start, which resets the tables. Without built tables the
        // shot is skipped, not failed.
        if (!museum_setup::LoadContent()) GTEST_SKIP() << "imported tables not built yet";
        // A fixed seed, set before the game is created, keeps random choices the same from run to
        // run; otherwise the picture could not be compared.
        SharedRandom::Seed(21);
        SaveStore& store = museum_setup::StartServices();
        store.CreateNewGame(false);
        MuseumInfo& museum = *GameData::museumInfo();
        switch (c.view) {
            case View::Empty:
                for (auto&& open : museum.boothUnlocks) open = true;
                break;
            case View::Exhibits:
            case View::Settlement:
                museum_setup::FillHall(museum);
                // Pollutes the exhibit with the lowest case id; this needs FillHall to have filled
                // at least one case.
                museum.boothKeyValuePairs.begin()->second.itemProperty->isPolluted = true;
                break;
            case View::Locked:
            case View::Panel:
                museum_setup::FillHall(museum);
                // FillHall opens every area, so the locks must be set after it. The other order
                // would show an open hall.
                museum.boothUnlocks = {true, false, false, false};
                // Floor exhibits in the backpack for the panel to list.
                for (const ItemDetails* k : ConfigManager::Instance().ItemConfigs.GetExhibitsItems())
                    if (k->boothType == BoothType::地面展柜)
                        GameData::player()->inventory.QuickPlace(k->code, k->width, k->height, false,
                                                                 ItemProperty::Create(k->code), 1);
                break;
        }
        ASSERT_NE(rt.LoadScene("MuseumScene"), nullptr);
        EventHandler::CallAfterSceneLoadEvent();
        rt.Step();
        auto* tourists =
            engine::GameObject::Find("MuseumScene/TouristManager")->GetComponent<TouristManager>();
        // Stops the timed arrivals, so the only new tourists are those spawned below and the other
        // views do not change with the spawn rhythm.
        tourists->StopAllRoutines();
        switch (c.view) {
            case View::Exhibits:
                // Quick walkers, so that they are spread over the hall after a short run.
                for (int i = 0; i < 10; ++i)
                    if (Tourist* t = tourists->SpawnOne()) t->movementSpeed = 3 + i * 0.7f;
                // Speeds run from 3 for the first to 3 + 9 * 0.7 = 9.3 for the last, so after four
                // seconds they have come different distances.
                rt.RunFor(4.0);
                break;
            case View::Panel:
                // Picking a case in the hall is enough to open the panel for it. Case 2 is in the
                // one open area.
                engine::GameObject::Find("MuseumScene/Booths/Booth_2")
                    ->GetComponent<BoothInstance>()
                    ->OnClick();
                rt.RunFor(0.5);
                break;
            case View::Settlement:
                // Rests with no seal deducted, and goes straight to the lobby player, past the
                // confirming popup.
                ASSERT_TRUE(LobbyPlayer::Instance()->DoRest(SettleType::休整, 0));
                rt.RunFor(1.2);  // faded in
                break;
            default:
                rt.RunFor(0.3);
                break;
        }
        fs::path out = fs::path(SEAL_BINARY_DIR) / "screens";
        fs::create_directories(out);
        fs::path shot = out / (std::string(c.name) + ".png");
        ASSERT_TRUE(rt.SaveScreenshot(shot));
        // Reads the picture back from the saved file, so what is compared is the very file left in
        // the output folder to look at.
        SDL_Surface* got = IMG_Load(shot.string().c_str());
        ASSERT_NE(got, nullptr);
        // Both window sizes shrink evenly to 135 by 240: 540x960 by 4 and 1080x1920 by 8. That
        // keeps the references small and the proportions right.
        screens::ExpectLikeReference(got, c.name, 135, 240, shot.string());
        SDL_FreeSurface(got);
    }
}

// Every view appears at both sizes, and a new view needs two entries here, each with a reference
// of its name. The last argument uses that name in the test's title in place of a number.
INSTANTIATE_TEST_SUITE_P(
    Screens, MuseumScreens,
    ::testing::Values(MuseumShot{"museum_empty_540x960", 540, 960, View::Empty},
                      MuseumShot{"museum_empty_1080x1920", 1080, 1920, View::Empty},
                      MuseumShot{"museum_exhibits_540x960", 540, 960, View::Exhibits},
                      MuseumShot{"museum_exhibits_1080x1920", 1080, 1920, View::Exhibits},
                      MuseumShot{"museum_locked_540x960", 540, 960, View::Locked},
                      MuseumShot{"museum_locked_1080x1920", 1080, 1920, View::Locked},
                      MuseumShot{"museum_panel_540x960", 540, 960, View::Panel},
                      MuseumShot{"museum_panel_1080x1920", 1080, 1920, View::Panel},
                      MuseumShot{"museum_settlement_540x960", 540, 960, View::Settlement},
                      MuseumShot{"museum_settlement_1080x1920", 1080, 1920, View::Settlement}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Headless screenshots of the inventory screens at two window sizes, compared with small
// reference images averaged down to 135 x 240 (see screen_compare.hpp): backpack and warehouse,
// the details panel of an identified and of an unidentified relic, sell mode, the ruins prop bar.
#include <SDL_image.h>

#include <filesystem>

#include "engine/ui/ui_build.hpp"
#include "game/inventory_fixture.hpp"
#include "game/screen_compare.hpp"

using namespace test_items;

namespace {

// Each value picks one branch of the switch in the test body, which brings the opened inventory
// into the state to capture.
enum class Shot { Grids, Identified, Unidentified, SellMode, RuinsBar };

// The name serves as test name, PNG file name and reference name at once, so it must be unique and
// hold only letters, digits and underscores, as GoogleTest requires.
struct ShotCase {
    const char* name;
    int width, height;
    Shot shot;
};

class InventoryShots : public InventoryScreenTest, public ::testing::WithParamInterface<ShotCase> {
  protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam is valid here, and
    // one test body serves both window sizes.
    engine::TestRuntime::Options RuntimeOptions() const override {
        engine::TestRuntime::Options o;
        o.renderer = true;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }
};

TEST_P(InventoryShots, LookLikeTheReference) {
    const ShotCase& c = GetParam();
    // Seeded before any item is created, so that draws from SharedRandom repeat from run to run
    // and the picture stays comparable.
    SharedRandom::Seed(7);
    OpenMuseum({"AA.C.", "AA.D.", "EEE..", "....."},
               {"FF..G...", "FF......", "..HHH...", "........", "........", ".......I"});
    // A stack, a mythic relic identified, one still unidentified.
    Backpack().Place(kStack, 1, 1, 2, 0, false, ItemProperty::Create(kStack), 4);
    // Positions read as column, then row: 2,0 and 3,2 are dots in the backpack's strings and 5,2
    // is a dot in the warehouse's, so the extra items start in free cells.
    auto mythic = Backpack().Place(kMythic, 2, 2, 3, 2, false, ItemProperty::Create(kMythic), 1);
    auto pending = Warehouse().Place(kMythic, 2, 2, 5, 2, false, ItemProperty::Create(kMythic), 1);
    mythic->itemProperty->Identify();
    GameData::PlayerProps()->SetProp(0, kPropSan);
    Mgr().OpenFromMuseum(false);
    rt->Step();
    switch (c.shot) {
        case Shot::Grids:
            break;
        case Shot::Identified:
            TapItem(mythic);
            rt->Step(2);
            break;
        case Shot::Unidentified:
            // The unidentified relic lies in the warehouse, so its view is looked up through
            // boxInventoryUI.
            Tap(Centre(View(Mgr().boxInventoryUI.get(), pending)->gameObject()));
            rt->Step(2);
            break;
        case Shot::SellMode:
            // Sell mode goes on before the taps, so both taps are handled in that mode.
            Mgr().OnBatchSellButton();
            TapItem(mythic);
            TapItem(Backpack().GetItem(0, 2));
            rt->Step(2);
            break;
        case Shot::RuinsBar: {
            Mgr().OnCloseButtonClick();
            engine::GameObject* ui = engine::ui::CreateUiObject("GameUI", Mgr().gameObject()->parent());
            // Slot 0 was filled before the switch, so the bar is built with two props.
            GameData::PlayerProps()->SetProp(1, kPropDeath);
            InventoryScreen::BuildGamePropUI(ui);
            rt->Step(2);
            break;
        }
    }
    namespace fs = std::filesystem;
    fs::path out = fs::path(SEAL_BINARY_DIR) / "screens";
    fs::create_directories(out);
    fs::path shot = out / (std::string(c.name) + ".png");
    // Fatal, because the steps below read this file back.
    ASSERT_TRUE(rt->SaveScreenshot(shot));
    SDL_Surface* got = IMG_Load(shot.string().c_str());
    ASSERT_NE(got, nullptr);
    screens::ExpectLikeReference(got, c.name, 135, 240, shot.string());
    // The test owns the loaded surface, and the comparison must be done before it is freed.
    SDL_FreeSurface(got);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, InventoryShots,
    ::testing::Values(ShotCase{"inventory_grids_540x960", 540, 960, Shot::Grids},
                      ShotCase{"inventory_grids_1080x1920", 1080, 1920, Shot::Grids},
                      ShotCase{"inventory_identified_540x960", 540, 960, Shot::Identified},
                      ShotCase{"inventory_identified_1080x1920", 1080, 1920, Shot::Identified},
                      ShotCase{"inventory_unidentified_540x960", 540, 960, Shot::Unidentified},
                      ShotCase{"inventory_unidentified_1080x1920", 1080, 1920, Shot::Unidentified},
                      ShotCase{"inventory_sell_mode_540x960", 540, 960, Shot::SellMode},
                      ShotCase{"inventory_sell_mode_1080x1920", 1080, 1920, Shot::SellMode},
                      ShotCase{"inventory_ruins_bar_540x960", 540, 960, Shot::RuinsBar},
                      ShotCase{"inventory_ruins_bar_1080x1920", 1080, 1920, Shot::RuinsBar}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

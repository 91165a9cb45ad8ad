// The museum hub headless: the camera's clamp, zoom limits and focus, the drag that never
// becomes a click, the wheel over the interface, the world map without zoom; the avatar's curve;
// the sliding panel; the museum screen following seal and player changes; setting out once and
// for an open map; the world map's locked areas.
#include <gtest/gtest.h>

#include <cmath>

#include "core/content_scenes.hpp"
#include "core/save_load_manager.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "museum/booth_components.hpp"
#include "museum/lobby_player.hpp"
#include "museum/map_manager.hpp"
#include "museum/museum_fixture.hpp"
#include "museum/museum_scene.hpp"
#include "museum/museum_ui.hpp"
#include "museum/museum_view.hpp"
#include "museum/task_ui.hpp"
#include "ruins/model/game_info.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/input_lock.hpp"

using namespace museum_test;
using engine::GameObject;
using engine::Vec2;
using engine::Vector3;

namespace {

// Builds the smallest map entry these tests need: one level, for player stage 1, of 30 by 30.
// unlockLevel is the player level from which the map is open.
MapDetails Map(int code, const char* name, int unlockLevel) {
    MapDetails m;
    m.code = code;
    m.mapName = name;
    m.unlockPlayerlLevel = unlockLevel;
    MapLevelDetails level;
    level.code = 1;
    level.playerStage = 1;
    level.createWidth = 30;
    level.createHeight = 30;
    m.mapLevelDetails = {level};
    return m;
}

// Each test gets a fresh runtime, small config tables and a new game, but no museum yet. A test
// first changes whatever the scene should find at its start, then calls LoadMuseum.
class MuseumHubTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The runtime resets the whole process first; everything else is set up after it.
        rt = std::make_unique<engine::TestRuntime>();
        SharedRandom::Seed(7);
        auto& c = ConfigManager::Instance();
        c.PlayerConfigs.list = {config_test::StarterLevel()};
        // The second level differs in its number and its title. That title is what the locked
        // map's text is expected to show.
        PlayerDetails second = config_test::StarterLevel();
        second.code = 2;
        second.Level = 2;
        second.survivalDays = 4;
        second.playerLevelDes = PlayerLevelDes::非凡者;
        c.PlayerConfigs.list.push_back(second);
        c.ItemConfigs.list = {Kind(kFloor, BoothType::地面展柜), Kind(kJunk, BoothType::NONE)};
        // A new game starts below level 2, so map 101 is open and map 102 is locked.
        c.MapConfigs.list = {Map(101, "灰雾镇", 1), Map(102, "沉没码头", 2)};
        for (int area = 0; area < 4; ++area) {
            BoothAreaDetails row;
            row.index = area;
            // Gives 0, 1000, 2000 and 3000 coins for areas 0 to 3.
            row.unlockCoins = 1000 * area;
            c.boothConfig.list.push_back(row);
        }
        // The layout comes from the content folder of the source tree, so these tests depend on
        // the real hall and not on a made-up one.
        auto layout = HallLayout::Load(std::filesystem::path(SEAL_SOURCE_DIR) / "content" / "museum");
        ASSERT_TRUE(layout);
        HallLayout::SetCurrent(*layout);
        // SaveLoadManager has to exist before the last line of SetUp, which creates the new game
        // through its instance.
        engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
            s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
        });
        // Extensions are process-wide and could remain from an earlier test, so they are cleared
        // before the museum registers and the scenes are built up again.
        ContentScenes::ClearExtensions();
        museum_scene::Register();
        ContentScenes::RegisterAll();
        SaveLoadManager::Instance()->Store().CreateNewGame(false);
    }
    void TearDown() override {
        // The runtime goes first, while the scene extensions are still registered.
        rt.reset();
        ContentScenes::ClearExtensions();
    }

    // The after-load event is raised by hand here, and two frames then let the new scene start.
    // View, Ui and Cam may be used only after this.
    void LoadMuseum() {
        rt->LoadScene("MuseumScene");
        EventHandler::CallAfterSceneLoadEvent();
        rt->Step(2);
    }
    // By default only active objects are found, so a null result means hidden or absent. Passing
    // true as well tells the two apart.
    static GameObject* Find(const std::string& path, bool inactive = false) {
        return GameObject::Find("MuseumScene/" + path, inactive);
    }
    static std::string TextOf(const std::string& path) {
        GameObject* o = Find(path, true);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    static MuseumViewControl& View() { return *MuseumViewControl::Instance(); }
    static MuseumUI& Ui() { return *MuseumUI::Current(); }
    static engine::Camera2D& Cam() { return *engine::Camera2D::main(); }
    // This is the point the camera follows, not the camera itself. After a focus it can be at its
    // goal while the camera is still on its way.
    static Vec2 Centre() {
        const Vector3 p = View().GameCentre->position();
        return {p.x, p.y};
    }
    // A mouse drag across the hall from a point clear of the interface.
    void Drag(Vec2 from, Vec2 by, int steps = 8) {
        // Press, each move and release get frames of their own, since input is handled frame by
        // frame. A drag by -400 in 8 steps moves 50 pixels a frame.
        engine::Input::InjectPointerDown(-1, from);
        rt->Step();
        for (int i = 1; i <= steps; ++i) {
            engine::Input::InjectPointerMove(-1, {from.x + by.x * i / steps, from.y + by.y * i / steps});
            rt->Step();
        }
        engine::Input::InjectPointerUp(-1, {from.x + by.x, from.y + by.y});
        rt->Step(2);
    }
    void Wheel(float steps, Vec2 at) {
        // The pointer is moved a frame ahead, so the scroll is judged at this place and not where
        // the last gesture ended.
        engine::Input::InjectPointerMove(-1, at);
        rt->Step();
        engine::Input::InjectScroll(steps);
        rt->Step();
    }
    // A point of the hall's screen clear of the strip, the side buttons and the bottom.
    static Vec2 HallPoint() {
        // On a 540 by 960 window this is the point (216, 432).
        const Vec2 s = engine::Camera2D::ScreenSize();
        return {s.x * 0.4f, s.y * 0.45f};
    }
    // Needs a loaded museum. The wait of one second covers the change of view. A failed assertion
    // here leaves only this helper, so the calling test goes on.
    void GoToMap() {
        Ui().OnCentreBtn();
        rt->RunFor(1.0);
        ASSERT_TRUE(View().IsMapView());
    }

    std::unique_ptr<engine::TestRuntime> rt;
    // Collects from the fixture's construction on, so Contains and Count also see what was logged
    // during SetUp and loading.
    engine::LogCapture log;
};

TEST(ViewBoxClamp, InsideTheShrunkBoxOrItsCentre) {
    // A margin of 2 leaves x from -5 to 5 and y from 0.5 to 9. So (20, 40) lands on (5, 9), and
    // (3, -9) keeps its x and rises to 0.5.
    const ViewBox big{{-7, -1.5f}, {7, 11}};
    struct Case {
        Vec2 p, want;
    };
    for (Case c :
         {Case{{0, 4}, {0, 4}}, Case{{-20, 4}, {-5, 4}}, Case{{20, 40}, {5, 9}}, Case{{3, -9}, {3, 0.5f}}})
        EXPECT_EQ(ClampInside(c.p, big, 2), c.want) << c.p.x << "," << c.p.y;
    // Under 4 units on an axis: that axis takes the box's centre, never a reversed clamp.
    const ViewBox narrow{{-1, 0}, {2, 10}};
    // The box is 3 wide, so x becomes (-1 + 2) / 2 = 0.5 whatever was asked. Its height of 10
    // still leaves 2 to 8, so y = 30 stops at 8. The axes are handled apart.
    EXPECT_EQ(ClampInside({-30, 30}, narrow, 2), (Vec2{0.5f, 8}));
    const ViewBox tiny{{4, 4}, {5, 5}};
    EXPECT_EQ(ClampInside({0, 0}, tiny, 2), (Vec2{4.5f, 4.5f}));
    // The smallest x and the smallest y come from different points, so the corner is none of the
    // points given.
    EXPECT_EQ(BoundingBox({{1, 2}, {-3, 5}, {0, -1}}).min, (Vec2{-3, -1}));
}

TEST_F(MuseumHubTest, DragStaysTwoUnitsInsideTheHallAndNeverClicks) {
    LoadMuseum();
    const Vec2 start = Centre();
    // A press that moves less than the threshold moves nothing.
    Drag(HallPoint(), {6, 0}, 2);
    EXPECT_EQ(Centre(), start);
    EXPECT_FALSE(View().isDraggEvent);
    // Far to the right and down: the follow point stops 2 units inside the bounds' box.
    for (int i = 0; i < 6; ++i) Drag(HallPoint(), {-400, -400});
    // Six drags ask for more than the hall has room for, so the clamp decides where the point ends
    // and not the distance dragged. The point moves against the pointer: dragging left brings it
    // to the right edge.
    const ViewBox box = BoundingBox(View().museumBounds);
    EXPECT_FLOAT_EQ(Centre().x, box.max.x - 2);
    EXPECT_FLOAT_EQ(Centre().y, box.min.y + 2);
    const Vector3 cam = Cam().gameObject()->position();
    EXPECT_FLOAT_EQ(cam.x, Centre().x);
    // This line is logged when a click's ray hits a display case, so its absence shows that no
    // release was taken as a click.
    EXPECT_FALSE(log.Contains("射线检测到展柜")) << "a drag is no tap on a case";
}

TEST_F(MuseumHubTest, PressOnTheInterfaceNeverMovesTheHall) {
    LoadMuseum();
    const Vec2 start = Centre();
    auto* centre = engine::RectOf(Find("Canvas/MuseumUI/CentreBtn"));
    ASSERT_TRUE(centre);
    // Only the press is on the button. The pointer then travels 300 pixels away on both axes, so
    // this checks that the place of the press decides for the whole drag.
    const Vec2 onButton = centre->ScreenRect().Center();
    Drag(onButton, {-300, -300});
    EXPECT_EQ(Centre(), start);
}

TEST_F(MuseumHubTest, ZoomLimitsWheelStepAndFocus) {
    LoadMuseum();
    // The hall opens at the widest view, which is also the upper zoom limit.
    EXPECT_FLOAT_EQ(Cam().orthographicSize, 10.5f);
    // One notch: a small step, smoothed in.
    Wheel(1, HallPoint());
    // targetZoom changes at once, by 0.4 for a notch, while the camera's own size eases towards
    // it. That is why the size is read only after a wait.
    EXPECT_NEAR(View().targetZoom, 10.1f, 1e-4f);
    rt->RunFor(0.8);
    EXPECT_NEAR(Cam().orthographicSize, 10.1f, 0.01f);
    // Many notches never leave the limits.
    for (int i = 0; i < 40; ++i) Wheel(3, HallPoint());
    rt->RunFor(0.8);
    EXPECT_FLOAT_EQ(View().targetZoom, 5.0f);
    EXPECT_NEAR(Cam().orthographicSize, 5.0f, 0.01f);
    for (int i = 0; i < 40; ++i) Wheel(-3, HallPoint());
    rt->RunFor(0.8);
    EXPECT_FLOAT_EQ(View().targetZoom, 10.5f);
    // Over the interface the wheel does nothing.
    const Vec2 onStrip = engine::RectOf(Find("Canvas/MuseumUI/TopStrip"))->ScreenRect().Center();
    // Scrolls inwards on purpose: the view is at its upper limit, where scrolling outwards would
    // change nothing even if the wheel were heard.
    Wheel(2, onStrip);
    EXPECT_FLOAT_EQ(View().targetZoom, 10.5f);
    // Focusing a case zooms to at most 6 and looks at the case raised by 2.
    GameObject* booth = Find("Booths/Booth_1");
    ASSERT_TRUE(booth);
    View().FocusOnTarget(booth, true);
    EXPECT_FLOAT_EQ(View().targetZoom, 6.0f);
    // The expected point goes through the same clamp as the view's, because a case near the edge
    // of the hall cannot be centred.
    const Vec2 want = View().Clamp({booth->position().x, booth->position().y + 2});
    EXPECT_EQ(Centre(), want);
}

TEST_F(MuseumHubTest, AHeldCameraTakesNoDragOrWheelAndEndsADragUnderWay) {
    LoadMuseum();
    const Vec2 start = Centre();
    // Only the address matters: it identifies the holder, and the same one must be given to
    // release the lock.
    int screen = 0;
    InputLock::Hold(&screen, true);
    Drag(HallPoint(), {-300, -300});
    Wheel(3, HallPoint());
    // Leaves time for smoothing, so a zoom or move that was wrongly accepted would show.
    rt->RunFor(0.3);
    EXPECT_EQ(Centre(), start);
    EXPECT_FLOAT_EQ(View().targetZoom, 10.5f);
    InputLock::Hold(&screen, false);
    // A drag under way when a screen opens stops there, and does not resume under the screen.
    const Vec2 from = HallPoint();
    engine::Input::InjectPointerDown(-1, from);
    rt->Step();
    engine::Input::InjectPointerMove(-1, {from.x - 100, from.y - 100});
    rt->Step();
    // Taken while the drag is live. The check that it differs from the start keeps the final
    // comparison from passing on a drag that never began.
    const Vec2 moved = Centre();
    EXPECT_NE(moved, start);
    InputLock::Hold(&screen, true);
    // The pointer stays down from here through the release of the lock. Neither this move nor the
    // later one may shift the hall, so a new drag needs a new press.
    engine::Input::InjectPointerMove(-1, {from.x - 200, from.y - 200});
    rt->Step();
    InputLock::Hold(&screen, false);
    engine::Input::InjectPointerMove(-1, {from.x - 300, from.y - 300});
    rt->Step();
    engine::Input::InjectPointerUp(-1, {from.x - 300, from.y - 300});
    rt->Step();
    EXPECT_EQ(Centre(), moved);
    EXPECT_FALSE(View().isDraggEvent);
}

TEST_F(MuseumHubTest, TappingACaseGlidesToItAndALockJumpsToItsArea) {
    LoadMuseum();
    GameObject* booth = Find("Booths/Booth_1");
    ASSERT_TRUE(booth);
    // Calls the handler directly, without a pointer or a ray, so only the focus is tested.
    booth->GetComponent<BoothInstance>()->OnClick();
    const Vec2 want = View().Clamp({booth->position().x, booth->position().y + 2});
    // The follow point is at its goal at once, while the camera still has to catch up.
    EXPECT_EQ(Centre(), want);
    EXPECT_FLOAT_EQ(View().targetZoom, 6.0f);
    const Vector3 before = Cam().gameObject()->position();
    EXPECT_NE((Vec2{before.x, before.y}), want) << "a case is glided to, not jumped to";
    rt->RunFor(1.5);
    const Vector3 after = Cam().gameObject()->position();
    EXPECT_NEAR(after.x, want.x, 0.01f);
    EXPECT_NEAR(after.y, want.y, 0.01f);
    EXPECT_NEAR(Cam().orthographicSize, 6.0f, 0.01f);
    // A locked area's padlock: the camera is over the area's middle at once.
    GameObject* lock = Find("Locks/LockArea_2");
    ASSERT_TRUE(lock);
    lock->GetComponent<BoothLockArea>()->OnClick();
    // The area's middle is the lock's position plus its collider's offset, so the position alone
    // would give the wrong point.
    const Vec2 offset = lock->GetComponent<engine::BoxCollider2D>()->offset;
    const Vec2 area = View().Clamp({lock->position().x + offset.x, lock->position().y + offset.y});
    EXPECT_EQ(Centre(), area);
    // No frame has run since the click, so the camera itself must have been moved within the call.
    const Vector3 cam = Cam().gameObject()->position();
    EXPECT_EQ((Vec2{cam.x, cam.y}), area);
}

TEST_F(MuseumHubTest, ArrivalsAreTriedAtEveryStartTheLoginCheckOncePerRun) {
    int arrivals = 0, logins = 0;
    // Both hooks must be set before the museum loads, because they are called as the scene starts.
    MuseumViewControl::tryArrivalDialogues = [&arrivals] { ++arrivals; };
    MuseumViewControl::checkLogin = [&logins] { ++logins; };
    LoadMuseum();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(logins, 1);
    // A second load within the same runtime stands for coming back to the museum.
    LoadMuseum();
    EXPECT_EQ(arrivals, 2);
    EXPECT_EQ(logins, 1) << "the login check runs once per application run";
    // The hooks are static and hold references to this test's locals, so leaving them set would
    // let a later test call into dead variables.
    MuseumViewControl::tryArrivalDialogues = nullptr;
    MuseumViewControl::checkLogin = nullptr;
}

TEST_F(MuseumHubTest, WorldMapDoesNotZoomAndComesBackAtFullView) {
    LoadMuseum();
    GoToMap();
    const float mapZoom = View().worildOrthoSize;
    EXPECT_FLOAT_EQ(Cam().orthographicSize, mapZoom);
    // The orthographic size is half the view's height, so size times aspect is half its width. The
    // map is fitted to 10.8 units across on any window: at 540 by 960 the size is 9.6, and 9.6 *
    // 0.5625 = 5.4.
    EXPECT_NEAR(mapZoom * engine::Camera2D::ScreenSize().x / engine::Camera2D::ScreenSize().y, 5.4f, 1e-3f);
    Wheel(3, HallPoint());
    rt->RunFor(0.5);
    EXPECT_FLOAT_EQ(Cam().orthographicSize, mapZoom);
    EXPECT_EQ(Centre(), View().Clamp(MuseumViewControl::kMapCentre));
    Ui().OnRightBtn();
    rt->RunFor(1.0);
    EXPECT_FALSE(View().IsMapView());
    EXPECT_FLOAT_EQ(Cam().orthographicSize, 10.5f);
    // The way back does not keep the map's position: the follow point returns to where the hall
    // first had it.
    EXPECT_EQ(Centre(), (Vec2{View().gameCentreOriginalPos.x, View().gameCentreOriginalPos.y}));
}

TEST_F(MuseumHubTest, AvatarCurveEndsExactlyOnTarget) {
    LoadMuseum();
    LobbyPlayer& avatar = *LobbyPlayer::Instance();
    const Vector3 from = avatar.gameObject()->position();
    const Vector3 to{from.x - 3, from.y + 1, 0};
    // Half way the curve rides 0.5 above the straight line's midpoint, halved by the weights.
    const Vector3 mid = LobbyPlayer::BezierPoint(from, to, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, (from.x + to.x) / 2);
    // With a start at (0, 0) and a target of (-3, 1), the point is (-1.5, 0.75): the middle
    // control point weighs 2 * 0.5 * 0.5 = 0.5, so its raise of 0.5 counts for 0.25.
    EXPECT_FLOAT_EQ(mid.y, (from.y + to.y) / 2 + 0.25f);
    // The target lies to the left but the direction asked for is 1, so the avatar must face left
    // on the way and turn right on arrival.
    avatar.MoveTo(to, 1, 0.7f);
    rt->Step();
    EXPECT_EQ(avatar.Facing(), -1) << "turns towards the target first";
    EXPECT_EQ(avatar.currentAnimation, "move");
    rt->RunFor(1.0);
    // Compared exactly: the walk has to finish on the target itself and not on the last point of
    // the curve that a frame happened to hit.
    EXPECT_EQ(avatar.gameObject()->position(), to);
    EXPECT_EQ(avatar.Facing(), 1);
    EXPECT_EQ(avatar.currentAnimation, "idle");
    // Duration 0 places it at once; direction 0 faces right.
    avatar.MoveTo(from, 0, 0);
    // No frame has run, so the move is complete when MoveTo returns.
    EXPECT_EQ(avatar.gameObject()->position(), from);
    EXPECT_EQ(avatar.Facing(), 1);
}

TEST(PanelSlideMath, ProgressEasesOutAndEndsAtOne) {
    EXPECT_FLOAT_EQ(PanelSlide::Progress(0, 0.5f), 0.0f);
    // Progress is the sine of a quarter turn scaled by time: half of the duration gives sin(45
    // degrees), about 0.707, so more than half of the way is done by then.
    EXPECT_NEAR(PanelSlide::Progress(0.25f, 0.5f), std::sin(3.14159265f / 4), 1e-5f);
    // Time past the end is held at 1, which keeps a long frame from carrying the panel beyond its
    // target.
    EXPECT_FLOAT_EQ(PanelSlide::Progress(0.7f, 0.5f), 1.0f);
    // A duration of zero counts as finished and is not divided by.
    EXPECT_FLOAT_EQ(PanelSlide::Progress(0.1f, 0), 1.0f);
}

TEST_F(MuseumHubTest, PanelSlideEndsExactlyOnItsTargets) {
    LoadMuseum();
    GameObject* root = engine::ui::CreateUiObject("SlideTest", Find("Canvas"));
    // The object is inactive while it is put together, so PanelSlide does not start before its
    // panel, tab and height are set. Activating it below starts it with all three in place.
    root->SetActive(false);
    GameObject* panelObj = engine::ui::CreateUiObject("Panel", root, false);
    GameObject* tabObj = engine::ui::CreateUiObject("Tab", root, false);
    engine::RectOf(panelObj)->anchoredPosition = {10, -300};
    engine::RectOf(tabObj)->anchoredPosition = {0, 700};
    auto* slide = root->AddComponent<PanelSlide>();
    slide->panel = engine::RectOf(panelObj);
    slide->tab = engine::RectOf(tabObj);
    slide->screenHeight = 1000;
    root->SetActive(true);
    // The tab's resting place of 700 is raised by the screen height of 1000.
    EXPECT_EQ(slide->tab->anchoredPosition, (Vec2{0, 1700})) << "the tab waits out of sight";
    slide->PackUp();
    rt->RunFor(0.25);
    EXPECT_GT(slide->panel->anchoredPosition.y, -300.0f);
    rt->RunFor(0.5);
    // Packing up lifts the panel by the screen height, from -300 to 700, while the tab comes down
    // to its own place. The x of 10 is left alone.
    EXPECT_EQ(slide->panel->anchoredPosition, (Vec2{10, 700}));
    EXPECT_EQ(slide->tab->anchoredPosition, (Vec2{0, 700}));
    // A new slide takes over mid-way and still ends exactly.
    slide->Expand();
    rt->RunFor(0.2);
    slide->PackUp();
    rt->RunFor(0.2);
    // The third slide starts from wherever the second had got to. Ending on the first positions
    // shows that targets are fixed and not worked out from the current place, which would drift.
    slide->Expand();
    rt->RunFor(0.7);
    EXPECT_EQ(slide->panel->anchoredPosition, (Vec2{10, -300}));
    EXPECT_EQ(slide->tab->anchoredPosition, (Vec2{0, 1700}));
}

TEST_F(MuseumHubTest, SealAndPlayerChangesRefreshTheScreen) {
    LoadMuseum();
    EXPECT_EQ(TextOf("Canvas/MuseumUI/SealText"), "50/100");
    EXPECT_EQ(TextOf("Canvas/MuseumUI/ScoreText"), "<sprite=0>");
    // The full width is kept by the screen, and the bar is drawn as a share of it: 50 of 100 gives
    // half.
    const float full = Ui().barImageMaxWidth;
    EXPECT_FLOAT_EQ(engine::RectOf(Find("Canvas/MuseumUI/SealBar"))->sizeDelta.x, full / 2);
    // The GM seal button's way: the value changes and the event is raised.
    GameData::museumInfo()->sealValue = 100;
    // Changing the record alone redraws nothing here; the event makes the screen read it again. No
    // frame is needed in between.
    EventHandler::CalllUpdateSealValueEvent(*GameData::museumInfo());
    EXPECT_EQ(TextOf("Canvas/MuseumUI/SealText"), "100/100");
    EXPECT_FLOAT_EQ(engine::RectOf(Find("Canvas/MuseumUI/SealBar"))->sizeDelta.x, full);
    // A task reward's way: only the player record's event.
    GameData::museumInfo()->sealValue = 37.5f;
    GameData::player()->coin = 5000;
    EventHandler::CallUpdatePlayerInfoEvent(*GameData::player());
    // The player event has to refresh the seal as well, since no seal event is raised on this
    // path. A fraction is shown as it is, and whole values carry no decimals.
    EXPECT_EQ(TextOf("Canvas/MuseumUI/SealText"), "37.5/100");
    EXPECT_EQ(TextOf("Canvas/MuseumPlayerInfoUI/CoinText"), "5,000");
    // The number shown comes with the event; the player record is not touched here.
    EventHandler::CallUpdateSanUIEvent(42);
    EXPECT_EQ(TextOf("Canvas/MuseumPlayerInfoUI/SanText"), "42/100");
}

TEST_F(MuseumHubTest, AttachedScreensShowTheirButtons) {
    LoadMuseum();
    EXPECT_FALSE(Find("Canvas/MuseumUI/ArchivesBtn"));
    // The button is built with the screen but stays hidden until something is attached to it, so
    // only the search that includes hidden objects finds it.
    EXPECT_TRUE(Find("Canvas/MuseumUI/ArchivesBtn", true));
    int opened = 0;
    // Attaching stores the action and shows the button in one call, as the next line finds it
    // without a frame in between.
    MuseumUI::AttachScreen("ArchivesBtn", [&opened] { ++opened; });
    GameObject* b = Find("Canvas/MuseumUI/ArchivesBtn");
    ASSERT_TRUE(b);
    b->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(Find("Canvas/MuseumUI/DebugBtn", true)) << "no debug button without the debug switch";
    // An attached side button belongs to the hall: the world map hides it, the hall shows it again.
    GoToMap();
    EXPECT_FALSE(Find("Canvas/MuseumUI/ArchivesBtn"));
    Ui().OnRightBtn();
    rt->RunFor(1.0);
    EXPECT_TRUE(Find("Canvas/MuseumUI/ArchivesBtn"));
}

TEST_F(MuseumHubTest, ThePlacementPanelCoversTheTaskDrawerAndGivesItBack) {
    // Registered before the load, so that the drawer is there when the scene is built.
    TaskUI::Register();
    LoadMuseum();
    ASSERT_TRUE(Find("Canvas/TaskUI/FoldBtn"));
    Find("Canvas/BoothMarkers/Booth_1/NoneHint/AddBtn")->GetComponent<engine::Button>()->Press();
    rt->Step();
    ASSERT_TRUE(Find("Canvas/MuseumUI/BoothPlaceUI"));
    // The search skips inactive objects, so this holds when the drawer is merely hidden, and it
    // has to return once the panel is closed.
    EXPECT_FALSE(Find("Canvas/TaskUI")) << "its tab would stand over the list";
    Find("Canvas/MuseumUI/BoothPlaceUI/Bg/CloseBtn")->GetComponent<engine::Button>()->Press();
    rt->Step();
    EXPECT_TRUE(Find("Canvas/TaskUI/FoldBtn"));
}

TEST_F(MuseumHubTest, SettingOutHappensOnceForAnOpenMap) {
    // A stale selection (a map that is not on the chart) picks the first open map.
    GameData::player()->curSelectMapId = 999;
    LoadMuseum();
    GoToMap();
    EXPECT_EQ(TextOf("Canvas/MuseumUI/MapNameText"), "灰雾镇");
    // The result tells whether this call set out. The map was never tapped, so the replaced
    // selection alone must be enough to start.
    EXPECT_TRUE(Ui().StartExpored());
    EXPECT_FALSE(Ui().StartExpored()) << "the second press is refused";
    // A third attempt, this time through the button's own handler. The single departure line
    // counted at the end shows that it was refused too.
    Ui().OnCentreBtn();
    ASSERT_TRUE(GameData::gameInfo());
    EXPECT_EQ(GameData::gameInfo()->mapId, 101);
    // -1 stands for no level chosen, so setting out must have picked one of the map's levels.
    EXPECT_NE(GameData::gameInfo()->mapLevelId, -1);
    EXPECT_EQ(GameData::player()->behaviorStatus, PlayerBehaviorStatus::探索);
    ASSERT_EQ(GameData::gameInfo()->exploreLogData.logs.size(), 1u);
    EXPECT_EQ(GameData::gameInfo()->exploreLogData.logs[0].type, ExploreLogType::EnterArea);
    EXPECT_EQ(GameData::gameInfo()->exploreLogData.logs[0].targetName, "灰雾镇");
    EXPECT_EQ(log.Count("[出发]"), 1);
}

TEST_F(MuseumHubTest, ExploredTodayRefusesWithItsMessage) {
    // Set before the load, because the screen decides between button and text from this flag.
    GameData::museumInfo()->todayHasBeenExplored = true;
    LoadMuseum();
    GoToMap();
    EXPECT_FALSE(Find("Canvas/MuseumUI/CentreBtn"));
    EXPECT_TRUE(Find("Canvas/MuseumUI/ExploredText"));
    // The button is hidden, but its handler is called all the same: the refusal must lie in the
    // handler and not only in what is shown.
    Ui().OnCentreBtn();
    EXPECT_TRUE(log.Contains(MuseumUI::kExploredText));
    EXPECT_FALSE(GameData::gameInfo());
}

TEST_F(MuseumHubTest, LockedAreaShowsItsTitleAndIgnoresTaps) {
    LoadMuseum();
    GoToMap();
    // -1 means open; otherwise the result is the player level the map needs.
    EXPECT_EQ(MapManager::Instance()->MapAreaIsLock(101), -1);
    EXPECT_EQ(MapManager::Instance()->MapAreaIsLock(102), 2);
    // The level number is turned into the title of that level in the player config, here that of
    // level 2.
    EXPECT_EQ(TextOf("Canvas/WorldMapUI/MapAreaUI_102/LockText"), "非凡者解锁");
    EXPECT_TRUE(Find("Canvas/WorldMapUI/MapAreaUI_102/LockMarker"));
    EXPECT_FALSE(Find("Canvas/WorldMapUI/MapAreaUI_101/LockMarker"));
    // The tap goes straight to the area's handler, and the selection must stay on map 101.
    Find("WorldMap/MapArea_102")->GetComponent<MapArea>()->OnClick();
    EXPECT_EQ(GameData::player()->curSelectMapId, 101);
    EXPECT_EQ(TextOf("Canvas/MuseumUI/MapNameText"), "灰雾镇");
    // Once the curator is level 2 the dock opens and a tap selects it and walks there.
    GameData::player()->level = 2;
    // The level was written straight into the record without an event, so the map has to be told
    // to work out its locks again.
    MapManager::Instance()->Refresh();
    Find("WorldMap/MapArea_102")->GetComponent<MapArea>()->OnClick();
    EXPECT_EQ(GameData::player()->curSelectMapId, 102);
    EXPECT_EQ(TextOf("Canvas/MuseumUI/MapNameText"), "沉没码头");
    // Selecting takes effect at once, but the walk takes time, so the avatar's position is
    // compared only after this wait.
    rt->RunFor(1.2);
    EXPECT_EQ(LobbyPlayer::Instance()->gameObject()->position(),
              MapManager::Instance()->GetMapAreaPlayerPointByMapId(102));
}

}  // namespace

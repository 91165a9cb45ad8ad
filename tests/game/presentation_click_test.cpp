/*
 * Drives ClickDetector2D with injected pointer events inside a small running scene and checks
 * which presses count as clicks. SetUp builds the camera, the targets and the detector; Tap then
 * sends press, move and release in separate frames, and the tests read the result from the click
 * counter, the detector's own state and the effects still playing. The layers that can be hit
 * depend on mapShown, which the detector reads through a callback. A sound lasts beyond the click,
 * so a test that counts sounds must let time pass between taps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/audio_manager.hpp"
#include "ui/click_detector.hpp"

namespace {

using engine::Vec2;

class Counter : public engine::Component, public IClickable {
  public:
    int clicks = 0;
    void OnClick() override { ++clicks; }
};

// The world: a camera at the origin (96 pixels per unit on 540 x 960), a clickable case on the
// "Booth" layer at the centre of the screen and a map area on the "Map" layer to its right.
class ClickDetectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt = std::make_unique<engine::TestRuntime>();
        engine::prefs::Reload();
        // The clip lasts 0.1 s and carries no samples. Tests that run 0.2 s after a click
        // therefore start their next sound count at zero.
        engine::Resources::Register<engine::AudioClip>("Audio/dianji", [] {
            return std::make_shared<engine::AudioClip>("dianji", 0.1f, [] { return engine::synth::Pcm{}; });
        });
        engine::SceneManager::SetupPersistentScene("Persistent", [this](engine::Scene& s) {
            s.CreateObject("AudioManager")->AddComponent<AudioManager>();
            s.CreateObject("Main Camera")->AddComponent<engine::Camera2D>();
            booth = Clickable(s, "Booth", {0, 0});
            area = Clickable(s, "Map", {2, 0});
            engine::GameObject* plain = s.CreateObject("Wall");  // a collider without IClickable
            plain->SetPosition({-2, 0, 0});
            plain->AddComponent<engine::BoxCollider2D>();
            detector = s.CreateObject("ClickDetector")->AddComponent<ClickDetector2D>();
            detector->museumLayers = engine::LayerMask::GetMask({"Booth", "Default"});
            detector->mapLayers = engine::LayerMask::GetMask({"Map"});
            // The callback reads the field whenever the detector asks, so a test changes the view
            // simply by setting mapShown.
            detector->isWorldMapShown = [this] { return mapShown; };
        });
        rt->Step();
    }
    void TearDown() override {
        // The runtime goes first, so whatever its teardown does with sound happens before the
        // device is closed.
        rt.reset();
        engine::AudioDevice::Close();
    }
    Counter* Clickable(engine::Scene& s, const char* layer, Vec2 at) {
        engine::GameObject* o = s.CreateObject(std::string(layer) + "Object");
        o->SetLayer(engine::Layers::NameToLayer(layer));
        o->SetPosition({at.x, at.y, 0});
        o->AddComponent<engine::BoxCollider2D>();
        return o->AddComponent<Counter>();
    }
    // Presses at one screen point and releases at another, a frame apart.
    void Tap(Vec2 down, Vec2 up, std::int64_t pointer = -1) {
        // Each event gets its own Step, so the detector meets press, travel and release in three
        // successive frames rather than all at once.
        engine::Input::InjectPointerDown(pointer, down);
        rt->Step();
        engine::Input::InjectPointerMove(pointer, up);
        rt->Step();
        engine::Input::InjectPointerUp(pointer, up);
        rt->Step();
    }
    // Counts effects playing now, not effects started, so a finished click sound no longer shows
    // here.
    int Sounds() { return AudioManager::Instance()->PlayingEffects(); }

    std::unique_ptr<engine::TestRuntime> rt;
    engine::Ref<Counter> booth, area;
    engine::Ref<ClickDetector2D> detector;
    bool mapShown = false;
    static constexpr Vec2 kCentre{270, 480};
};

// The threshold is inclusive: 20 pixels still click and 20.5 do not. The factors 0.6 and 0.8 form
// a unit vector, so travel is the true length; 20 becomes (12, 16).
TEST_F(ClickDetectorTest, TravelDecidesBetweenClickAndDrag) {
    struct Case {
        const char* name;
        float travel;
        int clicks;
    } cases[] = {{"still", 0, 1},
                 {"exactly the threshold", 20, 1},
                 {"just past it", 20.5f, 0},
                 {"a long drag", 200, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        booth->clicks = 0;
        // Diagonal travel of the given length, starting on the case.
        Tap(kCentre, kCentre + Vec2{c.travel * 0.6f, c.travel * 0.8f});
        EXPECT_EQ(booth->clicks, c.clicks);
        EXPECT_FALSE(detector->isPointerDown);
        // Both outcomes must clear the press state, or the next case would begin with a stale
        // candidate.
        EXPECT_EQ(detector->currentClickableCandidate, nullptr);
        rt->RunFor(0.2);  // let the click sound end
    }
}

TEST_F(ClickDetectorTest, ClickPlaysTheSoundOnlyOnAClickable) {
    Tap(kCentre, kCentre);
    EXPECT_EQ(booth->clicks, 1);
    EXPECT_EQ(Sounds(), 1);
    rt->RunFor(0.2);
    Tap({270 - 192, 480}, {270 - 192, 480});  // the plain wall two units left
    // The first click's sound has ended by now, so zero means that the wall started none.
    EXPECT_EQ(Sounds(), 0);
    Tap({20, 20}, {20, 20});  // nothing there at all
    EXPECT_EQ(Sounds(), 0);
    EXPECT_EQ(booth->clicks, 1);
}

TEST_F(ClickDetectorTest, TheViewChoosesTheLayers) {
    const Vec2 areaAt{270 + 192, 480};
    Tap(areaAt, areaAt);
    EXPECT_EQ(area->clicks, 0) << "map areas are not clickable in the museum view";
    mapShown = true;
    Tap(areaAt, areaAt);
    EXPECT_EQ(area->clicks, 1);
    // The mask in use is switched to the map's own, which holds only "Map"; the case at the centre
    // is then filtered out by layer.
    EXPECT_EQ(detector->clickableLayers, detector->mapLayers);
    Tap(kCentre, kCentre);
    EXPECT_EQ(booth->clicks, 0) << "cases are not clickable on the world map";
}

TEST_F(ClickDetectorTest, ATouchOnTheInterfaceNeverReachesTheWorld) {
    // This tap runs before any canvas exists. It proves that finger 7 can click, so the later zero
    // is due to the panel.
    Tap(kCentre, kCentre, /*finger*/ 7);
    ASSERT_EQ(booth->clicks, 1) << "a touch on the bare world clicks";
    booth->clicks = 0;
    engine::Canvas* canvas = engine::ui::CreateCanvas("Canvas", 0, nullptr);
    engine::GameObject* panel = engine::ui::CreateUiObject("Panel", canvas->gameObject());
    // A partly transparent image still blocks the press.
    panel->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 100};
    rt->Step();
    Tap(kCentre, kCentre, /*finger*/ 7);
    EXPECT_EQ(booth->clicks, 0);
    Tap(kCentre, kCentre);  // nor does a mouse press on it
    EXPECT_EQ(booth->clicks, 0);
    engine::Destroy(canvas->gameObject());
    // The step lets the destruction take effect before the next press.
    rt->Step();
    Tap(kCentre, kCentre);
    EXPECT_EQ(booth->clicks, 1) << "with the interface gone the mouse reaches the case";
}

TEST_F(ClickDetectorTest, DebugDragLogsEveryRelease) {
    detector->debugDrag = true;
    engine::LogCapture log;
    // Travel is the straight-line distance: (30, 40) gives 50.0 and (3, 4) gives 5.0, on either
    // side of the threshold of 20.
    Tap(kCentre, kCentre + Vec2{30, 40});
    EXPECT_TRUE(log.Contains("指针移动距离: 50.0px → 判定为拖动"));
    Tap(kCentre, kCentre + Vec2{3, 4});
    EXPECT_TRUE(log.Contains("指针移动距离: 5.0px → 视为点击"));
}

TEST_F(ClickDetectorTest, ACandidateDestroyedBeforeTheReleaseIsNotClicked) {
    engine::Input::InjectPointerDown(-1, kCentre);
    rt->Step();
    engine::Destroy(booth->gameObject());
    rt->Step();
    engine::Input::InjectPointerUp(-1, kCentre);
    rt->Step();
    // The counter went with its object, so the missing click sound is what shows that no click was
    // made.
    EXPECT_EQ(Sounds(), 0);
}

}  // namespace

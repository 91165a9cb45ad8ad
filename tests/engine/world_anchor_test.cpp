// A UI element kept on a world point: placed where the camera shows the point, under any parent,
// following a moving object, hidden while the point is out of view or its object is gone.
#include "engine/ui/world_anchor.hpp"

#include <gtest/gtest.h>

#include "engine/host/test_runtime.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"

namespace engine {
namespace {

// Builds a scene with a camera and a canvas, then compares where a marker's centre lands on screen
// with where the camera puts the world point.
class WorldAnchorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Canvas::SetScreenSize({540, 960});
        // Camera and canvas must use the same screen size, or the pixel positions compared below
        // would not agree.
        Camera2D::SetScreenSize({540, 960});
        SceneManager::RegisterScene("Ruins", [](Scene&) {
            GameObject::Create("Camera")->AddComponent<Camera2D>()->orthographicSize = 5;
            Canvas* c = ui::CreateCanvas("Canvas", 0);
            // A panel off the canvas centre, so a marker under it must undo its placement.
            GameObject* panel = ui::CreateUiObject("Panel", c->gameObject(), false);
            panel->GetComponent<RectTransform>()->Place({0, 1}, {200, -300}, {400, 400}, {0, 1});
        });
        ASSERT_NE(rt.LoadScene("Ruins"), nullptr);
        camera = Camera2D::main();
        ASSERT_NE(camera, nullptr);
    }

    // The marker starts at its parent's centre, and the anchor moves it from there on a later
    // step. underPanel picks the offset panel as parent instead of the canvas.
    WorldAnchor* Marker(bool underPanel) {
        GameObject* parent = GameObject::Find(underPanel ? "Ruins/Canvas/Panel" : "Ruins/Canvas");
        GameObject* o = ui::CreateUiObject("Marker", parent, false);
        o->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {100, 40});
        return o->AddComponent<WorldAnchor>();
    }
    // The centre in screen pixels, directly comparable with WorldToScreen.
    static Vec2 Centre(WorldAnchor* a) { return RectOf(a->gameObject())->ScreenRect().Center(); }

    TestRuntime rt;
    Camera2D* camera = nullptr;
};

TEST_F(WorldAnchorTest, SitsOnItsPointWhileThePointIsInView) {
    struct Case {
        const char* name;
        Vec2 point;
        bool underPanel;
        float margin;
        bool shown;
    };
    // The view is 5.625 x 10 units around the origin (540 x 960 pixels, half-height 5).
    const Case cases[] = {
        {"centre", {0, 0}, false, 0, true},
        {"off-centre under a moved panel", {2, 3}, true, 0, true},
        {"near the corner", {-2.7f, -4.9f}, false, 0, true},
        {"just right of the view", {2.9f, 0}, false, 0, false},
        {"just right of the view, within the margin", {2.9f, 0}, false, 20, true},
        {"below the view", {0, -5.2f}, true, 0, false},
        {"far away", {100, 0}, false, 0, false},
    };
    for (const Case& c : cases) {
        WorldAnchor* a = Marker(c.underPanel);
        a->SetWorldPoint(c.point);
        a->viewMargin = c.margin;
        // Point and margin are set first because the marker is placed during the step.
        rt.Step();
        // Hiding must show in three ways: the anchor's own flag, the visibility of the object, and
        // no longer blocking raycasts.
        EXPECT_EQ(a->shown(), c.shown) << c.name;
        EXPECT_EQ(IsEffectivelyVisible(a->gameObject()), c.shown) << c.name;
        EXPECT_EQ(GroupStateOf(a->gameObject()).blocksRaycasts, c.shown) << c.name;
        // The position is compared only for a shown marker; the test sets no rule for where a
        // hidden one stays.
        if (c.shown) {
            const Vec2 want = camera->WorldToScreen(c.point);
            EXPECT_NEAR(Centre(a).x, want.x, 0.5f) << c.name;
            EXPECT_NEAR(Centre(a).y, want.y, 0.5f) << c.name;
        }
        // The marker is removed and a frame run, so the next case starts without it.
        Destroy(a->gameObject());
        rt.Step();
    }
}

TEST_F(WorldAnchorTest, FollowsAMovingObjectAndHidesWhenItIsGone) {
    GameObject* monster = GameObject::Create("Monster");
    monster->SetPosition({1, 1, 0});
    WorldAnchor* bar = Marker(true);
    // The offset is in world units, so the followed point is (1, 1 + 1.2) = (1, 2.2).
    bar->Follow(monster, {0, 1.2f});
    bar->canvasOffset = {0, 20};  // canvas units: 10 pixels up at this scale
    EXPECT_FALSE(bar->shown()) << "hidden until first placed";
    rt.Step();
    ASSERT_TRUE(bar->shown());
    Vec2 want = camera->WorldToScreen({1, 2.2f});
    EXPECT_NEAR(Centre(bar).x, want.x, 0.5f);
    // Screen y grows downwards, so an upward offset of 10 pixels is subtracted.
    EXPECT_NEAR(Centre(bar).y, want.y - 10, 0.5f);

    monster->SetPosition({-2, -3, 0});
    // A single step must be enough, or the marker would trail one frame behind its object.
    rt.Step();
    want = camera->WorldToScreen({-2, -1.8f});
    EXPECT_NEAR(Centre(bar).x, want.x, 0.5f) << "placed in the same frame the object moved";
    EXPECT_NEAR(Centre(bar).y, want.y - 10, 0.5f);

    Destroy(monster);
    rt.Step();
    // The marker outlives the object it followed. It only hides, and WorldPoint then has no value
    // to give.
    EXPECT_FALSE(bar->shown());
    EXPECT_FALSE(IsEffectivelyVisible(bar->gameObject()));
    EXPECT_EQ(bar->WorldPoint(), std::nullopt);
}

}  // namespace
}  // namespace engine

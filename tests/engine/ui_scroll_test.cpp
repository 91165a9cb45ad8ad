// Scroll views: dragging moves the content, inertia carries it on and stops at the ends,
// normalised positions map to the ends, and the viewport clips what can be pressed.
#include <gtest/gtest.h>

#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
namespace {

class ScrollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Canvas::SetScreenSize({540, 960});
        SceneManager::RegisterScene("List", [](Scene&) {
            Canvas* c = ui::CreateCanvas("Canvas", 0);
            // Viewport 600 x 800 units, content 600 x 2000 hanging from its top.
            GameObject* view = ui::CreateUiObject("Scroll", c->gameObject(), false);
            view->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {600, 800});
            view->AddComponent<Image>();
            view->AddComponent<RectMask2D>();
            GameObject* content = ui::CreateUiObject("Content", view, false);
            content->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, 0}, {600, 2000}, {0.5f, 1});
            GameObject* row = ui::CreateUiObject("FarRow", content, false);
            row->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -1500}, {600, 100}, {0.5f, 1});
            row->AddComponent<Image>();
            auto* s = view->AddComponent<ScrollRect>();
            s->content = content->GetComponent<RectTransform>();
            s->movementType = ScrollRect::MovementType::Clamped;
        });
        ASSERT_NE(rt.LoadScene("List"), nullptr);
        rt.Step();
        scroll = GameObject::Find("List/Canvas/Scroll")->GetComponent<ScrollRect>();
        content = scroll->content.get();
    }
    void Drag(Vec2 from, Vec2 to, int steps) {
        Input::InjectPointerDown(-1, from);
        rt.Step();
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(-1, Vec2::Lerp(from, to, static_cast<float>(i) / steps));
            rt.Step();
        }
        Input::InjectPointerUp(-1, to);
        rt.Step();
    }
    TestRuntime rt;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragMovesContentAndInertiaCarriesOnThenStops) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    // 100 screen pixels up is 200 canvas units at this scale.
    Drag({270, 600}, {270, 500}, 4);
    float afterDrag = content->anchoredPosition.y;
    EXPECT_GE(afterDrag, 200.0f - 1);  // follows the finger from the press on
    rt.RunFor(0.5);
    float coasted = content->anchoredPosition.y;
    EXPECT_GT(coasted, afterDrag);  // inertia
    rt.RunFor(6);
    float rest = content->anchoredPosition.y;
    rt.RunFor(0.5);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, rest);  // stopped
    EXPECT_LE(rest, 1200.0f + 0.5f);                     // never past the bottom end
}

TEST_F(ScrollTest, ClampedContentStopsAtBothEnds) {
    Drag({270, 400}, {270, 700}, 5);  // pull down at the top
    rt.RunFor(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 1200, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.y, 600, 0.5f);
}

TEST_F(ScrollTest, ViewportClipsPresses) {
    GameObject* far = GameObject::Find("List/Canvas/Scroll/Content/FarRow");
    Vec2 p = RectOf(far)->ScreenRect().Center();  // below the viewport
    bool hitFar = false;
    for (const auto& h : EventSystem::RaycastAll(p)) hitFar |= h.gameObject == far;
    EXPECT_FALSE(hitFar);
    scroll->SetVerticalNormalizedPosition(0);
    rt.Step();
    p = RectOf(far)->ScreenRect().Center();
    auto hits = EventSystem::RaycastAll(p);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject, far);
}

}  // namespace
}  // namespace engine

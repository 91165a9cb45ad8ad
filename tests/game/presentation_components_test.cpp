/*
 * Runs the small presentation components one at a time in a headless runtime: the virtual list,
 * the light helpers, the opacity pulse, the draw order and several interface widgets. A test
 * builds its objects in the persistent scene, sets the fields, advances time with Step or RunFor
 * and reads the result from the engine component that was driven. Pointer tests need a Step after
 * building the canvas, before they press. The mask test alone restarts the runtime with a
 * renderer, because it reads pixels.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/model/shared_random.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/forward_click.hpp"
#include "ui/hierarchy_fade_pulse.hpp"
#include "ui/invert_mask.hpp"
#include "ui/light_flicker.hpp"
#include "ui/lighting_control.hpp"
#include "ui/scroll_event_pass_through.hpp"
#include "ui/sorting_components.hpp"
#include "ui/text_outline.hpp"
#include "ui/virtual_scroll_list.hpp"

namespace {

using engine::GameObject;
using engine::Vec2;

// SetUp starts a runtime with default options. A test that needs others calls Start again, which
// throws that runtime and its scene away, so objects must be created after the call.
class PresentationTest : public ::testing::Test {
  protected:
    void SetUp() override { Start({}); }
    void Start(engine::TestRuntime::Options o) {
        // Assigning a new runtime directly would build it while the old one still existed; the
        // reset makes sure that the two never overlap.
        rt.reset();
        rt = std::make_unique<engine::TestRuntime>(o);
        engine::SceneManager::SetupPersistentScene("Persistent");
        rt->Step();
    }
    GameObject* Obj(const char* name, GameObject* parent = nullptr) {
        // Without a parent the object goes into the persistent scene, which Start has set up.
        return parent ? GameObject::Create(name, parent)
                      : GameObject::Create(name, engine::SceneManager::PersistentScene());
    }
    engine::Canvas* MakeCanvas() {
        GameObject* o = Obj("Canvas");
        o->AddComponent<engine::RectTransform>();
        return o->AddComponent<engine::Canvas>();
    }
    std::unique_ptr<engine::TestRuntime> rt;
};

// ---- virtual list ----

struct ListRig {
    VirtualScrollListOf<int>* list = nullptr;
    engine::RectTransform* content = nullptr;
    std::vector<std::pair<std::string, int>> binds;  // row name, index
};

// A list of rows 120 high in a viewport two rows high.
ListRig MakeList(PresentationTest& t, GameObject* canvas) {
    // Builds the list but gives it no data: the caller sets onBindItem and then calls SetData, so
    // that the first binding is recorded too.
    ListRig rig;
    GameObject* view = engine::ui::CreateUiObject("Scroll View", canvas, false);
    engine::RectOf(view)->sizeDelta = {600, 240};
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    GameObject* content = engine::ui::CreateUiObject("Content", view, false);
    auto* crt = engine::RectOf(content);
    // The content hangs from the top edge and stretches across the view. With the pivot on top as
    // well, a positive anchoredPosition.y means scrolled down by that much, and the height grows
    // downwards from the edge.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    scroll->content = crt;
    auto row = std::make_shared<engine::Prefab>();
    row->name = "Row";
    int made = 0;
    // The counter lives in the lambda, so each list numbers its rows from Row0 in the order they
    // are made. The names let a test tell which pooled row was given which entry.
    row->instantiate = [made](GameObject* parent) mutable {
        return engine::ui::CreateUiObject("Row" + std::to_string(made++), parent, false);
    };
    rig.list = view->AddComponent<VirtualScrollListOf<int>>();
    rig.list->scrollRect = scroll;
    rig.list->content = crt;
    rig.list->itemTemplate = row;
    rig.content = crt;
    // The fixture is not used; the cast only keeps the compiler from warning about it.
    static_cast<void>(t);
    return rig;
}

TEST_F(PresentationTest, VirtualListKeepsOnlyTheRowsThatFit) {
    GameObject* canvas = MakeCanvas()->gameObject();
    rt->Step();
    ListRig rig = MakeList(*this, canvas);
    rig.list->onBindItem = [&](GameObject* row, int i) { rig.binds.emplace_back(row->name(), i); };
    rig.list->SetData({10, 20, 30});
    EXPECT_EQ(rig.list->pool.size(), 4u) << "ceil(240 / 120) + 2 rows";
    // Three entries of 120 each. The content is sized for all the data, although only four rows
    // exist.
    EXPECT_FLOAT_EQ(rig.content->sizeDelta.y, 360);
    // Right after a refresh row 0 holds index -1, above the top; rows 1..3 show entries 0..2.
    EXPECT_EQ(rig.binds, (std::vector<std::pair<std::string, int>>{
                             {"Row0", -1}, {"Row1", 0}, {"Row2", 1}, {"Row3", 2}}));
    // The third row shows entry 1, and entry i sits at -120 * i.
    EXPECT_FLOAT_EQ(engine::RectOf(rig.list->pool[2].get())->anchoredPosition.y, -120);

    // 130 / 120 rounds down to 1. At 500 the division would give 4, but the window stops at 1,
    // where entries 1 and 2 fill the 240 high view. The negative overscroll is held at 0.
    struct Case {
        float scrolled;
        int first;
    } cases[] = {{0, 0}, {130, 1}, {500, 1}, {-50, 0}};
    for (const auto& c : cases) {
        rig.content->anchoredPosition.y = c.scrolled;
        // The event's argument is the same in each case, so the list must take its position from
        // the content and not from the event.
        rig.list->scrollRect->onValueChanged.Invoke({0, 0});
        EXPECT_EQ(rig.list->startIndex, c.first) << "scrolled " << c.scrolled;
    }
    // In the window starting at 1: rows show 1, 2 and the last row is hidden.
    EXPECT_TRUE(rig.list->pool[1]->activeSelf());
    EXPECT_FALSE(rig.list->pool[3]->activeSelf());

    rig.list->AppendData({40, 50});
    EXPECT_EQ(rig.list->pool.size(), 4u) << "rows are never added past what fits";
    // Five entries of 120. Appending changes the height while the same four rows are reused.
    EXPECT_FLOAT_EQ(rig.content->sizeDelta.y, 600);
}

TEST_F(PresentationTest, EmptyVirtualListBindsNothingAndIgnoresScrolling) {
    GameObject* canvas = MakeCanvas()->gameObject();
    rt->Step();
    ListRig rig = MakeList(*this, canvas);
    std::vector<int> bound;
    rig.list->onBindItem = [&](GameObject*, int i) { bound.push_back(i); };
    rig.list->SetData({});
    EXPECT_FLOAT_EQ(rig.content->sizeDelta.y, 0);
    // Even without data the handler is called once, with index -1. A bind handler must therefore
    // check its index before it looks up an entry.
    EXPECT_EQ(bound, (std::vector<int>{-1}));
    rig.content->anchoredPosition.y = 300;
    rig.list->scrollRect->onValueChanged.Invoke({0, 0});
    // A scroll event on an empty list leaves the start where the refresh put it.
    EXPECT_EQ(rig.list->startIndex, -1);
}

// ---- lights ----

TEST_F(PresentationTest, RadiusChangesOverTimeOrAtOnce) {
    GameObject* o = Obj("Light");
    auto* light = o->AddComponent<engine::Light2D>();
    light->pointLightOuterRadius = 10;
    auto* control = o->AddComponent<LightingControl>();
    // Takes the target radius and a duration in seconds, starting from the light's present radius.
    control->ShrinkOuterRadius(2, 1.0f);
    rt->RunFor(0.5);
    // Halfway from 10 to 2 is 6. The radius moves 8 units a second, about 0.13 a frame at 60
    // frames a second, so the tolerance allows for roughly two frames.
    EXPECT_NEAR(light->pointLightOuterRadius, 6, 0.3f);
    control->ShrinkOuterRadius(20, 0.5f);  // replaces the running change and grows
    rt->RunFor(0.6);
    // An exact comparison: the change must end on the target itself and not merely near it.
    EXPECT_FLOAT_EQ(light->pointLightOuterRadius, 20);
    EXPECT_FALSE(control->IsChangingRadius());
    control->ShrinkOuterRadius(3, 0);
    // No Step lies between the call and this check, so a duration of 0 has to be applied inside
    // the call.
    EXPECT_FLOAT_EQ(light->pointLightOuterRadius, 3) << "at once, in the same frame";
    control->SetColor(engine::Color{200, 10, 10});
    EXPECT_EQ(light->color, (engine::Color{200, 10, 10}));

    auto* loose = Obj("NoLight")->AddComponent<LightingControl>();
    loose->ShrinkOuterRadius(1, 1);  // nothing to change, nothing breaks
    EXPECT_FALSE(loose->IsChangingRadius());
}

TEST_F(PresentationTest, FlickerStaysAroundTheLightsOwnIntensity) {
    // A fixed seed makes the flicker the same on every run, so the bounds below cannot fail by
    // chance.
    SharedRandom::Seed(5);
    engine::LogCapture log;
    auto* lonely = Obj("Torch")->AddComponent<LightFlicker>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Light2D"));
    // Without a light the component reports the error and disables itself while it is being added,
    // before any frame has run.
    EXPECT_FALSE(lonely->enabled());

    GameObject* o = Obj("Lamp");
    // The intensity must be set before the flicker is added, because the flicker takes its base
    // from the light at that moment.
    o->AddComponent<engine::Light2D>()->intensity = 2;
    auto* flicker = o->AddComponent<LightFlicker>();
    EXPECT_FLOAT_EQ(flicker->baseIntensity, 2);
    float lo = 100, hi = 0;
    for (int i = 0; i < 300; ++i) {
        rt->Step();
        float v = o->GetComponent<engine::Light2D>()->intensity;
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    // The flicker may go 40 percent either way, here from 1.2 to 2.8; the small margin absorbs
    // rounding.
    EXPECT_GE(lo, 2 * 0.6f - 1e-4f);
    EXPECT_LE(hi, 2 * 1.4f + 1e-4f);
    // A constant light would pass both bounds, so the spread is checked as well.
    EXPECT_GT(hi - lo, 0.3f) << "it does flicker";
}

// ---- opacity pulse and draw order ----

TEST_F(PresentationTest, PulseStartsLowPeaksEachSecondAndStopsAtBase) {
    GameObject* root = Obj("Marker");
    auto* sprite = root->AddComponent<engine::SpriteRenderer>();
    GameObject* child = Obj("Figure", root);
    auto* figure = child->AddComponent<engine::FigureAnimation>();
    // Hidden before the pulse is added, so that collecting only active children would miss it.
    child->SetActive(false);  // inactive ones are collected too
    auto* pulse = root->AddComponent<HierarchyFadePulse>();
    EXPECT_EQ(pulse->spriteRenderers.size(), 1u);
    EXPECT_EQ(pulse->materials.size(), 1u);
    EXPECT_TRUE(pulse->playing);
    rt->Step();
    // The opacity climbs from 0.3 to 1 in half a second, so one frame of 1/60 s covers 2/60 of the
    // way: 76.5 + 5.95, or about 82.
    EXPECT_NEAR(sprite->color.a, 0.3f * 255 + 0.7f * 255 * (2.0f / 60), 2.0f) << "starts at minAlpha";
    // One frame has already run, so this brings the total to exactly half a second.
    rt->RunFor(0.5 - 1.0 / 60);
    EXPECT_NEAR(sprite->color.a, 255, 3.0f) << "full after half a second";
    rt->RunFor(0.5);
    EXPECT_NEAR(sprite->color.a, 0.3f * 255, 3.0f) << "low again after a second";
    pulse->Stop();
    // Stop puts the full opacity back at once, without a frame in between, on the hidden figure
    // too.
    EXPECT_EQ(sprite->color.a, 255);
    EXPECT_EQ(figure->color.a, 255);
    rt->RunFor(0.3);
    EXPECT_EQ(sprite->color.a, 255) << "stopped";
}

// The order is baseOrder minus the rounded y * scale. For 0.125 the product is 0.5, which rounds
// to 0 and gives 10; for 0.375 it is 1.5, which rounds to 2 and gives 8; for -0.625 it is -2.5,
// which rounds to -2 and gives 12. Rounding halves away from zero would give 9 and 13 for the
// first and third.
TEST_F(PresentationTest, LowerFiguresDrawInFrontWithHalvesToEven) {
    GameObject* root = Obj("Tourist");
    auto* mesh = Obj("Body", root)->AddComponent<engine::FigureAnimation>();
    auto* sprite = Obj("Hat", root)->AddComponent<engine::SpriteRenderer>();
    auto* order = root->AddComponent<RendererSortingOrder>();
    order->sortRoot = root;
    order->meshRenderer = mesh;
    order->baseOrder = 10;
    order->scale = 4;
    struct Case {
        float y;
        int expected;
    } cases[] = {{0.125f, 10}, {0.375f, 8}, {-0.625f, 12}, {2.0f, 2}, {-1.0f, 14}};
    for (const auto& c : cases) {
        root->SetPosition({0, c.y, 0});
        rt->Step();
        EXPECT_EQ(mesh->sortingOrder, c.expected) << "y = " << c.y;
    }
    auto* look = root->AddComponent<RendererSortingLookAt>();
    look->spriteRenderer = sprite;
    look->meshRenderer = mesh;
    // Both components write the order of the same mesh. The first must be off, or the 77 copied
    // from the sprite could be overwritten.
    order->SetEnabled(false);
    sprite->sortingOrder = 77;
    rt->Step();
    EXPECT_EQ(mesh->sortingOrder, 77);
}

// ---- interface components ----

class ClickCount : public engine::Component, public engine::IPointerClickHandler {
  public:
    int clicks = 0;
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

// Press and release at the same point in separate frames, so that the interface sees a complete
// click.
void Tap(engine::TestRuntime& rt, Vec2 at) {
    engine::Input::InjectPointerDown(-1, at);
    rt.Step();
    engine::Input::InjectPointerUp(-1, at);
    rt.Step();
}

TEST_F(PresentationTest, ForwardClickHandsTheClickToTheWidgetBelow) {
    GameObject* canvas = MakeCanvas()->gameObject();
    GameObject* below = engine::ui::CreateUiObject("Below", canvas);
    below->AddComponent<engine::Image>();
    auto* target = below->AddComponent<ClickCount>();
    // The forwarder has to pass over this image and go on to the next one that handles clicks;
    // stopping at the first hit would lose the click.
    GameObject* middle = engine::ui::CreateUiObject("Middle", canvas);  // hit, but no handler of its own
    middle->AddComponent<engine::Image>();
    GameObject* top = engine::ui::CreateUiObject("Top", canvas);
    top->AddComponent<engine::Image>();
    auto* forward = top->AddComponent<ForwardClick>();
    rt->Step();
    Tap(*rt, {270, 480});
    EXPECT_EQ(target->clicks, 1);
    forward->SetEnabled(false);
    Tap(*rt, {270, 480});
    EXPECT_EQ(target->clicks, 1) << "without the forwarder the top image swallows the click";
}

TEST_F(PresentationTest, DragCatcherKeepsTheScrollViewStill) {
    GameObject* canvas = MakeCanvas()->gameObject();
    GameObject* view = engine::ui::CreateUiObject("View", canvas);
    view->AddComponent<engine::Image>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    // Without inertia the content stops with the pointer, and without limits it is not pulled
    // back. Any change in its position then comes from the drag itself.
    scroll->inertia = false;
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    GameObject* content = engine::ui::CreateUiObject("Content", view);
    scroll->content = engine::RectOf(content);
    GameObject* plain = engine::ui::CreateUiObject("Plain", content, false);
    // The two images lie apart, 300 above and 300 below the middle, and are 200 high, so a drag
    // starts on exactly one of them.
    engine::RectOf(plain)->Place({0.5f, 0.5f}, {0, 300}, {400, 200});
    plain->AddComponent<engine::Image>();
    GameObject* catcher = engine::ui::CreateUiObject("Catcher", content, false);
    engine::RectOf(catcher)->Place({0.5f, 0.5f}, {0, -300}, {400, 200});
    catcher->AddComponent<engine::Image>();
    catcher->AddComponent<ScrollEventPassThrough>();
    rt->Step();
    // Moves the pointer down by 120 pixels in ten steps, one a frame. The start is read from the
    // object when the drag begins, so it is right even if the content has moved.
    auto drag = [&](GameObject* from) {
        Vec2 start = engine::RectOf(from)->ScreenRect().Center();
        engine::Input::InjectPointerDown(-1, start);
        rt->Step();
        for (int i = 1; i <= 10; ++i) {
            engine::Input::InjectPointerMove(-1, start + Vec2{0, -12.0f * i});
            rt->Step();
        }
        engine::Input::InjectPointerUp(-1, start + Vec2{0, -120});
        rt->Step();
    };
    const float y0 = scroll->content->anchoredPosition.y;
    drag(catcher);
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, y0) << "a drag on the catcher goes nowhere";
    drag(plain);
    EXPECT_NE(scroll->content->anchoredPosition.y, y0) << "a drag elsewhere scrolls";
}

TEST_F(PresentationTest, TextOutlineSetsTheLabelsOutline) {
    GameObject* canvas = MakeCanvas()->gameObject();
    GameObject* o = engine::ui::CreateUiObject("Label", canvas);
    auto* text = o->AddComponent<engine::Text>();
    text->fontSize = 40;
    auto* outline = o->AddComponent<TextOutline>();
    // Adding the component already sets the label's outline; neither a frame nor a call to Apply
    // is needed first.
    EXPECT_FLOAT_EQ(text->outlineWidth, 2.0f);
    EXPECT_EQ(text->outlineColor, engine::Color::Black());
    outline->outlineWidth = 0;
    outline->outlineColor = engine::Color{255, 0, 0};
    // Fields changed after the component was added reach the label through this call.
    outline->Apply();
    EXPECT_FLOAT_EQ(text->outlineWidth, 0.0f) << "width 0 switches the outline off";
    Obj("Bare")->AddComponent<TextOutline>();  // no label: nothing happens
}

TEST_F(PresentationTest, InvertMaskDrawsOnlyOutsideTheHole) {
    // SetUp's runtime was started with default options, so it is replaced here by one with a
    // renderer.
    Start({.renderer = true});
    GameObject* canvas = MakeCanvas()->gameObject();
    GameObject* hole = engine::ui::CreateUiObject("Hole", canvas, false);
    engine::RectOf(hole)->sizeDelta = {400, 400};
    // The image only gives the mask its shape. It is clear and its graphic is switched off, so the
    // hole itself adds no colour to the pixels read below.
    hole->AddComponent<engine::Image>()->color = engine::Color::Clear();
    hole->AddComponent<engine::Mask>()->showMaskGraphic = false;
    GameObject* shade = engine::ui::CreateUiObject("Shade", hole, false);
    engine::RectOf(shade)->sizeDelta = {1080, 1920};
    auto* mask = shade->AddComponent<InvertMask>();
    mask->color = engine::Color{0, 200, 0};
    rt->Step(2);
    ASSERT_TRUE(rt->SaveScreenshot(std::filesystem::path(SEAL_BINARY_DIR) / "invert_mask.png"));
    SDL_Surface* s = rt->surface();
    // Reads one pixel of the frame, four bytes each. Rows are pitch bytes apart, which may be more
    // than the width needs. The limits leave room around the drawn colour (0, 200, 0).
    auto green = [&](int x, int y) {
        Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
        Uint8 r, g, b;
        SDL_GetRGB(px, s->format, &r, &g, &b);
        return g > 150 && r < 50;
    };
    EXPECT_TRUE(green(10, 10)) << "outside the hole";
    EXPECT_FALSE(green(270, 480)) << "inside the hole";
    const engine::Vec2 centre = engine::RectOf(hole)->rect().Center();
    // Input must agree with the picture: where the shade is not drawn, it is not hit either.
    EXPECT_FALSE(mask->HitTest(centre)) << "presses in the hole go through";
    EXPECT_TRUE(mask->HitTest({5, 5}));
}

}  // namespace

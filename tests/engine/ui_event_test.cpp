// The event system on real widget trees: which widget a press reaches, when a press turns into
// a drag, what counts as "over the UI", Escape, and the widgets that react to presses and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
namespace {

// Click listeners and drag recorders all write here, so the order of entries is the order of
// events. It outlives the fixtures, which is why SetUp clears it.
std::vector<std::string> log;

// A drag catcher that records what it is told.
class DragRecorder : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    void OnBeginDrag(PointerEventData&) override { log.push_back(gameObject()->name() + ".begin"); }
    // Drag steps are only counted and not logged, because their number depends on how many frames
    // the pointer moves.
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { log.push_back(gameObject()->name() + ".end"); }
    int drags = 0;
};

class UiEventTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log.clear();
        // This is half the canvas units in both directions. Screen relies on it for its factor of
        // 0.5 and its flip at 960.
        Canvas::SetScreenSize({540, 960});
        SceneManager::RegisterScene("UiScene", [](Scene&) { ui::CreateCanvas("Canvas", 0); });
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs with a null
        // canvas.
        ASSERT_NE(rt.LoadScene("UiScene"), nullptr);
        canvas = GameObject::Find("UiScene/Canvas");
        ASSERT_NE(canvas, nullptr);
    }

    // A button of the given canvas rectangle (1080 x 1920 units, origin lower-left).
    Button* MakeButton(const std::string& name, RectF r, GameObject* parent = nullptr) {
        GameObject* o = ui::CreateUiObject(name, parent ? parent : canvas, false);
        // This rt is the rectangle and hides the fixture's runtime of the same name inside this
        // function.
        auto* rt = o->GetComponent<RectTransform>();
        rt->Place({0, 0}, {r.x, r.y}, {r.w, r.h}, {0, 0});
        // The Image gives the rectangle something a raycast can hit; the Panel further down is hit
        // with nothing but an Image.
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        // The name is captured by value, since the listener is called long after the reference
        // parameter has gone.
        b->onClick.AddListener([name] { log.push_back(name + ".click"); });
        return b;
    }

    // Screen point (pixels at 540 x 960) of a canvas point.
    static Vec2 Screen(float x, float y) { return {x * 0.5f, 960 - y * 0.5f}; }

    // Press and release are injected in separate frames, so the event system handles one before it
    // sees the other.
    void Click(Vec2 p) {
        Input::InjectPointerDown(-1, p);
        rt.Step();
        Input::InjectPointerUp(-1, p);
        rt.Step();
    }

    TestRuntime rt;
    GameObject* canvas = nullptr;
};

TEST_F(UiEventTest, PressGoesToTopmostWidgetThatTakesRaycasts) {
    struct Case {
        const char* name;
        bool topBlocks;        // the top button's group blocks raycasts
        bool labelOverBottom;  // a label (not a raycast target) lies over everything
        std::vector<std::string> want;
    };
    for (const Case& c : {Case{"top wins", true, false, {"B.click"}},
                          Case{"group lets presses through", false, false, {"A.click"}},
                          Case{"labels never catch presses", true, true, {"B.click"}}}) {
        log.clear();
        // A covers 100 to 500 and B 300 to 700 on both axes, so the click at 350, 350 lies in
        // both. B is created later and therefore lies on top.
        Button* a = MakeButton("A", {100, 100, 400, 400});
        Button* b = MakeButton("B", {300, 300, 400, 400});
        b->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = c.topBlocks;
        if (c.labelOverBottom) {
            GameObject* l = ui::CreateUiObject("Label", canvas, true);
            l->AddComponent<Text>()->text = "说明";
        }
        rt.Step();
        Click(Screen(350, 350));
        EXPECT_EQ(log, c.want) << c.name;
        // The cases share one canvas. Without this removal and the frame after it, old buttons
        // would still lie under the next case's click.
        Destroy(a->gameObject());
        Destroy(b->gameObject());
        if (GameObject* l = canvas->FindChild("Label")) Destroy(l);
        rt.Step();
    }
}

TEST_F(UiEventTest, PressThatTravelsPastTheThresholdBecomesADragAndDoesNotClick) {
    GameObject* list = ui::CreateUiObject("List", canvas, true);
    list->AddComponent<Image>();
    auto* drag = list->AddComponent<DragRecorder>();
    // The row takes clicks but has no drag handler, so a drag that starts on it goes up to its
    // parent, the list.
    MakeButton("Row", {200, 800, 600, 200}, list);
    rt.Step();
    struct Case {
        float travel;  // pixels
        std::vector<std::string> want;
    };
    // The travel values below are chosen around this threshold, so another value would make the
    // table meaningless. Exactly 10 pixels already counts as a drag, and 9.5 is still a click.
    ASSERT_EQ(EventSystem::dragThreshold, 10.0f);
    for (const Case& c : {Case{0, {"Row.click"}}, Case{9.5f, {"Row.click"}},
                          Case{10, {"List.begin", "List.end"}}, Case{40, {"List.begin", "List.end"}}}) {
        log.clear();
        Vec2 start = Screen(500, 900);
        Input::InjectPointerDown(-1, start);
        rt.Step();
        // The press is at pixel height 510 and the row reaches down to 560, so even 40 pixels of
        // travel end inside it. The missing click is thus due to the drag and not to leaving the
        // button.
        Input::InjectPointerMove(-1, start + Vec2{0, c.travel});
        rt.Step();
        Input::InjectPointerUp(-1, start + Vec2{0, c.travel});
        rt.Step();
        EXPECT_EQ(log, c.want) << "travel " << c.travel;
    }
    EXPECT_GT(drag->drags, 0);
}

TEST_F(UiEventTest, ReleasingElsewhereDoesNotClickAndDisabledButtonsIgnorePresses) {
    Button* a = MakeButton("A", {0, 0, 300, 300});
    MakeButton("B", {600, 0, 300, 300});
    rt.Step();
    Input::InjectPointerDown(-1, Screen(150, 150));
    rt.Step();
    Input::InjectPointerUp(-1, Screen(750, 150));
    rt.Step();
    // A click needs press and release on the same button: A was pressed and B got the release, so
    // neither fires.
    EXPECT_TRUE(log.empty());
    a->interactable = false;
    Click(Screen(150, 150));
    // The button's own switch goes back on, so the second click is stopped by the group alone.
    a->interactable = true;
    a->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Click(Screen(150, 150));
    EXPECT_TRUE(log.empty());
}

TEST_F(UiEventTest, PointerOverUiFollowsWhatCanBeHit) {
    GameObject* panel = ui::CreateUiObject("Panel", canvas, false);
    panel->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {500, 500}, {0, 0});
    panel->AddComponent<Image>();
    GameObject* toast = ui::CreateUiObject("Toast", canvas, false);
    toast->GetComponent<RectTransform>()->Place({0, 0}, {600, 0}, {400, 400}, {0, 0});
    toast->AddComponent<Image>();
    toast->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    rt.Step();
    EXPECT_TRUE(EventSystem::IsScreenPointOverUI(Screen(100, 100)));
    // The point lies inside the toast, which spans 600 to 1000, and only its group setting keeps
    // it from counting as UI.
    EXPECT_FALSE(EventSystem::IsScreenPointOverUI(Screen(700, 100)));  // the toast lets it through
    EXPECT_FALSE(EventSystem::IsScreenPointOverUI(Screen(100, 1500)));
    auto hits = EventSystem::RaycastAll(Screen(100, 100));
    ASSERT_FALSE(hits.empty());
    // Hits are ordered from the topmost down, so the front one is what a press would reach.
    EXPECT_EQ(hits.front().gameObject, panel);
    panel->SetActive(false);
    // No frame is run in between: hiding the panel has to affect hit tests at once.
    EXPECT_FALSE(EventSystem::IsScreenPointOverUI(Screen(100, 100)));
}

TEST_F(UiEventTest, EscapeClosesOnlyTheTopmostScreen) {
    GameObject* first = ui::CreateUiObject("First", canvas);
    first->AddComponent<CloseOnEscape>();
    GameObject* second = ui::CreateUiObject("Second", canvas);
    // Created after First, so this screen lies on top and is the one Escape should close.
    second->AddComponent<CloseOnEscape>();
    rt.Step();
    Input::InjectKey(SDL_SCANCODE_ESCAPE, true);
    rt.Step();
    // The release and one more frame show that a single press closes a single screen, as First
    // must still be open afterwards.
    Input::InjectKey(SDL_SCANCODE_ESCAPE, false);
    rt.Step();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(UiEventTest, SliderFollowsThePointerAndNotifiesOnChange) {
    GameObject* o = ui::CreateUiObject("Slider", canvas, false);
    o->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {1000, 100}, {0, 0});
    o->AddComponent<Image>();
    auto* s = o->AddComponent<Slider>();
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    rt.Step();
    // The slider is 1000 units wide and starts at x = 0, so a press at 250 sets 0.25 at once,
    // without any drag.
    Input::InjectPointerDown(-1, Screen(250, 50));
    rt.Step();
    Input::InjectPointerMove(-1, Screen(750, 50));
    rt.Step();
    Input::InjectPointerMove(-1, Screen(2000, 50));  // past the end clamps
    rt.Step();
    Input::InjectPointerUp(-1, Screen(2000, 50));
    rt.Step();
    // Three changes arrive: the press, the move and the clamped move. The release at the same
    // point changes nothing and so notifies nobody.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.25f, 0.01f);
    EXPECT_NEAR(seen[1], 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(seen[2], 1.0f);
    s->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiEventTest, NumericInputFieldKeepsDigitsOnly) {
    GameObject* o = ui::CreateUiObject("Field", canvas, false);
    o->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {600, 120}, {0, 0});
    o->AddComponent<Image>();
    GameObject* label = ui::CreateUiObject("Text", o);
    auto* field = o->AddComponent<InputField>();
    field->textComponent = label->AddComponent<Text>();
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 4;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    rt.Step();
    Click(Screen(300, 60));
    // Injected text goes to the focused field, so the rest of the test depends on this click
    // having worked.
    ASSERT_TRUE(field->isFocused());
    Input::InjectText("1a2-3４56");
    rt.Step();
    // Letters, the minus sign and the full-width ４ are dropped, which leaves 12356, and the limit
    // of 4 cuts that to 1235.
    EXPECT_EQ(field->text, "1235");
    Input::InjectKey(SDL_SCANCODE_BACKSPACE, true);
    rt.Step();
    EXPECT_EQ(field->text, "123");
    // Pressing elsewhere ends the edit.
    Click(Screen(900, 1800));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "123");
}

TEST_F(UiEventTest, VerticalGroupStacksChildrenAndFitterSizesTheContent) {
    GameObject* content = ui::CreateUiObject("Content", canvas, false);
    auto* crt = content->GetComponent<RectTransform>();
    // The content hangs from its parent's top left corner with a height of 0, which the fitter
    // replaces once the rows are known.
    crt->Place({0, 1}, {0, 0}, {600, 0}, {0, 1});
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->padding = {20, 20, 30, 30};
    // Without this the group could stretch the rows beyond their preferred 100 units.
    group->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        GameObject* row = ui::CreateUiObject("Row" + std::to_string(i), content, false);
        auto* le = row->AddComponent<LayoutElement>();
        le->preferredHeight = 100;
    }
    content->GetChild(1)->SetActive(false);  // inactive rows take no room
    rt.Step();
    // Padding 30, row 100, gap 10, row 100, padding 30 makes 270. The hidden row adds neither its
    // height nor a second gap.
    EXPECT_FLOAT_EQ(crt->rect().h, 30 + 100 + 10 + 100 + 30);
    RectF r0 = RectOf(content->GetChild(0))->rect();
    RectF r2 = RectOf(content->GetChild(2))->rect();
    // The width is 600 less 20 of padding on each side.
    EXPECT_FLOAT_EQ(r0.w, 560);
    EXPECT_FLOAT_EQ(r0.Top(), crt->rect().Top() - 30);
    // Heights grow upwards, so r0.y is the lower edge of the first row, and the third row starts
    // one gap below it, as if the hidden one did not exist.
    EXPECT_FLOAT_EQ(r2.Top(), r0.y - 10);
}

}  // namespace
}  // namespace engine

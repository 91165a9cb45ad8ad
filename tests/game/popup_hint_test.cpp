// The hint manager in a headless runtime: the screen opener and its cache, the confirmation
// popup's buttons, the timed notices and the toasts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/model/event_handler.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"

namespace {

using engine::GameObject;

// Stands in for the real death screen and records what Init received, with the flag stored as 1 or
// 0 so one vector comparison covers all three arguments.
class FakeDeathScreen : public engine::Component, public IPlayerDeathScreen {
  public:
    void Init(int days, int office, bool resurrection) override {
        args = {days, office, resurrection ? 1 : 0};
    }
    std::vector<int> args;
};

// Builds a persistent scene holding only the hint manager. Each test drives the manager directly
// and advances frames through rt.
class HintManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
            s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
        });
        // The manager is fetched only after one frame has run, so that it and its popup are set
        // up.
        rt.Step();
        manager = GlobalHintManager::Instance();
        ASSERT_NE(manager, nullptr);
        popup = manager->boxPopup.get();
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override {}

    // Clicks through the input system rather than calling the button. The first frame lets a popup
    // that was just opened settle before its position is read; press and release then fall in
    // separate frames with the same pointer id.
    void Click(engine::Button* b) {
        rt.Step();
        engine::Vec2 p = b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine::Input::InjectPointerDown(-1, p);
        rt.Step();
        engine::Input::InjectPointerUp(-1, p);
        rt.Step();
    }

    // Declared first, so the runtime exists before SetUp builds the scene and outlives the two
    // pointers below, which only borrow objects from that scene.
    engine::TestRuntime rt;
    GlobalHintManager* manager = nullptr;
    BoxPopupUI* popup = nullptr;
};

TEST_F(HintManagerTest, OpenerReusesAScreenUntilTheNextSceneLoad) {
    int made = 0;
    // Counts how often the prefab is built, which tells a cached screen from a new one.
    engine::Resources::RegisterPrefab("Prefabs/SettingUI", [&](GameObject* parent) {
        ++made;
        return engine::ui::CreateUiObject("SettingUI", parent);
    });
    GameObject* first = manager->OpenSettingUI();
    ASSERT_NE(first, nullptr);
    // Hidden, not destroyed: the next open must return this same object and activate it again.
    first->SetActive(false);
    GameObject* again = manager->OpenSettingUI();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(made, 1);
    // A Ref turns empty when its object is destroyed, so it can still be tested after the scene
    // load, when the raw pointer first may no longer be used.
    engine::Ref<GameObject> old = first;
    EventHandler::CallAfterSceneLoadEvent();
    rt.Step();
    EXPECT_FALSE(old);  // destroyed with the cache
    GameObject* fresh = manager->OpenSettingUI();
    EXPECT_NE(fresh, nullptr);
    // The build count proves the screen is new. Comparing addresses would not, since a freed
    // address can be used again.
    EXPECT_EQ(made, 2);
}

TEST_F(HintManagerTest, EscapeLeavesAnOpenedScreenThroughItsCloseButton) {
    int closed = 0;
    engine::Resources::RegisterPrefab("Prefabs/SettingUI", [&](GameObject* parent) {
        GameObject* o = engine::ui::CreateUiObject("SettingUI", parent);
        engine::Button* close = shell::CloseButton(o);
        // Counting inside the listener shows that Escape went through the close button and did not
        // merely hide the screen.
        close->onClick.AddListener([&closed, o] {
            ++closed;
            o->SetActive(false);
        });
        return o;
    });
    GameObject* screen = manager->OpenSettingUI();
    rt.Step();
    engine::Input::InjectKey(SDL_SCANCODE_ESCAPE, true);
    rt.Step();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(screen->activeSelf());
    // A confirmation over the screen goes first.
    manager->OpenSettingUI();
    manager->ShowBoxPopup("m", "t", "", nullptr, "确定", nullptr);
    // The key is still down from the first press. It has to be released, with a frame in between,
    // before the next press counts as a new one.
    engine::Input::InjectKey(SDL_SCANCODE_ESCAPE, false);
    rt.Step();
    engine::Input::InjectKey(SDL_SCANCODE_ESCAPE, true);
    rt.Step();
    EXPECT_FALSE(popup->IsShown());
    // One press closes one layer: the popup goes and the screen beneath stays open.
    EXPECT_TRUE(screen->activeSelf());
}

// Needs these four paths to have no registered prefab. Each opener must then return null and log
// an error naming its path, without stopping the ones after it.
TEST_F(HintManagerTest, MissingScreensLogAndOpenNothing) {
    engine::LogCapture log;
    GlobalHintManager* m = manager;
    struct Case {
        std::function<GameObject*()> open;
        const char* path;
    };
    const std::vector<Case> cases = {
        {[m] { return m->OpenArchivesUI(); }, "Prefabs/ArchivesUI"},
        {[m] { return m->OpenLeaderboardUI(); }, "Prefabs/Leaderboard/LeaderboardUI"},
        {[m] { return m->OpenGMUI(); }, "Prefabs/GMUI"},
        {[m] { return m->TestFillItem(); }, "Prefabs/TestFillRuinsUI"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.open(), nullptr) << c.path;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("未找到UI预制体: ") + c.path))
            << c.path;
    }
}

TEST_F(HintManagerTest, OpenedScreensAreFilledThroughTheirInterface) {
    FakeDeathScreen* screen = nullptr;
    engine::Resources::RegisterPrefab("Prefabs/PlayerDeathUI", [&](GameObject* parent) {
        GameObject* o = engine::ui::CreateUiObject("PlayerDeathUI", parent);
        // The component sits on a child, not on the prefab's root, so the manager has to search
        // below the root to find the interface.
        screen = engine::ui::CreateUiObject("Body", o)->AddComponent<FakeDeathScreen>();
        return o;
    });
    manager->PlayerDeathHint(12, 3, true);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->args, (std::vector<int>{12, 3, 1}));
}

// The left button needs both a text and an action, while the right one needs only a text: its
// action is null in every row, yet it shows whenever its text is set.
TEST_F(HintManagerTest, ConfirmationButtonsFollowTheirTextsAndActions) {
    struct Case {
        const char* name;
        std::string left;
        bool leftAction;
        std::string right;
        bool leftShown, rightShown;
    };
    for (const Case& c : {Case{"both", "取消", true, "确定", true, true},
                          Case{"empty left text", "", true, "确定", false, true},
                          Case{"left without action", "取消", false, "确定", false, true},
                          Case{"no right text", "取消", true, "", true, false}}) {
        // Stays an empty function when the row has no left action, which is how the popup is told
        // there is none.
        std::function<void()> onLeft;
        if (c.leftAction) onLeft = [] {};
        manager->ShowBoxPopup("消息", "标题", c.left, onLeft, c.right, nullptr);
        EXPECT_TRUE(popup->IsShown()) << c.name;
        EXPECT_EQ(popup->leftButton->gameObject()->activeSelf(), c.leftShown) << c.name;
        EXPECT_EQ(popup->rightButton->gameObject()->activeSelf(), c.rightShown) << c.name;
        EXPECT_EQ(popup->messageText->text, "消息");
        EXPECT_EQ(popup->titleText->text, "标题");
        // Closed after each row, so IsShown in the next one proves that the new call opened the
        // popup.
        popup->Close();
    }
}

// The counters run across three popups. Only the first click on the right button has an action to
// run, so right ends at 1 and left at 0.
TEST_F(HintManagerTest, ClickingRunsTheActionOnceAndCloses) {
    int left = 0, right = 0;
    manager->ShowBoxPopup(
        "确认休整？", "休整", "取消", [&] { ++left; }, "确定", [&] { ++right; });
    Click(popup->rightButton.get());
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(popup->IsShown());
    // A right button without an action only closes; the close button never runs an action.
    manager->ShowBoxPopup(
        "m", "t", "取消", [&] { ++left; }, "确定", nullptr);
    Click(popup->rightButton.get());
    EXPECT_FALSE(popup->IsShown());
    manager->ShowBoxPopup(
        "m", "t", "取消", [&] { ++left; }, "确定", [&] { ++right; });
    Click(popup->closeButton.get());
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
}

// The action opens a second confirmation on the same popup object while the first press is still
// being handled. A popup that hid itself after running its action would close the new question
// too.
TEST_F(HintManagerTest, AnActionThatAsksAgainKeepsTheNewConfirmation) {
    bool second = false;
    manager->ShowBoxPopup(
        "背包中有物品，确定出发？", "提醒", "取消", [] {}, "确定",
        [&] {
            manager->ShowBoxPopup("真的要出发吗？", "提醒", "", nullptr, "确定", [&] { second = true; });
        });
    // Press runs the handler directly, without pointer input or frames, so the state is checked
    // straight after the nested call.
    popup->rightButton->Press();
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->messageText->text, "真的要出发吗？");
    // This press must run the replaced action. If the old one were still attached, the question
    // would open again and second would stay false.
    popup->rightButton->Press();
    EXPECT_TRUE(second);
    EXPECT_FALSE(popup->IsShown());
}

// Opening again restarts the countdown. For the 2 s notice: reopened at 1.5 s, still open 1.9 s
// later (3.4 s after the first open), closed at 2.1 s after the reopening. The 5 s notice follows
// the same steps with 4.5, 4.9 and 5.1 s.
TEST_F(HintManagerTest, NoticesCloseAfterTheirTimeCountedFromTheLastOpen) {
    struct Case {
        TimedNotice* notice;
        float closeAfter;
    };
    for (const Case& c : {Case{manager->loadingUI.get(), 2.0f}, Case{manager->uploadingUI.get(), 5.0f}}) {
        c.notice->Open("加载中");
        rt.RunFor(c.closeAfter - 0.5f);
        c.notice->Open("仍在加载");
        rt.RunFor(c.closeAfter - 0.1f);
        EXPECT_TRUE(c.notice->gameObject()->activeSelf()) << c.closeAfter;
        EXPECT_EQ(c.notice->text->text, "仍在加载");
        rt.RunFor(0.2);
        EXPECT_FALSE(c.notice->gameObject()->activeSelf()) << c.closeAfter;
        c.notice->Open("x");
        c.notice->CloseImmediately();
        EXPECT_FALSE(c.notice->gameObject()->activeSelf());
        // Runs past the time of the notice closed by hand, so a countdown left over from that
        // opening would have its chance to act. The notice must stay closed.
        rt.RunFor(c.closeAfter + 0.1f);
        EXPECT_FALSE(c.notice->gameObject()->activeSelf());
    }
}

// The second toast starts 1 s into the first and gets its full time. It still shows 2.2 s later,
// longer than the 2 passed in because the fades add to it, and is gone by 2.6 s.
TEST_F(HintManagerTest, ToastFadesInStaysAndGoesAndANewOneTakesOver) {
    HintUI* h = manager->hint.get();
    manager->ShowHint("金币不足", 2);
    EXPECT_TRUE(h->IsShowing());
    EXPECT_EQ(h->text->text, "金币不足");
    rt.RunFor(1.0);
    EXPECT_FLOAT_EQ(h->canvasGroup->alpha, 1.0f);
    manager->ShowHint("背包已满", 2);  // restarts the fade with the new text
    EXPECT_EQ(h->text->text, "背包已满");
    rt.RunFor(2.2);
    EXPECT_TRUE(h->IsShowing());
    rt.RunFor(0.4);
    EXPECT_FALSE(h->IsShowing());
    // The danger toast is a separate one; a toast never blocks presses.
    manager->ShowDangerHint("凝视降临", 2);
    EXPECT_TRUE(manager->dangerHint->IsShowing());
    // The ordinary toast had already ended, and showing the danger toast must not bring it back.
    EXPECT_FALSE(manager->hint->IsShowing());
    EXPECT_FALSE(engine::GroupStateOf(manager->dangerHint->gameObject()).blocksRaycasts);
}

TEST_F(HintManagerTest, DelayedToastWaitsForTheFrameToEnd) {
    manager->DelayedShowHint("稍后显示");
    // Nothing may show inside the call itself; the toast appears only once frames have run.
    EXPECT_FALSE(manager->hint->IsShowing());
    rt.Step(2);
    EXPECT_TRUE(manager->hint->IsShowing());
    EXPECT_EQ(manager->hint->text->text, "稍后显示");
}

}  // namespace

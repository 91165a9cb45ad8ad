/*
 * Runs the game's real content scenes, the camera bounds switcher and the save manager on the
 * runtime of FlowFixture. The tests act through the scene controller, a button or a raised event,
 * let the runtime settle or step, then read the result from scene objects, the log or the
 * component itself. What happens only in passing, such as the login scene during start-up, is
 * caught by a listener subscribed beforehand. Two tests also disable or destroy a component, to
 * show that it stops reacting to its event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/content_scenes.hpp"
#include "core/switch_confine_bounding_shape.hpp"
#include "engine/base/files.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/widgets.hpp"
#include "flow_fixture.hpp"

namespace {

using ScreensTest = FlowFixture;

// A missing object and an object without a Text both give "<missing>", so a wrong path shows up as
// a readable mismatch instead of a null access.
std::string TextAt(const char* path) {
    auto* o = engine::GameObject::Find(path, true);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<missing>";
}

// Reads the login screen's version text while the login scene is the new scene.
struct LoginProbe {
    // Stays "<not seen>" if the login scene never loads, which differs from the "<missing>" of a
    // wrong path. The name check in Loaded keeps later scenes from overwriting the text.
    std::string version = "<not seen>";
    void Loaded() {
        auto* s = engine::SceneManager::GetActiveScene();
        if (s && s->name() == "LoginScene") version = TextAt("LoginScene/Canvas/LoginUI/VersionText");
    }
};

// The whole start-up with the game's own scenes: login, a new game, the museum; after the game
// is over the start-game screen begins a new one.
TEST_F(ScreensTest, LoginLeadsToTheMuseumAndTheStartScreenStartsANewGame) {
    LoginProbe probe;
    // Subscribed before start-up, because the museum is already active when Settle returns and the
    // login text can be read only in between.
    EventHandler::AfterSceneLoadEvent.Subscribe(&probe, &LoginProbe::Loaded);
    ContentScenes::RegisterAll();
    engine::SceneManager::SetupPersistentScene("Persistent", &ContentScenes::BuildPersistent);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(probe.version, "v1.0.2");
    EXPECT_EQ(ActiveName(), "MuseumScene");
    EXPECT_EQ(log.Count("没有存档，创建新游戏"), 1);

    // Without a save the start screen has to create a new game, which brings the log count below
    // to 2.
    SaveLoadManager::Instance()->ClearGameSave();
    Controller().FadeAndLoadScene("StartGameScene");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TextAt("StartGameScene/Canvas/StartGameUI/VersionText"), "v1.0.2");
    auto* button = engine::GameObject::Find("StartGameScene/Canvas/StartGameUI/StartGameBtn")
                       ->GetComponent<engine::Button>();
    button->Press();
    // Checked before the next step, so it is the press itself that locks the button.
    EXPECT_FALSE(button->interactable);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActiveName(), "MuseumScene");
    EXPECT_EQ(ContentScenes(), (std::vector<std::string>{"MuseumScene"}));
    EXPECT_EQ(log.Count("没有存档，创建新游戏"), 2);
}

TEST_F(ScreensTest, CameraBoundsFollowTheMapWhileEnabled) {
    auto& scene = engine::SceneManager::PersistentScene();
    auto* bounds = scene.CreateObject("Bounds");
    bounds->SetTag("BoundsConfiner");
    auto* rig = scene.CreateObject("CameraRig");
    auto* confiner = rig->AddComponent<engine::CameraConfiner2D>();
    auto* switcher = rig->AddComponent<SwitchConfineBoundingShape>();
    std::pair<int, int> size{30, 20};
    // The lambda reads size by reference, so assigning size later changes the map the switcher
    // sees. The provider is static and outlives this test, hence the reset at the end.
    SwitchConfineBoundingShape::mapSizeProvider = [&] { return std::optional(size); };

    EventHandler::CallAfterMapLoadSucEvent();
    // The 30 x 20 map with a margin of 1 on all sides: from -1 to 31 across and from -1 to 21 up.
    const std::vector<engine::Vec2> expected = {{-1, -1}, {-1, 21}, {31, 21}, {31, -1}};
    ASSERT_EQ(confiner->points().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(confiner->points()[i].x, expected[i].x);
        EXPECT_EQ(confiner->points()[i].y, expected[i].y);
    }
    // The test never adds this component to the tagged object; it appears through the map event.
    ASSERT_NE(bounds->GetComponent<BoundingShape2D>(), nullptr);
    EXPECT_EQ(bounds->GetComponent<BoundingShape2D>()->points.size(), 4u);

    switcher->SetEnabled(false);
    size = {50, 50};
    EventHandler::CallAfterMapLoadSucEvent();
    // Point 2 is the far corner; following the 50 x 50 map would have moved it to 51.
    EXPECT_EQ(confiner->points()[2].x, 31);  // not listening while disabled

    switcher->SetEnabled(true);
    engine::Destroy(bounds);
    rt->Step();
    EventHandler::CallAfterMapLoadSucEvent();  // no tagged object: nothing happens
    EXPECT_EQ(confiner->points()[2].x, 31);
    SwitchConfineBoundingShape::mapSizeProvider = nullptr;
}

TEST_F(ScreensTest, SaveManagerReloadsDeathRecordsAfterACloudRestoreWhileItLives) {
    StartServices(false);
    rt->Step();
    auto* saves = SaveLoadManager::Instance();
    ASSERT_NE(saves, nullptr);
    EXPECT_EQ(GameData::Store(), &saves->Store());
    // Written without the manager's knowledge, so the one record can reach its leaderboard only by
    // the reload that the event starts.
    ASSERT_TRUE(engine::files::WriteText(saves->DeathPath(), R"({"records": [{"survivalDays": 3}]})"));
    EventHandler::CallOnLoadCloudDataLoadSucceed();
    EXPECT_TRUE(log.Contains("云存档恢复完成，重新加载死亡榜"));
    EXPECT_EQ(saves->deathLeaderboard().records.size(), 1u);

    engine::Destroy(saves->gameObject());
    rt->Step();
    // A handler left behind would be called on a destroyed manager at the next cloud restore.
    EXPECT_EQ(EventHandler::OnLoadCloudDataLoadSucceed.HandlerCount(), 0u);
    EXPECT_EQ(GameData::Store(), nullptr);
}

}  // namespace

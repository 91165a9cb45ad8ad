/*
 * Drives the scene controller through start-up, loading a save and switching scenes, and checks
 * the outcome from outside. The usual path is StartServices, Settle until the controller is at
 * rest, a request such as LoadGame or FadeAndLoadScene, and Settle again. EventTrace listens on
 * the global event bus and keeps the order of events, while the log, the fader's alpha and the
 * list of loaded content scenes show the rest. Some tests deliberately act before the controller
 * has settled, to check how requests wait for or replace one another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/save_data.hpp"
#include "engine/base/files.hpp"
#include "flow_fixture.hpp"

namespace {

// Writes down every scene-flow event in the order raised.
struct EventTrace {
    // Four of the five entries that can appear here depend on timing: BeforeSceneUnload carries
    // the name of the scene about to go, the two AfterSceneLoad kinds that of the new one.
    std::vector<std::string> events;
    void SaveLoaded() { events.push_back("SaveDataLoadSuccess"); }
    void FadeOutBegins() { events.push_back("BeforeSceneUnloadFadeOut"); }
    void Unloading() { events.push_back("BeforeSceneUnload:" + ActiveName()); }
    void Loaded() { events.push_back("AfterSceneLoad:" + ActiveName()); }
    void FadedIn() { events.push_back("AfterSceneLoadFadeIn:" + ActiveName()); }
    static std::string ActiveName() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // Events raised earlier are not recorded, so the place of this call selects what a test
    // checks: before StartServices for the whole start-up, after the first LoadGame for a single
    // switch.
    void Subscribe() {
        EventHandler::SaveDataLoadSuccessEvent.Subscribe(this, &EventTrace::SaveLoaded);
        EventHandler::BeforeSceneUnloadFadeOutEvent.Subscribe(this, &EventTrace::FadeOutBegins);
        EventHandler::BeforeSceneUnloadEvent.Subscribe(this, &EventTrace::Unloading);
        EventHandler::AfterSceneLoadEvent.Subscribe(this, &EventTrace::Loaded);
        EventHandler::AfterSceneLoadFadeInEvent.Subscribe(this, &EventTrace::FadedIn);
    }
};

using SceneFlowTest = FlowFixture;

TEST_F(SceneFlowTest, StartUpShowsTheLoginSceneBehindTheFader) {
    EventTrace trace;
    trace.Subscribe();
    StartServices();
    rt->Step();
    EXPECT_EQ(Controller().startingSceneName, SceneName::LoginScene);
    // One step in, the screen is still fully covered; the alpha of 0 after Settle shows that the
    // fade ran to its end.
    EXPECT_EQ(Fader().alpha, 1.0f);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActiveName(), "LoginScene");
    // The first scene has nothing to replace, so no unload or fade event is raised.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"AfterSceneLoad:LoginScene"}));
    EXPECT_EQ(Fader().alpha, 0.0f);
    EXPECT_FALSE(Fader().blocksRaycasts);
}

TEST_F(SceneFlowTest, FirstStartCreatesAndSavesANewGameAndShowsTheMuseum) {
    EventTrace trace;
    trace.Subscribe();
    StartServices();
    ASSERT_TRUE(Settle());
    Controller().LoadGame();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log.Contains("没有存档，创建新游戏"));
    EXPECT_TRUE(engine::files::Exists(SaveLoadManager::Instance()->SavePath()));
    EXPECT_EQ(ActiveName(), "MuseumScene");
    EXPECT_EQ(ContentScenes(), (std::vector<std::string>{"MuseumScene"}));
    EXPECT_FALSE(GameData::reconnectToRuins);
    // Loading a save raises SaveDataLoadSuccess before the museum loads, so the save is there when
    // the scene starts. The login scene goes without the fade and unload events that
    // FadeAndLoadScene raises.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"AfterSceneLoad:LoginScene", "SaveDataLoadSuccess",
                                                      "AfterSceneLoad:MuseumScene"}));
    EXPECT_EQ(Fader().alpha, 0.0f);
}

// Which first scene a save leads to.
TEST_F(SceneFlowTest, LoadSequencePicksTheFirstSceneFromTheSave) {
    struct Case {
        const char* name;
        std::string saveText;  // "" writes a save made by the game, exploring or not
        bool exploring;
        std::string expectedScene;
        bool reconnect;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"resting curator with a stale run record", "", false, "MuseumScene", false,
         "[存档] 加载成功，存活天数：1"},
        {"exploring curator", "", true, "GameScene", true, "[存档] 加载成功，存活天数：1"},
        {"save that does not parse", "{{{ not json", false, "MuseumScene", false, "没有存档，创建新游戏"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case a fresh runtime. The first TearDown closes the SetUp that the test
        // framework ran, and the framework's own TearDown closes the last one made here.
        TearDown();
        SetUp();
        {
            // A separate store that only prepares the files. It is gone before the services start,
            // so the game has to read the save from disk.
            SaveStore store(engine::files::DataDir());
            SaveData& save = store.CreateNewGame(false);
            // All cases get a run record, the resting one too, which shows that behaviorStatus and
            // not the mere presence of a run decides between museum and ruins.
            save.gameInfo.emplace();
            save.gameInfo->mapId = 101;
            save.playerInfo->behaviorStatus =
                c.exploring ? PlayerBehaviorStatus::探索 : PlayerBehaviorStatus::休整;
            store.SaveCurrentGame();
            // Replaces the valid save just written, so the file exists but cannot be parsed.
            if (!c.saveText.empty()) engine::files::WriteText(store.SavePath(), c.saveText);
        }
        StartServices();
        ASSERT_TRUE(Settle());
        Controller().LoginSuc();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(ActiveName(), c.expectedScene);
        EXPECT_EQ(ContentScenes(), (std::vector<std::string>{c.expectedScene}));
        EXPECT_EQ(GameData::reconnectToRuins, c.reconnect);
        EXPECT_TRUE(log.Contains(c.logged));
    }
}

TEST_F(SceneFlowTest, SwitchRaisesItsEventsInOrderAroundTheFades) {
    StartServices();
    ASSERT_TRUE(Settle());
    Controller().LoadGame();
    ASSERT_TRUE(Settle());
    EventTrace trace;
    trace.Subscribe();
    std::vector<float> alphaAtUnload;
    // A local class cannot use the function's local variables, so the probe is handed a pointer to
    // the vector.
    struct AlphaProbe {
        std::vector<float>* out;
        void Record() { out->push_back(SceneControllerManager::Instance()->faderCanvasGroup->alpha); }
    } probe{&alphaAtUnload};
    EventHandler::BeforeSceneUnloadEvent.Subscribe(&probe, &AlphaProbe::Record);

    Controller().FadeAndLoadScene("GameScene");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"BeforeSceneUnloadFadeOut", "BeforeSceneUnload:MuseumScene",
                                        "AfterSceneLoad:GameScene", "AfterSceneLoadFadeIn:GameScene"}));
    // The single entry also shows that the unload event came just once.
    EXPECT_EQ(alphaAtUnload, (std::vector<float>{1.0f}));  // fully black before anything unloads
    EXPECT_EQ(ContentScenes(), (std::vector<std::string>{"GameScene"}));
    EXPECT_EQ(Fader().alpha, 0.0f);
}

TEST_F(SceneFlowTest, ReloadingTheActiveSceneUnloadsItOnceAndKeepsThePersistentScene) {
    StartServices();
    ASSERT_TRUE(Settle());
    Controller().LoadGame();
    ASSERT_TRUE(Settle());
    engine::Scene* before = engine::SceneManager::GetActiveScene();
    // Copied as a number because the reload unloads the scene that before points to. The name is
    // the same on both sides, so only the handle can tell the new scene from the old.
    int handleBefore = before->handle();
    // Drops the start-up messages, so the count below covers the reload alone.
    log.Clear();

    Controller().FadeAndLoadScene("MuseumScene");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(log.Count("Scene MuseumScene 已存在，卸载中..."), 1);
    EXPECT_EQ(ContentScenes(), (std::vector<std::string>{"MuseumScene"}));
    EXPECT_NE(engine::SceneManager::GetActiveScene()->handle(), handleBefore);
    EXPECT_TRUE(engine::SceneManager::PersistentScene().isLoaded());
    EXPECT_NE(SaveLoadManager::Instance(), nullptr);
}

// A switch requested while another runs waits for it; the scene stack stays one content scene.
TEST_F(SceneFlowTest, SwitchRequestedDuringASwitchRunsAfterIt) {
    StartServices();
    ASSERT_TRUE(Settle());
    Controller().LoadGame();
    ASSERT_TRUE(Settle());
    EventTrace trace;
    trace.Subscribe();

    Controller().FadeAndLoadScene("GameScene");
    rt->RunFor(0.5);  // halfway through the fade out
    ASSERT_TRUE(Controller().IsFading());
    // Only one request can wait: this one is replaced by the next before the running switch ends,
    // and StartGameScene never shows up in the trace.
    Controller().FadeAndLoadScene("StartGameScene");
    Controller().FadeAndLoadScene("MuseumScene");  // the latest request wins
    bool onlyOneContentScene = true;
    ASSERT_TRUE(rt->RunUntil(
        [&] {
            // Looked at whenever the condition is polled, because two scenes loaded side by side
            // for a moment would no longer show at the end.
            if (ContentScenes().size() > 1) onlyOneContentScene = false;
            return Controller().IsIdle();
        },
        2000));
    EXPECT_TRUE(onlyOneContentScene);
    EXPECT_EQ(ContentScenes(), (std::vector<std::string>{"MuseumScene"}));
    // Two complete switches of four events each, the second beginning only after GameScene has
    // faded in.
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"BeforeSceneUnloadFadeOut", "BeforeSceneUnload:MuseumScene",
                                        "AfterSceneLoad:GameScene", "AfterSceneLoadFadeIn:GameScene",
                                        "BeforeSceneUnloadFadeOut", "BeforeSceneUnload:GameScene",
                                        "AfterSceneLoad:MuseumScene", "AfterSceneLoadFadeIn:MuseumScene"}));
}

TEST_F(SceneFlowTest, RepeatedLoadRequestsLoadTheSaveOnce) {
    StartServices();
    // A single step leaves start-up unfinished, so the three requests below all arrive while it is
    // running.
    rt->Step();
    Controller().LoadGame();  // during start-up: waits for it
    Controller().LoadGame();
    Controller().LoginSuc();
    ASSERT_TRUE(Settle());
    // The message is logged when a load finds no save, so a count of 1 means that the three
    // requests led to one load.
    EXPECT_EQ(log.Count("没有存档，创建新游戏"), 1);
    EXPECT_EQ(ActiveName(), "MuseumScene");
    EXPECT_EQ(ContentScenes(), (std::vector<std::string>{"MuseumScene"}));
}

TEST_F(SceneFlowTest, UnknownSceneIsRefusedAndNothingChanges) {
    StartServices();
    ASSERT_TRUE(Settle());
    Controller().FadeAndLoadScene("NoSuchScene");
    // Asked before any further step: the refusal happens in the call itself, and no fade begins.
    EXPECT_FALSE(Controller().IsFading());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchScene"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActiveName(), "LoginScene");
}

struct Thrower {
    void Throw() { throw std::runtime_error("listener failed"); }
};

TEST_F(SceneFlowTest, FailingListenerDoesNotStallTheSwitch) {
    StartServices();
    ASSERT_TRUE(Settle());
    Thrower thrower;
    // Subscribed once the login scene is up, so the first throw comes when the museum loads.
    EventHandler::AfterSceneLoadEvent.Subscribe(&thrower, &Thrower::Throw);
    Controller().LoadGame();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ActiveName(), "MuseumScene");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "listener failed"));
    // The fade in follows the event that threw, so an alpha of 0 shows that the switch went on to
    // its end.
    EXPECT_EQ(Fader().alpha, 0.0f);
}

}  // namespace

// Scenes: additive loads and unloads as operations, the active scene, the persistent scene.
#include "engine/runtime/scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/time.hpp"

namespace engine {
namespace {

// Lifecycle calls in the order they ran, as object name plus callback. Being global, it outlives a
// test, so SetUp has to empty it before anything is built.
std::vector<std::string> events;

class Tracer : public Component {
  protected:
    void Awake() override { events.push_back(gameObject()->name() + ".Awake"); }
    void OnDestroy() override { events.push_back(gameObject()->name() + ".OnDestroy"); }
};

class SceneTest : public ::testing::Test {
  protected:
    // The log is cleared before the persistent scene is set up, so that scene's own Awake is its
    // first entry. The three ordinary scenes are only registered here; their builders run when a
    // test loads them.
    void SetUp() override {
        events.clear();
        for (const char* name : {"LoginScene", "MuseumScene", "GameScene"}) {
            // The init capture turns the pointer into a std::string, which the closure owns until
            // the builder runs and which makes name + "Root" a concatenation.
            SceneManager::RegisterScene(name, [name = std::string(name)](Scene&) {
                GameObject::Create(name + "Root")->AddComponent<Tracer>();
            });
        }
        SceneManager::SetupPersistentScene(
            "Persistent", [](Scene&) { GameObject::Create("Services")->AddComponent<Tracer>(); });
    }
    // Keeps the order of LoadedScenes(), which the tests compare too: the persistent scene first,
    // then the loaded ones.
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (Scene* s : SceneManager::LoadedScenes()) out.push_back(s->name());
        return out;
    }
    TestRuntime rt;
};

using V = std::vector<std::string>;

TEST_F(SceneTest, PersistentSceneIsFirstAndActiveAtStart) {
    EXPECT_EQ(Names(), (V{"Persistent"}));
    Scene* active = SceneManager::GetActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->isPersistent());
    EXPECT_EQ(&SceneManager::PersistentScene(), active);
    // No frame has been stepped yet, so the persistent scene's builder, and Awake with it, already
    // ran inside SetUp.
    EXPECT_EQ(events, (V{"Services.Awake"}));
    EXPECT_EQ(GameObject::Create("Loose")->scene(), active) << "new objects go to the active scene";
}

TEST_F(SceneTest, LoadCompletesOnALaterFrameAndDoesNotActivate) {
    // Requesting the load changes nothing visible yet: both the operation and IsLoaded stay false
    // until a frame is stepped.
    SceneOperation op = SceneManager::LoadSceneAdditive("MuseumScene");
    EXPECT_FALSE(op.isDone());
    EXPECT_FALSE(SceneManager::IsLoaded("MuseumScene"));
    rt.Step();
    ASSERT_TRUE(op.isDone());
    EXPECT_TRUE(op.succeeded());
    EXPECT_TRUE(SceneManager::IsLoaded("MuseumScene"));
    EXPECT_EQ(Names(), (V{"Persistent", "MuseumScene"}));
    EXPECT_TRUE(SceneManager::GetActiveScene()->isPersistent());
    GameObject* root = GameObject::Find("MuseumScene/MuseumSceneRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->scene(), op.scene()) << "objects made by the builder belong to the scene being built";
    // Activation is a separate, explicit call. Until then new objects would still go to the
    // persistent scene.
    EXPECT_TRUE(SceneManager::SetActiveScene(op.scene()));
    EXPECT_EQ(GameObject::Create("New")->scene(), op.scene());
}

// The switch the game's scene controller makes: unload the active scene, load the next,
// make it active, all awaited from a routine in the persistent scene.
TEST_F(SceneTest, RoutineSwitchesScenesAndWaitsForEachStep) {
    class Controller : public Component {};
    // The routine's owner lives in the persistent scene, so unloading the other scenes does not
    // destroy it halfway through a switch.
    Controller* c = SceneManager::PersistentScene().CreateObject("Controller")->AddComponent<Controller>();
    std::vector<std::string> steps;
    // The name is taken by value because a coroutine copies such parameters into its frame. A
    // reference could dangle once the caller's string is gone and the routine resumes.
    auto loadAndActivate = [](std::string name) -> Routine {
        co_await SceneManager::LoadSceneAdditive(name);
        // Relies on a newly loaded scene being last in the list, so this must directly follow the
        // awaited load.
        SceneManager::SetActiveScene(SceneManager::GetSceneAt(SceneManager::sceneCount() - 1));
    };
    // Captures by reference, and a running coroutine reaches its captures through the lambda
    // object. Both sw and steps must therefore outlive the routine, which holds because each
    // RunUntil below waits for its end.
    auto sw = [&](std::string target) -> Routine {
        if (Scene* existing = SceneManager::GetSceneByName(target)) {
            co_await SceneManager::UnloadScene(existing);
            steps.push_back("unloaded existing@" + std::to_string(Time::frameCount()));
        }
        // If the target was itself active, the step above has already made the persistent scene
        // active, so this request is refused. A refused operation still counts as done, and the
        // routine goes on to the load.
        co_await SceneManager::UnloadScene(SceneManager::GetActiveScene());
        steps.push_back("unloaded active@" + std::to_string(Time::frameCount()));
        co_await loadAndActivate(target);
        steps.push_back("active " + SceneManager::GetActiveScene()->name() + "@" +
                        std::to_string(Time::frameCount()));
    };

    RoutineHandle h = c->StartRoutine(sw("LoginScene"));
    rt.RunUntil([&] { return !h.IsRunning(); });
    EXPECT_EQ(steps, (V{"unloaded active@0", "active LoginScene@1"}))
        << "unloading the persistent scene is refused at once; the load takes a frame";
    steps.clear();

    // MuseumScene is not loaded yet, so the first branch is skipped and the active LoginScene is
    // the one unloaded, which leaves two scenes.
    h = c->StartRoutine(sw("MuseumScene"));
    rt.RunUntil([&] { return !h.IsRunning(); });
    EXPECT_EQ(Names(), (V{"Persistent", "MuseumScene"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MuseumScene");
    steps.clear();
    events.clear();

    // Reloading the active scene: the existing copy goes once, the persistent one stays.
    h = c->StartRoutine(sw("MuseumScene"));
    rt.RunUntil([&] { return !h.IsRunning(); });
    EXPECT_EQ(Names(), (V{"Persistent", "MuseumScene"}));
    EXPECT_EQ(events, (V{"MuseumSceneRoot.OnDestroy", "MuseumSceneRoot.Awake"}));
    // rfind with position 0 is a prefix test; the frame number after the @ is left open.
    EXPECT_EQ(steps.front().rfind("unloaded existing@", 0), 0u);
}

TEST_F(SceneTest, UnloadDestroysObjectsAndFallsBackToPersistent) {
    Scene* museum = rt.LoadScene("MuseumScene");
    ASSERT_NE(museum, nullptr);
    // A Ref turns false when its object is destroyed, so it can be tested after the unload, where
    // a raw pointer would dangle.
    Ref<GameObject> root = GameObject::Find("MuseumScene/MuseumSceneRoot");
    ASSERT_TRUE(root);
    // The child has no Tracer, so its destruction shows only through childRef and the event list
    // holds just the root's entry.
    GameObject* child = GameObject::Create("Child", root.get());
    Ref<GameObject> childRef = child;
    events.clear();

    SceneOperation op = SceneManager::UnloadScene(museum);
    // Made before any frame passes, by name instead of by pointer, so it meets an unload that is
    // still pending.
    SceneOperation again = SceneManager::UnloadScene("MuseumScene");
    EXPECT_FALSE(op.isDone());
    rt.Step();
    EXPECT_TRUE(op.isDone() && op.succeeded());
    EXPECT_TRUE(again.isDone() && again.succeeded()) << "a second request shares the first";
    EXPECT_FALSE(root);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(events, (V{"MuseumSceneRoot.OnDestroy"}));
    EXPECT_FALSE(museum->isLoaded()) << "a stale Scene* stays readable";
    EXPECT_TRUE(SceneManager::GetActiveScene()->isPersistent());
    EXPECT_FALSE(SceneManager::SetActiveScene(museum));
}

TEST_F(SceneTest, RefusedRequests) {
    LogCapture log;
    SceneOperation unknown = SceneManager::LoadSceneAdditive("NoSuchScene");
    rt.Step();
    EXPECT_TRUE(unknown.isDone());
    EXPECT_FALSE(unknown.succeeded());
    EXPECT_EQ(unknown.scene(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));

    // No frame is stepped here: a refused unload is done and failed on return. The three cases are
    // the persistent scene, a null scene, and a scene that is registered but not loaded.
    for (SceneOperation op :
         {SceneManager::UnloadScene(&SceneManager::PersistentScene()),
          SceneManager::UnloadScene(static_cast<Scene*>(nullptr)), SceneManager::UnloadScene("GameScene")}) {
        EXPECT_TRUE(op.isDone());
        EXPECT_FALSE(op.succeeded());
    }
    EXPECT_TRUE(SceneManager::PersistentScene().isLoaded());
    EXPECT_NE(GameObject::Find("Persistent/Services"), nullptr);
}

TEST_F(SceneTest, DontDestroyMovesObjectToPersistentScene) {
    Scene* game = rt.LoadScene("GameScene");
    // Created without a parent, it lands in GameScene, which shows that rt.LoadScene also makes
    // the loaded scene active.
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* inner = GameObject::Create("Inner", keeper);
    EXPECT_EQ(keeper->scene(), game);
    DontDestroy(inner);  // moves the whole root
    EXPECT_EQ(keeper->scene(), &SceneManager::PersistentScene());
    EXPECT_EQ(inner->scene(), &SceneManager::PersistentScene());
    Ref<GameObject> ref = keeper;
    // The object survives because it no longer belongs to the scene being unloaded.
    rt.UnloadScene(game);
    EXPECT_TRUE(ref);

    // Parenting under a persistent object moves an object over too.
    Scene* museum = rt.LoadScene("MuseumScene");
    GameObject* moved = GameObject::Create("Moved");
    EXPECT_EQ(moved->scene(), museum);
    moved->SetParent(keeper);
    EXPECT_EQ(moved->scene(), &SceneManager::PersistentScene());
}

TEST_F(SceneTest, ResetAllLeavesNothingBehind) {
    rt.LoadScene("MuseumScene");
    class Ticker : public Component {};
    Ticker* t = GameObject::Create("T")->AddComponent<Ticker>();
    // The routine never ends by itself, so a running count of zero later can only come from the
    // reset. The lambda has no captures, so it may be a temporary that dies before the routine
    // does.
    t->StartRoutine([]() -> Routine {
        for (;;) co_await NextFrame{};
    }());
    Runtime::AddRenderHook(0, [](const RenderContext&) {});
    Time::SetTimeScale(0.5f);
    // Moves the frame count off zero; otherwise the check for zero after the reset would prove
    // nothing.
    rt.Step(5);
    events.clear();

    engine::ResetAll();
    // The persistent scene the fixture named "Persistent" is gone too. What remains is an empty
    // one under the default name, so there is still an active scene to ask.
    EXPECT_EQ(Names(), (V{"DontDestroyOnLoad"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
    EXPECT_FALSE(SceneManager::IsRegistered("MuseumScene"));
    EXPECT_EQ(Routines::RunningCount(), 0u);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // The loaded scene goes before the persistent one. Object T is destroyed as well but carries
    // no Tracer, so it leaves no entry.
    EXPECT_EQ(events, (V{"MuseumSceneRoot.OnDestroy", "Services.OnDestroy"}))
        << "torn down with their callbacks";
}

}  // namespace
}  // namespace engine

/*
 * Checks object pooling and the timed fade of a panel, each in its own fixture with a headless
 * runtime. The pool tests follow an instance from Spawn through Recycle and back, and look at its
 * parent, scale, active state and the calls it receives through IPoolable. The fade tests start
 * from a hidden panel, call Play and sample the group's alpha at chosen times. Both kinds need the
 * persistent scene, which SetUp builds and steps once before any test body runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "ui/pool_manager.hpp"
#include "ui/ui_fade_controller.hpp"

namespace {

// Records the calls that the pool makes on an instance. It also notes whether the object was still
// active during OnRecycle, since by the time Recycle returns it is hidden.
struct Hooks : engine::Component, IPoolable {
    int spawned = 0, recycled = 0;
    bool shownAtRecycle = false;
    void OnSpawn() override { ++spawned; }
    void OnRecycle() override {
        ++recycled;
        shownAtRecycle = gameObject()->activeInHierarchy();
    }
};

// Each call makes a separate template, so tests share no pool. The scale of 2 and the "(Clone)" in
// the name are there to be noticed: the pool must restore the first and replace the second with
// the template's name.
std::shared_ptr<const engine::Prefab> ItemView() {
    auto p = std::make_shared<engine::Prefab>();
    p->name = "ItemView";
    p->instantiate = [](engine::GameObject* parent) {
        engine::GameObject* o = engine::GameObject::Create("ItemView(Clone)", parent);
        o->SetLocalScale({2, 2, 1});
        o->AddComponent<Hooks>();
        return o;
    };
    return p;
}

class PoolManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt = std::make_unique<engine::TestRuntime>();
        engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
            engine::GameObject* root = s.CreateObject("ObjectPool");
            // The root is assigned while the scene is being built, before the first Step, so the
            // manager has a place for its holders when a test first spawns.
            s.CreateObject("PoolManager")->AddComponent<PoolManager>()->objectPoolRoot = root;
        });
        rt->Step();
        pool = PoolManager::Instance();
    }
    std::unique_ptr<engine::TestRuntime> rt;
    PoolManager* pool = nullptr;
};

TEST_F(PoolManagerTest, FirstSpawnMakesTheHolderAndAFreshInstance) {
    auto t = ItemView();
    engine::GameObject* a = pool->Spawn(t, {3, 4, 0}, 30);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "ItemView");
    EXPECT_EQ(a->parent(), engine::GameObject::Find("Persistent/ObjectPool/ItemView_Pool"));
    EXPECT_FLOAT_EQ(a->position().x, 3);
    EXPECT_FLOAT_EQ(a->rotation(), 30);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->GetComponent<Hooks>()->spawned, 1);
    // The mark is clear while the instance is in use; it belongs to the waiting state only.
    EXPECT_FALSE(a->GetComponent<PoolIdentity>()->inPool);
}

TEST_F(PoolManagerTest, RecycledInstancesComeBackOnceWithTheTemplateScale) {
    auto t = ItemView();
    engine::GameObject* a = pool->Spawn(t);
    engine::GameObject* b = pool->Spawn(t);
    // The scale and the parent are disturbed on purpose, to show that a round trip through the
    // pool repairs both.
    a->SetLocalScale({5, 5, 5});
    a->SetParent(nullptr);
    pool->Recycle(a);
    pool->Recycle(a);  // twice: queued once
    EXPECT_EQ(pool->ReadyCount(t), 1u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), pool->Holder(t));
    auto* hooks = a->GetComponent<Hooks>();
    EXPECT_EQ(hooks->recycled, 1);
    EXPECT_TRUE(hooks->shownAtRecycle) << "OnRecycle runs while still shown";

    EXPECT_EQ(pool->Spawn(t), a);
    EXPECT_FLOAT_EQ(a->localScale().x, 2) << "the template's scale is restored";
    // The other instance was never recycled, so nothing is waiting and a new one has to be made.
    EXPECT_EQ(pool->Spawn(t)->name(), "ItemView") << "an empty queue grows the pool";
    EXPECT_NE(b, a);
}

TEST_F(PoolManagerTest, CreatePoolPrefillsAndIsMadeOnce) {
    auto t = ItemView();
    pool->CreatePool(t, 3);
    // The pool for this template exists already, so the larger size is ignored and three instances
    // remain.
    pool->CreatePool(t, 5);
    EXPECT_EQ(pool->ReadyCount(t), 3u);
    EXPECT_EQ(pool->Holder(t)->childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(pool->Holder(t)->GetChild(i)->activeSelf());
}

TEST_F(PoolManagerTest, ForeignObjectsAreDestroyed) {
    engine::LogCapture log;
    engine::GameObject* stray = engine::GameObject::Create("Stray", engine::SceneManager::PersistentScene());
    // The references are taken before the objects are recycled; they turn empty once the objects
    // are destroyed.
    engine::Ref<engine::GameObject> strayRef(stray);
    pool->Recycle(stray);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "试图回收非池对象：Stray"));

    // Made by the pool, but its template's pool is gone: destroyed without a word.
    engine::GameObject* orphan =
        engine::GameObject::Create("Orphan", engine::SceneManager::PersistentScene());
    orphan->AddComponent<PoolIdentity>()->prefabTemplate = ItemView();
    engine::Ref<engine::GameObject> orphanRef(orphan);
    // Clears the error about the stray, so the final check covers only the orphan and the null,
    // both of which must pass silently.
    log.Clear();
    pool->Recycle(orphan);
    pool->Recycle(nullptr);
    // The references are read after a frame, when the destruction has taken effect.
    rt->Step();
    EXPECT_FALSE(strayRef);
    EXPECT_FALSE(orphanRef);
    EXPECT_TRUE(log.Lines().empty());
}

class UIFadeControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt = std::make_unique<engine::TestRuntime>();
        engine::SceneManager::SetupPersistentScene("Persistent", [this](engine::Scene& s) {
            engine::GameObject* panel = s.CreateObject("Toast");
            group = panel->AddComponent<engine::CanvasGroup>();
            fade = panel->AddComponent<UIFadeController>();
            // The panel starts hidden, so Play has to activate it before it can fade.
            panel->SetActive(false);
        });
        rt->Step();
    }
    std::unique_ptr<engine::TestRuntime> rt;
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<UIFadeController> fade;
};

TEST_F(UIFadeControllerTest, FadesInStaysAndFadesOut) {
    fade->Play();
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    rt->RunFor(0.25);
    // Half of the 0.5 s fade-in has passed, so alpha is near one half.
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    rt->RunFor(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    rt->RunFor(1.3);  // staying, until 2 s after the start
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    // This reaches 2.75 s after the start, which is past the stay and the whole fade-out.
    rt->RunFor(0.9);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(fade->gameObject()->activeSelf());
    EXPECT_FALSE(fade->IsFading());
}

TEST_F(UIFadeControllerTest, WithoutFadeOutThePanelStays) {
    fade->isFadeOut = false;
    fade->Play();
    // Long after the point where the default settings would have hidden the panel.
    rt->RunFor(5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(fade->gameObject()->activeSelf());
}

TEST_F(UIFadeControllerTest, PlayAgainRestartsFromZero) {
    fade->Play();
    rt->RunFor(1.0);
    ASSERT_FLOAT_EQ(group->alpha, 1.0f);
    fade->Play();
    EXPECT_LT(group->alpha, 0.05f) << "back to the start of the fade-in";
    rt->RunFor(2.2);  // a fresh 0.5 + 1.5 s: still shown
    // 3.2 s have passed since the first Play, and its schedule would have hidden the panel by 2.75
    // s. Being shown here proves that the second call replaced the first.
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    rt->RunFor(0.6);
    EXPECT_FALSE(fade->gameObject()->activeSelf());
}

}  // namespace

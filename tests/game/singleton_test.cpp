/*
 * Checks who owns the instance slot of SingletonComponent, using a small component that counts its
 * awakenings. The first instance keeps the slot and a later one takes its whole object down with
 * it; once the holder is destroyed, the slot reads as null and a new component can take it.
 */
#include <gtest/gtest.h>

#include "core/singleton_component.hpp"
#include "flow_fixture.hpp"

namespace {

class Service : public SingletonComponent<Service> {
  public:
    // Shared by the whole process, so a test that reads it must reset it first.
    static inline int awakened = 0;

  protected:
    void OnSingletonAwake() override { ++awakened; }
};

using SingletonTest = FlowFixture;

TEST_F(SingletonTest, FirstInstanceWinsAndASecondDestroysItsOwnObject) {
    Service::awakened = 0;
    auto* firstObject = engine::SceneManager::PersistentScene().CreateObject("First");
    auto* first = firstObject->AddComponent<Service>();
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle.
    engine::Ref<engine::GameObject> secondObject =
        engine::SceneManager::PersistentScene().CreateObject("Second");
    secondObject->AddComponent<engine::CanvasGroup>();  // something else on the duplicate's object
    secondObject->AddComponent<Service>();
    rt->Step();
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(Service::awakened, 1);
    EXPECT_FALSE(secondObject);  // the whole object went
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsAbsentAndTheNextOneRegisters) {
    auto* scene = rt->LoadScene("MuseumScene");
    ASSERT_NE(scene, nullptr);
    auto* inScene = scene->CreateObject("Manager")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), inScene);
    ASSERT_TRUE(rt->UnloadScene(scene));
    EXPECT_EQ(Service::Instance(), nullptr);
    auto* again = rt->LoadScene("MuseumScene")->CreateObject("Manager")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), again);
}

}  // namespace

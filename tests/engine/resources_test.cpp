/*
 * Checks a store that hands out shared objects by path and requested type. Entries go in as
 * factories, ready values or prefabs, and come back through Load, which answers null when the path
 * or the type does not match. The store is reached through static calls, so the fixture resets the
 * engine on both sides of a test to keep one test's entries out of the next.
 */
#include "engine/resources/resources.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/reset.hpp"

namespace engine {
namespace {

struct Clip {
    std::string name;
};
struct Palette {
    int colours = 0;
};

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::ResetAll(); }
    void TearDown() override { engine::ResetAll(); }
};

TEST_F(ResourcesTest, LoadsByPathAndTypeAndGivesNoneOtherwise) {
    int made = 0;
    Resources::Register<Clip>("Audio/dianji", [&] {
        ++made;
        return std::make_shared<Clip>(Clip{"dianji"});
    });
    Resources::RegisterValue("Palette/101", std::make_shared<Palette>(Palette{12}));
    struct Case {
        const char* path;
        bool clip;  // ask for a clip, else a palette
        bool found;
    };
    // A match needs both parts: Palette/101 exists but yields null when asked for as a Clip, and
    // audio/dianji fails because paths are case-sensitive.
    for (const Case& c : {Case{"Audio/dianji", true, true}, Case{"Palette/101", false, true},
                          Case{"Audio/missing", true, false}, Case{"Palette/101", true, false},
                          Case{"audio/dianji", true, false}, Case{"", true, false}}) {
        bool got =
            c.clip ? Resources::Load<Clip>(c.path) != nullptr : Resources::Load<Palette>(c.path) != nullptr;
        EXPECT_EQ(got, c.found) << c.path;
    }
    // Made once and shared; made again after unloading.
    auto a = Resources::Load<Clip>("Audio/dianji");
    EXPECT_EQ(a, Resources::Load<Clip>("Audio/dianji"));
    EXPECT_EQ(made, 1);
    Resources::UnloadAll();
    // The old clip is still held by a, so its address cannot be reused and a different pointer
    // proves a second build.
    EXPECT_NE(Resources::Load<Clip>("Audio/dianji"), a);
    EXPECT_EQ(made, 2);
}

TEST_F(ResourcesTest, PrefabsAreNamedAfterTheirPathAndListedByPrefix) {
    Resources::RegisterPrefab("Prefabs/SettingUI", [](GameObject*) { return nullptr; });
    Resources::RegisterPrefab("Prefabs/Leaderboard/LeaderboardUI", [](GameObject*) { return nullptr; });
    Resources::RegisterValue("Palette/1", std::make_shared<Palette>());
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Leaderboard/LeaderboardUI")->name, "LeaderboardUI");
    // Expected in registration order, not alphabetical, with the palette left out by the prefix.
    EXPECT_EQ(Resources::List("Prefabs/"),
              (std::vector<std::string>{"Prefabs/SettingUI", "Prefabs/Leaderboard/LeaderboardUI"}));
    Resources::Unregister("Prefabs/SettingUI");
    EXPECT_FALSE(Resources::Exists("Prefabs/SettingUI"));
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/SettingUI"), nullptr);
}

}  // namespace
}  // namespace engine

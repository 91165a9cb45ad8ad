/*
 * Runs physics through game objects and the runtime's loop, from collider components to the
 * trigger handlers beside them. A player slides along a tiled corridor into a trigger zone, and
 * both objects log what they meet. One test carries the state through all its stages, so the later
 * checks depend on where the earlier motion left the player.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/host/test_runtime.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"

namespace {

using namespace engine;

// Each entry names the other object's tag, so the zone logs the player and the player logs the
// zone.
class TriggerLog : public Component, public ITriggerHandler2D {
  public:
    std::vector<std::string> events;
    void OnTriggerEnter2D(ColliderComponent2D& other) override { events.push_back("enter " + other.tag()); }
    void OnTriggerExit2D(ColliderComponent2D& other) override { events.push_back("exit " + other.tag()); }
};

class PhysicsComponentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt = std::make_unique<TestRuntime>();
        SceneManager::SetupPersistentScene("Persistent");
        rt->Step();
    }
    GameObject* Obj(const char* name, Vec2 at = {}) {
        GameObject* o = GameObject::Create(name, SceneManager::PersistentScene());
        o->SetPosition({at.x, at.y, 0});
        return o;
    }
    std::unique_ptr<TestRuntime> rt;
};

TEST_F(PhysicsComponentsTest, BodiesMoveTheirObjectsAndTriggersReachTheirComponents) {
    // A corridor: walls below y = 1 and above y = 3, open from x = 0 to 10.
    GameObject* map = Obj("Tilemap");
    map->SetTag("Wall");
    map->SetLayer(Layers::NameToLayer("Wall"));
    // Cells are stored row by row from the bottom, at index y * 10 + x, so row 3 starts at 30.
    std::vector<std::uint8_t> cells(10 * 4, 0);
    for (int x = 0; x < 10; ++x) cells[x] = 1, cells[3 * 10 + x] = 1;
    map->AddComponent<TilemapCollider2D>()->SetTiles(10, 4, cells);

    GameObject* exit = Obj("Exit", {6.5f, 2});
    exit->SetTag("Exit");
    auto* zone = exit->AddComponent<BoxCollider2D>();
    zone->isTrigger = true;
    auto* zoneLog = exit->AddComponent<TriggerLog>();

    GameObject* player = Obj("Player", {1.5f, 2});
    player->SetTag("Player");
    player->AddComponent<CircleCollider2D>()->radius = 0.4f;
    auto* body = player->AddComponent<Rigidbody2D>();
    auto* playerLog = player->AddComponent<TriggerLog>();
    body->SetVelocity({4, -4});  // into the floor and along the corridor

    rt->RunFor(0.5);
    // The floor's top is at y = 1 and the radius is 0.4, so the centre rests at 1.4.
    EXPECT_NEAR(player->position().y, 1.4f, 1e-3f) << "stopped by the floor";
    EXPECT_GT(player->position().x, 3.0f) << "kept sliding along it";
    body->SetVelocity({4, 0});
    rt->RunFor(0.6);
    // The player is now near x = 5.9 with its right edge near 6.3: it has entered the zone but not
    // left it, so each log holds one entry.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Player"}));
    EXPECT_EQ(playerLog->events, (std::vector<std::string>{"enter Exit"}));

    // Ray casts name the component and its object's tag.
    Physics2D::Hit hit = Physics2D::Raycast({0.5f, 2}, {0, 1}, 10, LayerMask::GetMask({"Wall"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.tag(), "Wall");
    EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);

    // Switching the trigger off ends the contact; destroying the player leaves no collider behind.
    zone->SetEnabled(false);
    // The exit event arrives while the runtime steps, not inside SetEnabled.
    rt->Step(2);
    EXPECT_EQ(playerLog->events.back(), "exit Exit");
    Destroy(player);
    rt->Step(2);
    for (auto& c : Physics2D::World().Colliders()) EXPECT_NE(c->tag, "Player");
}

}  // namespace

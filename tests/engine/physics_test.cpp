/*
 * Tests the 2D world directly, stepping it by hand at 0.02 s without game objects. Ray casts and
 * point queries look at the colliders as they stand. Step moves the colliders that were given a
 * Body2D, treats the others as fixed, and reports trigger contacts; Remove can end a contact as
 * well. Expected values follow from the geometry: wall cells of 1 unit, a radius or half width,
 * and velocity times time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/reset.hpp"
#include "engine/physics/physics2d.hpp"

namespace {

using namespace engine;

// Rows are written top first; '#' is a wall. Cell (0, 0) is the lower-left character.
Collider2D* Walls(PhysicsWorld2D& w, const std::vector<std::string>& rows, int layer) {
    const int h = static_cast<int>(rows.size()), wd = static_cast<int>(rows[0].size());
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(wd) * h);
    // The rows are flipped here: with five strings, grid row 0 reads rows[4], the last one. The
    // width comes from the first string, so no other may be shorter.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < wd; ++x) cells[static_cast<std::size_t>(y) * wd + x] = rows[h - 1 - y][x] == '#';
    Collider2D* c = w.AddTiles({0, 0}, 1.0f, wd, h, cells, layer);
    c->tag = "Wall";
    return c;
}

// The world is a member, so each test starts with an empty one. ResetAll deals with the static
// engine state that tests share.
class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::ResetAll(); }
    PhysicsWorld2D world;
};

TEST_F(PhysicsTest, LayersByName) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    int wall = Layers::NameToLayer("Wall");
    int player = Layers::NameToLayer("Player");
    EXPECT_NE(wall, player);
    EXPECT_EQ(Layers::NameToLayer("Wall"), wall);
    EXPECT_EQ(Layers::LayerToName(player), "Player");
    LayerMask m = LayerMask::GetMask({"Wall", "Player"});
    EXPECT_TRUE(m.Contains(wall));
    EXPECT_TRUE(m.Contains(player));
    EXPECT_FALSE(m.Contains(0));
}

TEST_F(PhysicsTest, RaycastFindsFirstHitAndItsTag) {
    const int wallLayer = Layers::NameToLayer("Wall"), playerLayer = Layers::NameToLayer("Player");
    Walls(world,
          {
              "#######",
              "#.....#",
              "#..#..#",
              "#.....#",
              "#######",
          },
          wallLayer);
    Collider2D* player = world.AddCircle({1.5f, 1.5f}, 0.4f, playerLayer);
    player->tag = "Player";
    const LayerMask walls = LayerMask::GetMask({"Wall"}), all = LayerMask::All();
    struct Case {
        const char* name;
        Vec2 origin, dir;
        float distance;
        LayerMask mask;
        const char* tag;  // nullptr = no hit
        // Measured in world units whatever the length of dir: from y = 1.5 with {0, 5} to the
        // ceiling at y = 4 is 2.5, not 0.5. On the diagonal into the pillar, x goes from 1.2 to 3,
        // and 1.8 * 1.41421 = 2.54558.
        float hitDistance;
        // Left at (0, 0) where the normal is not checked: on a miss, for a ray that starts on or
        // inside a collider, and for one that enters a cell exactly at its corner, where two faces
        // are equally near.
        Vec2 normal;
    } cases[] = {
        {"east to the pillar", {1.5f, 2.5f}, {1, 0}, 100, walls, "Wall", 1.5f, {-1, 0}},
        {"west to the outer wall", {2.5f, 2.5f}, {-1, 0}, 100, walls, "Wall", 1.5f, {1, 0}},
        {"north, unnormalised direction", {4.5f, 1.5f}, {0, 5}, 100, walls, "Wall", 2.5f, {0, -1}},
        {"too short to reach", {1.5f, 2.5f}, {1, 0}, 1.0f, walls, nullptr, 0, {}},
        {"the player stands in front of the wall", {1.5f, 0.5f + 0.6f}, {0, 1}, 100, all, "Player", 0.0f, {}},
        {"a mask without the player sees past it", {1.5f, 1.0f}, {0, 1}, 100, walls, "Wall", 3.0f, {0, -1}},
        {"diagonal into the pillar", {1.2f, 1.0f}, {1, 1}, 100, walls, "Wall", 2.54558f, {-1, 0}},
        {"diagonal through a corner gap", {1.2f, 1.2f}, {1, 1}, 100, walls, "Wall", 3.95979f, {}},
        {"starts inside a wall", {0.5f, 0.5f}, {1, 0}, 100, walls, "Wall", 0.0f, {}},
        {"from outside the grid", {-3.0f, 2.5f}, {1, 0}, 100, walls, "Wall", 3.0f, {-1, 0}},
        {"pointing away from everything", {-3.0f, 2.5f}, {-1, 0}, 100, all, nullptr, 0, {}},
        {"a mask with nothing on it", {1.5f, 2.5f}, {1, 0}, 100, LayerMask::None(), nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit2D hit = world.Raycast(c.origin, c.dir, c.distance, c.mask);
        if (!c.tag) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.Tag(), c.tag);
        EXPECT_NEAR(hit.distance, c.hitDistance, 1e-3f);
        if (c.normal.x != 0 || c.normal.y != 0) {
            EXPECT_FLOAT_EQ(hit.normal.x, c.normal.x);
            EXPECT_FLOAT_EQ(hit.normal.y, c.normal.y);
        }
    }
    // All hits, nearest first.
    auto hits = world.RaycastAll({1.5f, 1.05f}, {0, 1}, 100, all);
    // The player's edge is 0.05 above the start and the ceiling 2.95. The whole tile grid is one
    // collider, so it adds only one hit.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Tag(), "Player");
    EXPECT_EQ(hits[1].Tag(), "Wall");
}

TEST_F(PhysicsTest, PointQueryFindsEveryColliderUnderThePoint) {
    Collider2D* big = world.AddBox({0, 0}, {4, 4});
    Collider2D* small = world.AddCircle({0.5f, 0}, 1.0f, Layers::NameToLayer("Booth"));
    world.AddBox({10, 10}, {1, 1});
    auto under = world.OverlapPointAll({0.6f, 0.1f});
    // The point is 0.14 from the circle's centre and well within the box's half width of 2. The
    // box was added first and is expected first.
    ASSERT_EQ(under.size(), 2u);
    EXPECT_EQ(under[0], big);
    EXPECT_EQ(under[1], small);
    // A zero direction turns the ray into a point query, even with an infinite length: the hit is
    // the collider under the origin, at distance 0.
    auto hits =
        world.RaycastAll({0.6f, 0.1f}, {0, 0}, PhysicsWorld2D::kInfinity, LayerMask::GetMask({"Booth"}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, small);
    EXPECT_EQ(hits[0].distance, 0.0f);
}

struct TriggerLog {
    std::vector<std::string> events;
    // The callbacks hold a pointer to this log, so it must stay in place for as long as the world
    // may call them. Watching a collider replaces the callbacks it had.
    void Watch(Collider2D* c, const std::string& name) {
        c->onTriggerEnter = [this, name](Collider2D& o) { events.push_back(name + " enter " + o.tag); };
        c->onTriggerExit = [this, name](Collider2D& o) { events.push_back(name + " exit " + o.tag); };
    }
};

TEST_F(PhysicsTest, TriggerEnterAndExitOncePerContact) {
    Collider2D* zone = world.AddBox({3, 0}, {1, 1});
    zone->isTrigger = true;
    zone->tag = "Exit";
    Collider2D* mover = world.AddCircle({0, 0}, 0.25f);
    mover->tag = "Player";
    Body2D* body = world.AddBody(mover);
    body->velocity = {5, 0};
    TriggerLog log;
    log.Watch(zone, "zone");
    log.Watch(mover, "player");
    for (int i = 0; i < 100; ++i) world.Step(0.02f);  // 10 units: through the zone and out
    // The zone spans x = 2.5 to 3.5 and the mover's radius is 0.25, so they overlap from 2.25 to
    // 3.75. At 0.1 units a step that is about 15 steps, yet each side gets one enter and one exit,
    // the zone's callback first.
    EXPECT_EQ(log.events, (std::vector<std::string>{"zone enter Player", "player enter Exit",
                                                    "zone exit Player", "player exit Exit"}));
    // A trigger does not block.
    EXPECT_NEAR(body->Position().x, 10.0f, 1e-3f);
}

TEST_F(PhysicsTest, TriggerContactsEndWhenAPartnerGoesAway) {
    Collider2D* zone = world.AddBox({0, 0}, {2, 2});
    zone->isTrigger = true;
    zone->tag = "Zone";
    Collider2D* a = world.AddCircle({0, 0}, 0.3f);
    a->tag = "A";
    world.AddBody(a);
    Collider2D* still = world.AddCircle({0.5f, 0}, 0.3f);  // no body on either side: no contact
    still->tag = "Still";
    TriggerLog log;
    log.Watch(zone, "zone");
    world.Step(0.02f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"zone enter A"}));
    // Disabling sends nothing by itself; the next Step finds the contact gone and reports the
    // exit.
    a->enabled = false;
    world.Step(0.02f);
    EXPECT_EQ(log.events.back(), "zone exit A");
    a->enabled = true;
    world.Step(0.02f);
    EXPECT_EQ(log.events.back(), "zone enter A");
    // Unlike disabling, removal reports the exit at once, before any further step.
    world.Remove(a);
    EXPECT_EQ(log.events.back(), "zone exit A");
    world.Step(0.02f);
    // Enter, exit, enter, exit: the step after the removal must not report the last exit again.
    EXPECT_EQ(log.events.size(), 4u);
}

// Bodies pressed into a wall keep the motion along it.
TEST_F(PhysicsTest, BodiesSlideAlongWalls) {
    Walls(world,
          {
              "##########",
              "#........#",
              "#........#",
              "#........#",
              "##########",
          },
          0);
    struct Case {
        const char* name;
        bool circle;
        Vec2 start, velocity;
        // The room inside the walls is x = 1 to 9 and y = 1 to 4, and each shape reaches 0.4 from
        // its centre. Centres therefore stop at 1.4 on the floor, 3.6 at the ceiling and 8.6 at
        // the right wall. The free axis covers velocity times 1 s.
        Vec2 expected;
    } cases[] = {
        // 1 s at 2 units/s diagonally down-right: the floor stops y, x keeps going.
        {"circle along the floor", true, {2.0f, 1.5f}, {2, -2}, {4.0f, 1.4f}},
        {"box along the floor, across cell seams", false, {2.0f, 1.5f}, {2, -2}, {4.0f, 1.4f}},
        {"circle along the ceiling", true, {2.0f, 3.5f}, {3, 2}, {5.0f, 3.6f}},
        {"box into the corner stops on both axes", false, {7.0f, 3.0f}, {5, 5}, {8.6f, 3.6f}},
        {"circle along the right wall", true, {8.0f, 1.6f}, {2, 1.5f}, {8.6f, 3.1f}},
        {"fast box does not tunnel", false, {5.0f, 2.5f}, {0, -60}, {5.0f, 1.4f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collider2D* m = c.circle ? world.AddCircle(c.start, 0.4f) : world.AddBox(c.start, {0.8f, 0.8f});
        Body2D* b = world.AddBody(m);
        // 50 steps of 0.02 s make one second. The fast box would move 1.2 units in each, more than
        // the thickness of a wall.
        for (int i = 0; i < 50; ++i) {
            b->velocity = c.velocity;  // the game sets the velocity every step
            world.Step(0.02f);
        }
        EXPECT_NEAR(b->Position().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(b->Position().y, c.expected.y, 1e-3f);
        // Left in the world, this collider could block the body of a later case.
        world.Remove(m);
    }
}

TEST_F(PhysicsTest, LayerCollisionAndBodiesAgainstEachOther) {
    int ghost = Layers::NameToLayer("Ghost");
    world.AddBox({2, 0}, {1, 1}, ghost);
    Collider2D* crate = world.AddCircle({0, 2}, 0.5f);
    world.SetLayerCollision(0, ghost, false);
    Collider2D* m = world.AddCircle({0, 0}, 0.5f);
    Body2D* b = world.AddBody(m);
    b->velocity = {4, 0};
    for (int i = 0; i < 25; ++i) world.Step(0.02f);
    // 25 steps at 4 units/s cover 2 units, which puts the centre in the middle of the ghost box.
    EXPECT_NEAR(b->Position().x, 2.0f, 1e-3f) << "a layer that does not collide lets the body through";
    b->SetPosition({0, 0});
    b->velocity = {0, 4};
    for (int i = 0; i < 25; ++i) world.Step(0.02f);
    // Unhindered it would reach y = 2. The two radii of 0.5 keep the centres 1 apart, so it stops
    // at 1.
    EXPECT_NEAR(b->Position().y, 1.0f, 1e-3f) << "stops against the circle";
    // The crate has no Body2D, so being hit does not push it.
    EXPECT_EQ(crate->position.y, 2.0f);
}

}  // namespace

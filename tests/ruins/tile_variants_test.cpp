#include "ruins/model/tile_variants.hpp"

#include <gtest/gtest.h>

#include "engine/base/dotnet_random.hpp"

namespace {

// A 3 x 2 grid holding every code once: column 0 = wall, floor; column 1 = void, entrance;
// column 2 = exit, wall.
RuinsGrid SmallGrid() {
    RuinsGrid g(3, 2);
    g(0, 0) = RuinsCell::Wall;
    g(0, 1) = RuinsCell::Floor;
    g(1, 0) = RuinsCell::Void;
    g(1, 1) = RuinsCell::Entrance;
    g(2, 0) = RuinsCell::Exit;
    g(2, 1) = RuinsCell::Wall;
    return g;
}

TEST(TileVariantsTest, CellsDrawInColumnOrderFromTheRunSeedAndVoidDrawsNothing) {
    const auto t = PaintTileVariants(SmallGrid(), 77, 5, 3);
    engine::DotNetRandom r(77);
    // Drawing order: (0,0) wall, (0,1) floor, (1,1) entrance, (2,0) exit, (2,1) wall.
    const int w00 = r.Next(3), f01 = r.Next(5), f11 = r.Next(5), f20 = r.Next(5), w21 = r.Next(3);
    EXPECT_EQ(t.Wall(0, 0), w00);
    EXPECT_EQ(t.Road(0, 0), -1);
    EXPECT_EQ(t.Road(0, 1), f01);
    EXPECT_EQ(t.Wall(0, 1), -1);
    EXPECT_EQ(t.Road(1, 0), -1);
    EXPECT_EQ(t.Wall(1, 0), -1);
    EXPECT_EQ(t.Road(1, 1), f11);
    EXPECT_EQ(t.Road(2, 0), f20);
    EXPECT_EQ(t.Wall(2, 1), w21);
    // Stored at x + y * width.
    EXPECT_EQ(t.road[static_cast<size_t>(0 + 1 * 3)], f01);
}

TEST(TileVariantsTest, SameSeedPaintsTheSameTilesAndAnEmptyListPaintsNone) {
    DungeonGenerator g(30, 30, 8);
    g.Generate();
    const auto a = PaintTileVariants(g.GetMap(), 8, 4, 6);
    const auto b = PaintTileVariants(g.GetMap(), 8, 4, 6);
    EXPECT_EQ(a.road, b.road);
    EXPECT_EQ(a.wall, b.wall);
    EXPECT_NE(a.road, PaintTileVariants(g.GetMap(), 9, 4, 6).road);
    for (size_t i = 0; i < a.road.size(); ++i) {
        EXPECT_LT(a.road[i], 4);
        EXPECT_LT(a.wall[i], 6);
        EXPECT_FALSE(a.road[i] >= 0 && a.wall[i] >= 0);
    }
    // No floor variants: no floor tiles, and the walls keep the variants they had.
    const auto noRoad = PaintTileVariants(g.GetMap(), 8, 0, 6);
    for (int v : noRoad.road) EXPECT_EQ(v, -1);
    EXPECT_EQ(noRoad.wall, a.wall);
}

}  // namespace

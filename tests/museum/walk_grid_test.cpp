// The walk grid: marks read from the ASCII map, the breadth-first search and its tie order, the
// isometric cell <-> world conversion, the shipped hall, and the tourists' spawn gap.
#include "museum/hall/walk_grid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "museum/hall/hall_layout.hpp"

namespace {

using G = GridBoolProperty;
// The walkable list of most searches below: a cell can be entered when it carries at least this
// mark.
const std::vector<G> kHall{G::isHallPath};

// A map that does not parse is recorded as a failure and yields empty marks, so the calling test
// goes on without reading an empty optional.
GridMarks Marks(const char* ascii) {
    auto g = SO_GridProperties::FromAscii(ascii);
    EXPECT_TRUE(g.has_value());
    return g ? BuildGridDict(*g) : GridMarks{};
}

// Turns a path into one comparable string. No route gives "none", which keeps it apart from a
// route with no cells, and z is left out because these maps are flat.
std::string PathText(const std::optional<std::vector<GridCell3>>& path) {
    if (!path) return "none";
    std::string s;
    for (const auto& c : *path) s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return s;
}

}  // namespace

TEST(WalkGridTest, AsciiMarksEachCellWithItsSet) {
    // The origin names the bottom left cell and the first text row is the highest one. With origin
    // -1,-1 and two rows, F is at (-1,0) and S below it at (-1,-1).
    const GridMarks m = Marks("origin -1 -1\nFH\nSE\n");
    using Set = std::set<G>;
    EXPECT_EQ(m.at({-1, 0, 0}), (Set{G::isHallPath, G::isHallFinishPtah}));
    EXPECT_EQ(m.at({0, 0, 0}), (Set{G::isHallPath, G::isOutsidePath}));
    EXPECT_EQ(m.at({-1, -1, 0}), (Set{G::isOutsidePath, G::isGenericPoint}));
    EXPECT_EQ(m.at({0, -1, 0}), (Set{G::isExhibits}));
    EXPECT_FALSE(SO_GridProperties::FromAscii("..\n..\n").has_value()) << "no origin line";
}

TEST(WalkGridTest, RowsWithFalseValuesAreIgnored) {
    SO_GridProperties g;
    // The last field is the row's value. A false row must leave no mark behind, otherwise the cell
    // would count as walkable merely for being listed.
    g.gridPropertyList.push_back({{1, 1, false}, G::isHallPath, false});
    g.gridPropertyList.push_back({{2, 1, false}, G::isHallPath, true});
    const GridMarks m = BuildGridDict(g);
    EXPECT_FALSE(PathFinder::IsWalkable({1, 1, 0}, kHall, m));
    EXPECT_TRUE(PathFinder::IsWalkable({2, 1, 0}, kHall, m));
    EXPECT_FALSE(PathFinder::IsWalkable({2, 1, 0}, {}, m)) << "an empty walkable list accepts nothing";
}

TEST(WalkGridTest, FindPathCases) {
    // y grows upwards: the top row is y = 2.
    const char* open = "origin 0 0\n...\n...\n...\n";
    const char* walled = "origin 0 0\n...\n.E.\n...\n";
    const char* cut = "origin 0 0\n.E.\n.E.\n.E.\n";
    struct Case {
        const char* name;
        const char* map;
        GridCell3 from, to;
        const char* path;
    };
    // Around the exhibit, the way over y = 2 and the way over y = 0 both take five cells. The
    // search tries up first, so the upper way is expected. These tie cases pin the direction
    // order, and changing it changes the routes.
    const Case cases[] = {
        {"same cell gives one cell", open, {1, 1, 0}, {1, 1, 0}, "(1,1)"},
        {"ties go up before right", open, {0, 0, 0}, {1, 1, 0}, "(0,0)(0,1)(1,1)"},
        {"ties go down before left", open, {2, 2, 0}, {1, 1, 0}, "(2,2)(2,1)(1,1)"},
        {"around an exhibit", walled, {0, 1, 0}, {2, 1, 0}, "(0,1)(0,2)(1,2)(2,2)(2,1)"},
        {"a cut hall has no route", cut, {0, 0, 0}, {2, 0, 0}, "none"},
        {"an unwalkable target is never reached", walled, {0, 0, 0}, {1, 1, 0}, "none"},
        {"the start need not be walkable", walled, {1, 1, 0}, {1, 2, 0}, "(1,1)(1,2)"},
    };
    for (const auto& c : cases) {
        const GridMarks m = Marks(c.map);
        EXPECT_EQ(PathText(PathFinder::FindPath(c.from, c.to, kHall, m)), c.path) << c.name;
        // The second call must give the same text, so a search may leave nothing behind that
        // affects the next one.
        EXPECT_EQ(PathText(PathFinder::FindPath(c.from, c.to, kHall, m)), c.path) << c.name << " (again)";
    }
}

TEST(WalkGridTest, FloodFillIncludesTheStartAndStopsAtGaps) {
    const GridMarks m = Marks("origin 0 0\n.E.\n.E.\n.E.\n");
    const auto left = PathFinder::FloodFill({0, 0, 0}, kHall, m);
    EXPECT_EQ(left.size(), 3u);
    // The start is the middle exhibit cell. It counts itself and reaches three floor cells on each
    // side, 3 + 3 + 1 = 7; the exhibits above and below it are not entered.
    const auto fromWall = PathFinder::FloodFill({1, 1, 0}, kHall, m);
    EXPECT_TRUE(fromWall.contains({1, 1, 0}));
    EXPECT_EQ(fromWall.size(), 7u) << "the exhibit start reaches both sides";
}

TEST(WalkGridTest, GridAndWorldRoundTrip) {
    // Negative cells are included because truncating towards zero and rounding to the nearest cell
    // differ there.
    const GridCell3 cells[] = {{0, 0, 0},  {1, 0, 0},  {0, 1, 0},   {7, 3, 0},
                               {-9, 3, 0}, {3, -9, 0}, {-4, -4, 0}, {15, 15, 0}};
    // A shift of 0.049 in world y moves both grid coordinates by about 0.098, and the diagonal one
    // moves y by 0.09. All stay well within half a cell, so the nearest cell must not change.
    const WorldPoint nudges[] = {{0, 0},      {0.049f, 0},  {-0.049f, 0},
                                 {0, 0.049f}, {0, -0.049f}, {0.03f, -0.03f}};
    for (const auto& c : cells) {
        const WorldPoint w = PathFinder::GridToWorld(c);
        // For example cell (7,3) lies at x = (7 - 3) x 0.5 = 2 and y = (7 + 3) x 0.25 + 0.25 =
        // 2.75.
        EXPECT_FLOAT_EQ(w.x, (c.x - c.y) * 0.5f);
        EXPECT_FLOAT_EQ(w.y, (c.x + c.y) * 0.25f + 0.25f);
        for (const auto& n : nudges)
            EXPECT_EQ(PathFinder::WorldToGrid({w.x + n.x, w.y + n.y}), c)
                << c.x << "," << c.y << " nudged " << n.x << "," << n.y;
    }
}

TEST(WalkGridTest, RebuildPathWalksThePredecessors) {
    // Each entry maps a cell to the one it was reached from. The start has no entry, so the walk
    // back has to end on meeting it, and the result is given start first.
    std::map<GridCell3, GridCell3> from{{{1, 0, 0}, {0, 0, 0}}, {{1, 1, 0}, {1, 0, 0}}};
    EXPECT_EQ(PathText(PathFinder::RebuildPath({0, 0, 0}, {1, 1, 0}, from)), "(0,0)(1,0)(1,1)");
}

TEST(WalkGridTest, SpawnGapHasItsFloorAndAveragesSixSeconds) {
    // The second argument acts as a fraction of a full turn: 0.25 makes the cosine 0 and leaves
    // the mean alone, while 0.5 makes it -1 and pulls the gap down as far as the first argument
    // allows.
    EXPECT_FLOAT_EQ(TouristSpawnGap(0.0, 0.25), 6.0f) << "cos(pi/2) = 0";
    EXPECT_FLOAT_EQ(TouristSpawnGap(0.999, 0.5), 0.4f) << "a far negative draw stops at the floor";
    // A constant seed makes the sample repeatable, so the average cannot pass on one run and fail
    // on the next with the same library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double sum = 0;
    float least = 100;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float g = TouristSpawnGap(u(rng), u(rng));
        least = std::min(least, g);
        sum += g;
    }
    EXPECT_GE(least, 0.4f);
    // The floor raises the lowest draws and so can lift the average slightly above 6; the
    // tolerance leaves room for that and for sampling noise.
    EXPECT_NEAR(sum / n, 6.0, 0.15);
}

// The shipped hall: every case stands on an exhibit spot beside the floor, every spawn point
// reaches the entrance, and the floor is one connected hall.
TEST(HallLayoutTest, ShippedHallIsConsistent) {
    std::string error;
    auto layout = HallLayout::Load(std::filesystem::path(SEAL_SOURCE_DIR) / "content" / "museum", &error);
    ASSERT_TRUE(layout) << error;
    const GridMarks m = BuildGridDict(layout->grid);
    const GridCell3 entrance{layout->hallEntranceX, layout->hallEntranceY, 0};
    // A hard stop, because the flood fill and the spawn routes below all depend on this cell being
    // part of the map.
    ASSERT_TRUE(m.contains(entrance));
    // Filled once from the entrance. Any hall cell absent from this set is cut off, which proves
    // connection without a path search per cell.
    const auto hall = PathFinder::FloodFill(entrance, kHall, m);
    int hallCells = 0, spawns = 0;
    for (const auto& [cell, marks] : m) {
        if (marks.contains(G::isHallPath)) {
            ++hallCells;
            EXPECT_TRUE(hall.contains(cell)) << "hall cell " << cell.x << "," << cell.y << " cut off";
        }
        if (marks.contains(G::isGenericPoint)) {
            ++spawns;
            // Tourists come in over spawn and outside cells only. As an unwalkable target is never
            // reached, the entrance itself must also carry one of these marks.
            EXPECT_TRUE(PathFinder::FindPath(cell, entrance, {G::isGenericPoint, G::isOutsidePath}, m))
                << "spawn " << cell.x << "," << cell.y;
        }
    }
    // Lower bounds, so a map with hardly any marks cannot pass just because the loop found nothing
    // to object to.
    EXPECT_GT(hallCells, 100);
    EXPECT_GE(spawns, 2);
    std::map<int, int> perArea;
    for (const auto& b : layout->booths) {
        ++perArea[b.area];
        const GridCell3 c{b.x, b.y, 0};
        ASSERT_TRUE(m.contains(c)) << "case " << b.id;
        EXPECT_TRUE(m.at(c).contains(G::isExhibits)) << "case " << b.id;
        // One walkable neighbour among the search directions is enough for a visitor to stand at
        // the case.
        bool besideFloor = false;
        for (const auto& d : PathFinder::Dirs)
            besideFloor |= PathFinder::IsWalkable({c.x + d.x, c.y + d.y, 0}, kHall, m);
        EXPECT_TRUE(besideFloor) << "case " << b.id << " cannot be looked at";
    }
    EXPECT_EQ(perArea.size(), 4u);
}

TEST(HallLayoutTest, BrokenLayoutsAreRefused) {
    // The same valid grid goes with each JSON text, so a refusal has to come from the JSON. Its
    // exhibit is at (1,0), where the booth of the "no entrance" case stands.
    const char* grid = "origin 0 0\n.E\n";
    struct Case {
        const char* name;
        const char* json;
    };
    const Case cases[] = {
        {"not JSON", "{"},
        {"no booths", R"({"booths":[],"hallEntrance":[0,0]})"},
        {"no entrance", R"({"booths":[{"id":1,"boothType":0,"area":0,"x":1,"y":0}]})"},
        {"duplicate id", R"({"booths":[{"id":1,"area":0},{"id":1,"area":1}],"hallEntrance":[0,0]})"},
        {"bad area", R"({"booths":[{"id":1,"area":7}],"hallEntrance":[0,0]})"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(HallLayout::Parse(c.json, grid, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

/*
 * Tests the dungeon generator from three angles. Some tests run Generate over a table of settings
 * and check properties of the finished grid. Others replay the random draws on a second source
 * with the same seed, so an extra or missing draw shows up as a mismatch further on. The rest call
 * single steps such as ConnectRooms or FindPathBetween on small hand-built grids with exact
 * expected cells. After generation, the rooms, marks, protected keys and monster spots must all
 * share the coordinates of the grid as widened by the boss strip, and many checks rest on that
 * shift.
 */
#include "ruins/model/dungeon_generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "core/model/shared_random.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace {

// The brace lists in the tests fill these fields by position: {30, 30, 1, 300, 8, 4, 7, 2} is a 30
// by 30 grid, seed 1, 300 attempts, at most 8 rooms with sides of 4 to 7, and 2 exits. Reordering
// the fields would silently change every table.
struct Settings {
    int width, height, seed;
    int roomAttempts = 1000, maxRooms = 12, roomMin = 4, roomMax = 8, exits = 1;
};

// Returns a generator that is configured but not yet run, so a test can call the steps one at a
// time.
DungeonGenerator Make(const Settings& s) {
    DungeonGenerator g(s.width, s.height, s.seed);
    g.Configure({s.roomAttempts, s.maxRooms, s.roomMin, s.roomMax, s.exits});
    return g;
}

DungeonGenerator Generated(const Settings& s) {
    auto g = Make(s);
    g.Generate();
    return g;
}

// A spread of sizes and settings, including the shipped extremes.
const Settings kVariety[] = {
    {30, 30, 1, 300, 8, 4, 7, 2},     {40, 40, 7, 400, 11, 5, 8, 2},   {60, 60, 12345, 600, 17, 6, 10, 3},
    {20, 20, 99, 1000, 12, 4, 8, 1},  {25, 15, 4242, 500, 6, 3, 5, 4}, {48, 48, 9999999, 500, 14, 5, 9, 3},
    {12, 40, 31337, 200, 5, 3, 4, 2}, {35, 35, 0, 350, 9, 4, 8, 2},
};

// The bounds test comes first, so probing a neighbour beyond the edge gives false instead of
// reading off the grid.
bool Walkable(const RuinsGrid& m, int x, int y) { return m.InBounds(x, y) && RuinsCell::IsWalkable(m(x, y)); }

// Cells reachable from start over walkable cells.
std::set<std::pair<int, int>> Reachable(const RuinsGrid& m, Vector2Int start) {
    // The start is entered without a walkability check, so the result holds it whatever its cell
    // contains.
    std::set<std::pair<int, int>> seen{{start.x, start.y}};
    std::deque<Vector2Int> q{start};
    while (!q.empty()) {
        auto c = q.front();
        q.pop_front();
        for (auto [dx, dy] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
            const int x = c.x + dx, y = c.y + dy;
            // A cell is marked as seen when it is queued, not when it is taken out, so it enters
            // the queue once even if several neighbours lead to it.
            if (Walkable(m, x, y) && seen.insert({x, y}).second) q.push_back({x, y});
        }
    }
    return seen;
}

TEST(DungeonGeneratorTest, SameSeedAndSettingsGiveTheSameRuinsAndOtherSeedsDiffer) {
    for (const auto& s : kVariety) {
        const auto a = Generated(s), b = Generated(s);
        EXPECT_EQ(a.map, b.map) << "seed " << s.seed;
        EXPECT_EQ(a.Rooms, b.Rooms);
        EXPECT_EQ(a.exits, b.exits);
        EXPECT_EQ(a.entrance, b.entrance);
        EXPECT_EQ(a.corridorMonsterPoints, b.corridorMonsterPoints);
        EXPECT_EQ(a.ProtectedCells, b.ProtectedCells);
        Settings other = s;
        other.seed = s.seed + 1;
        // Guards against a generator that ignores its seed, which would still pass all the
        // equality checks above.
        EXPECT_NE(a.map, Generated(other).map) << "seed " << s.seed;
    }
}

// Replays the seeded source by hand: four draws per placement attempt; per corridor one
// direction draw and one more when it offers a monster spot; the exit shuffle; the boss side;
// then the source keeps running for the gaze.
TEST(DungeonGeneratorTest, DrawsComeInTheFixedOrder) {
    for (const auto& s : kVariety) {
        auto g = Generated(s);
        // This source must make exactly the draws the generator made, in the same order; one draw
        // too many or too few shifts everything compared after it.
        engine::DotNetRandom r(s.seed);
        std::vector<Room> rooms;
        // A rejected attempt has still used its four draws, and the loop stops as soon as the room
        // cap is reached, so both limits affect where the corridor draws begin.
        for (int attempt = 0; attempt < s.roomAttempts && static_cast<int>(rooms.size()) < s.maxRooms;
             ++attempt) {
            // The upper bound of Next is exclusive, so the + 1 is what lets a side reach roomMax.
            const int w = r.Next(s.roomMin, s.roomMax + 1);
            const int h = r.Next(s.roomMin, s.roomMax + 1);
            // For width 30 and w 7 this draws x from 1 to 21, so the room ends at column 27 at the
            // latest. When the room is wider than the grid, the inner max gives 1, the draw
            // becomes Next(1, 2) and x can only be 1, but the draw is still made.
            const int x = r.Next(1, std::max(1, s.width - w - 2) + 1);
            const int y = r.Next(1, std::max(1, s.height - h - 2) + 1);
            const Room room(x, y, w, h, false);
            if (std::none_of(rooms.begin(), rooms.end(),
                             [&](const Room& o) { return room.Intersects(o, 1); }))
                rooms.push_back(room);
        }
        // Two rooms are needed for a corridor and an exit. With none, the unsigned rooms.size() -
        // 1 below would wrap round.
        ASSERT_GE(rooms.size(), 2u) << "seed " << s.seed;
        // Each room after the first costs one direction draw, and each recorded monster spot one
        // more: 8 rooms with 7 spots make 14 draws. The number of spots is read from the
        // generator, so this test checks the position in the sequence and not which corridors
        // offer a spot.
        const int corridorDraws = static_cast<int>(rooms.size() - 1 + g.corridorMonsterPoints.size());
        // Only the number of draws matters here; a plain Next moves the source on by one step,
        // just as the ranged draws do.
        for (int i = 0; i < corridorDraws; ++i) r.Next();
        // Room 0 is the entrance, so the candidates for exits start at index 1.
        std::vector<size_t> order;
        for (size_t i = 1; i < rooms.size(); ++i) order.push_back(i);
        // Shuffles from the back: with three candidates it swaps slot 2 with one of 0 to 2, then
        // slot 1 with one of 0 to 1. That takes one draw fewer than there are candidates, and a
        // single candidate takes none.
        for (int n = static_cast<int>(order.size()); n >= 2; --n)
            std::swap(order[static_cast<size_t>(r.Next(0, n))], order[static_cast<size_t>(n - 1)]);
        const int side = r.Next(4);
        ASSERT_EQ(g.BossSide(), side) << "seed " << s.seed;
        // Sides 1 and 2 put the 15-cell strip before row 0 or column 0, which pushes the existing
        // content up by 15. Sides 0 and 3 add it at the high end, where nothing moves.
        const int dx = side == 2 ? 15 : 0, dy = side == 1 ? 15 : 0;

        ASSERT_EQ(g.Rooms.size(), rooms.size() + 1) << "seed " << s.seed;
        for (size_t i = 0; i < rooms.size(); ++i) {
            EXPECT_EQ(g.Rooms[i].x, rooms[i].x + dx) << "seed " << s.seed << " room " << i;
            EXPECT_EQ(g.Rooms[i].y, rooms[i].y + dy);
            EXPECT_EQ(g.Rooms[i].w, rooms[i].w);
            EXPECT_EQ(g.Rooms[i].h, rooms[i].h);
        }
        std::vector<Vector2Int> exits;
        // The exits are the first entries of the shuffled order, capped at the number of
        // candidates. The vectors are compared element by element, so their order matters too.
        for (size_t i = 0; i < std::min(order.size(), static_cast<size_t>(s.exits)); ++i)
            exits.push_back({rooms[order[i]].CenterX() + dx, rooms[order[i]].CenterY() + dy});
        EXPECT_EQ(g.exits, exits) << "seed " << s.seed;
        // One more draw from each source must agree, which shows that the generator used up no
        // draws beyond those replayed here.
        EXPECT_EQ(g.rng.Next(), r.Next()) << "seed " << s.seed;
    }
}

// One corridor dug into solid rock: the direction comes from one draw (1: column first), the
// corner is listed twice, the ends never hold a monster, and cells off the grid are not rock.
TEST(DungeonGeneratorTest, CorridorDirectionAndMonsterSpot) {
    // The floor lists are only written into a grid, so their order is free. The spot lists are
    // indexed by the second draw, so their order must match the order in which the generator
    // collects its candidates.
    struct Case {
        Vector2Int from, to;
        std::vector<Vector2Int> floorColumnFirst, spotsColumnFirst, floorRowFirst, spotsRowFirst;
    };
    // In the first case, column first, the corner (2, 5) is missing from the spots: it has floor
    // at (2, 4) and (3, 5), so neither pair of opposite neighbours is rock. A cell such as (2, 3)
    // has rock at (1, 3) and (3, 3) and qualifies.
    const Case cases[] = {
        {{2, 2},
         {6, 5},
         {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}},
         {{2, 3}, {2, 4}, {3, 5}, {4, 5}, {5, 5}},
         {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {6, 3}, {6, 4}, {6, 5}},
         {{3, 2}, {4, 2}, {5, 2}, {6, 3}, {6, 4}}},
        {{6, 5},
         {2, 2},
         {{6, 2}, {6, 3}, {6, 4}, {6, 5}, {2, 2}, {3, 2}, {4, 2}, {5, 2}},
         // Lines run from the low end, so the corridor's own start lies inside the path.
         {{6, 3}, {6, 4}, {6, 5}, {2, 2}, {3, 2}, {4, 2}, {5, 2}},
         {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {2, 2}, {2, 3}, {2, 4}},
         {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {2, 2}, {2, 3}, {2, 4}}},
        // Along row 0 the cells below lie off the grid: no spot and no second draw.
        {{1, 0},
         {6, 0},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
         {},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
         {}},
    };
    for (const auto& c : cases) {
        std::set<int> directions;
        // Tries seeds until both directions have come up, so that both halves of the case are
        // checked. The limit of 50 ends the search, and the size check after the loop then fails
        // if one direction was missing.
        for (int seed = 1; directions.size() < 2 && seed < 50; ++seed) {
            DungeonGenerator g(12, 10, seed);
            // The expected floor lists describe a line one cell wide.
            g.corridorWidth = 1;
            engine::DotNetRandom r(seed);
            const bool columnFirst = r.Next(2) == 1;
            directions.insert(columnFirst);
            g.CreateCorridor(c.from.x, c.from.y, c.to.x, c.to.y);

            RuinsGrid expected(12, 10);
            // The whole grids are compared, so a cell dug outside the listed ones fails the test
            // as well.
            for (const auto& f : columnFirst ? c.floorColumnFirst : c.floorRowFirst) expected(f.x, f.y) = 1;
            EXPECT_EQ(g.map, expected) << "seed " << seed;
            const auto& spots = columnFirst ? c.spotsColumnFirst : c.spotsRowFirst;
            if (spots.empty()) {
                EXPECT_TRUE(g.corridorMonsterPoints.empty());
            } else {
                ASSERT_EQ(g.corridorMonsterPoints.size(), 1u);
                EXPECT_EQ(g.corridorMonsterPoints[0],
                          spots[static_cast<size_t>(r.Next(0, static_cast<int>(spots.size())))])
                    << "seed " << seed;
            }
            // With no spots, r has made only the direction draw, so agreement here also proves
            // that the generator skipped its second draw.
            EXPECT_EQ(g.rng.Next(), r.Next()) << "seed " << seed;
        }
        EXPECT_EQ(directions.size(), 2u);
    }
}

TEST(DungeonGeneratorTest, SizesBelowFiveAreRaised) {
    struct Case {
        int w, h, expectW, expectH;
    };
    // Each axis is raised on its own: 0 by 9 becomes 5 by 9, and the 9 is left alone.
    for (const Case c : {Case{3, 2, 5, 5}, Case{0, 9, 5, 9}, Case{-4, 4, 5, 5}, Case{7, 1, 7, 5}}) {
        DungeonGenerator g(c.w, c.h, 1);
        EXPECT_EQ(g.width, c.expectW);
        EXPECT_EQ(g.height, c.expectH);
        EXPECT_EQ(g.map.Width(), c.expectW);
        EXPECT_EQ(g.map.Height(), c.expectH);
        g.Generate();  // tiny grids must not crash, whatever they hold
    }
}

TEST(DungeonGeneratorTest, RoomsWiderThanTheGridKeepTheirCentresButMarkNoCellOffTheGrid) {
    // Eight-wide rooms in a five-wide grid: every centre lies just off the grid's high x edge,
    // and stays there whichever side the boss strip takes.
    for (int seed = 1; seed <= 10; ++seed) {
        // A width of 5 less 8 and 2 is negative, so each placed room gets x 1 and its centre falls
        // at 1 + 8 / 2 = 5, one past the last column, 4. The entrance and exits still hold these
        // centres although no cell carries their mark.
        const auto g = Generated({5, 60, seed, 200, 4, 8, 8, 2});
        ASSERT_GE(g.Rooms.size(), 3u) << "seed " << seed;
        EXPECT_EQ(g.entrance, g.Rooms[0].Center());
        ASSERT_TRUE(g.exits);
        EXPECT_EQ(g.exits->size(), 2u);
        for (int x = 0; x < g.map.Width(); ++x)
            for (int y = 0; y < g.map.Height(); ++y) {
                EXPECT_NE(g.map(x, y), RuinsCell::Entrance) << x << "," << y << " seed " << seed;
                EXPECT_NE(g.map(x, y), RuinsCell::Exit) << x << "," << y << " seed " << seed;
            }
    }
}

TEST(DungeonGeneratorTest, RoomsKeepTwoCellsApartAndStayOffTheFirstRowAndColumn) {
    for (const auto& s : kVariety) {
        auto g = Make(s);
        // Stops after placement, so the list holds placed rooms only and the boss room is not
        // measured against the spacing rule.
        g.PlaceRooms();
        ASSERT_FALSE(g.Rooms.empty());
        for (size_t i = 0; i < g.Rooms.size(); ++i) {
            const Room& a = g.Rooms[i];
            EXPECT_GE(a.x, 1);
            EXPECT_GE(a.y, 1);
            for (size_t j = i + 1; j < g.Rooms.size(); ++j) {
                const Room& b = g.Rooms[j];
                // Of the two differences, the larger is the number of free columns between the
                // rooms, and it is negative when they overlap on this axis. With a covering
                // columns 1 to 4 and b starting at 7, it is 7 - 5 = 2. A gap of two on one axis is
                // enough, hence the max of both gaps below.
                const int gapX = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
                const int gapY = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
                EXPECT_GE(std::max(gapX, gapY), 2) << "rooms " << i << " and " << j << " seed " << s.seed;
            }
        }
        EXPECT_LE(static_cast<int>(g.Rooms.size()), s.maxRooms);
    }
}

TEST(DungeonGeneratorTest, ExitsTakeEveryOtherRoomWhenFewerThanAsked) {
    struct Case {
        Settings s;
        size_t expectedExits;
    };
    const Case cases[] = {
        {{30, 30, 5, 1000, 3, 4, 6, 10}, 2},  // 3 rooms: all but the entrance
        {{30, 30, 5, 1000, 4, 4, 6, 4}, 3},   // asked exactly as many as there are
        {{30, 30, 5, 1000, 4, 4, 6, 2}, 2},   // fewer asked than available
        {{30, 30, 5, 1000, 4, 4, 6, 0}, 0},   // none asked
    };
    for (const auto& c : cases) {
        const auto g = Generated(c.s);
        // The expected exit counts hold only if placement filled its cap, so this is asserted
        // before they are compared.
        ASSERT_EQ(static_cast<int>(g.Rooms.size()), c.s.maxRooms + 1);  // plus the boss room
        // Asking for zero exits gives a list that is present but empty. That differs from a
        // dungeon with one placed room, where the list is absent.
        ASSERT_TRUE(g.exits.has_value());
        EXPECT_EQ(g.exits->size(), c.expectedExits);
        size_t exitRooms = 0;
        for (const Room& r : g.Rooms) {
            if (!r.isExit) continue;
            ++exitRooms;
            EXPECT_FALSE(r.isEntrance);
            EXPECT_FALSE(r.isBossRoom);
            // Reads the mark at the room's final centre, so this fails if the grid and the room
            // list were shifted by different amounts.
            EXPECT_EQ(g.map(r.CenterX(), r.CenterY()), RuinsCell::Exit);
            EXPECT_NE(std::find(g.exits->begin(), g.exits->end(), r.Center()), g.exits->end());
        }
        EXPECT_EQ(exitRooms, c.expectedExits);
        EXPECT_TRUE(g.Rooms[0].isEntrance);
        EXPECT_EQ(g.map(g.entrance.x, g.entrance.y), RuinsCell::Entrance);
        EXPECT_EQ(g.entrance, g.Rooms[0].Center());
    }
}

// Runs the steps before the boss strip by hand, then checks the strip moved everything.
TEST(DungeonGeneratorTest, BossStripAddsFifteenOnOneAxisAndLowSidesShiftEverything) {
    std::set<int> sidesSeen;
    // Goes through seeds until all four sides have been drawn; the final check fails if 199 seeds
    // do not produce them.
    for (int seed = 1; sidesSeen.size() < 4 && seed < 200; ++seed) {
        auto g = Make({24, 20, seed, 400, 6, 4, 6, 2});
        // The order matters twice. Protection looks for floor outside the rooms, so the corridors
        // must be dug first, and the corridors, exits and boss side draw from one source, so
        // swapping steps would change the results.
        g.PlaceRooms();
        g.ConnectRooms(g.Rooms);
        g.SetEntranceExit(g.Rooms);
        g.ProtectCorridorsAndNeighbors();
        // A full copy, taken while the coordinates are still unshifted, against which everything
        // below is compared.
        const auto before = g;
        g.ExpandAndAddBossRoom();
        const int side = g.BossSide();
        sidesSeen.insert(side);
        const int dx = side == 2 ? 15 : 0, dy = side == 1 ? 15 : 0;

        // Only one axis grows: 24 + 15 = 39 for sides 2 and 3, or 20 + 15 = 35 for sides 0 and 1.
        EXPECT_EQ(g.finalWidth, side >= 2 ? 39 : 24);
        EXPECT_EQ(g.finalHeight, side <= 1 ? 35 : 20);
        EXPECT_EQ(g.width, g.finalWidth);
        EXPECT_EQ(g.map.Width(), g.finalWidth);
        EXPECT_EQ(g.map.Height(), g.finalHeight);
        // Old cells move unchanged, except where the boss corridor or room is dug through rock.
        for (int x = 0; x < before.map.Width(); ++x) {
            for (int y = 0; y < before.map.Height(); ++y) {
                const int nx = x + dx, ny = y + dy;
                // Any cell that did change must have been wall and become floor, and must belong
                // to the boss room or to a protected cell. Entrance and exit marks therefore
                // survive the move.
                if (g.map(nx, ny) == before.map(x, y)) continue;
                EXPECT_EQ(before.map(x, y), RuinsCell::Wall) << x << "," << y << " side " << side;
                EXPECT_EQ(g.map(nx, ny), RuinsCell::Floor);
                EXPECT_TRUE(g.bossRoom.Contains(nx, ny) || g.ProtectedCells.contains(CellKey(nx, ny)));
            }
        }
        ASSERT_EQ(g.Rooms.size(), before.Rooms.size() + 1);
        for (size_t i = 0; i < before.Rooms.size(); ++i) {
            EXPECT_EQ(g.Rooms[i].x, before.Rooms[i].x + dx);
            EXPECT_EQ(g.Rooms[i].y, before.Rooms[i].y + dy);
        }
        EXPECT_TRUE(g.Rooms.back().isBossRoom);
        EXPECT_EQ(g.Rooms.back(), g.bossRoom);
        EXPECT_EQ(g.entrance, (Vector2Int{before.entrance.x + dx, before.entrance.y + dy}));
        for (size_t i = 0; i < before.exits->size(); ++i)
            EXPECT_EQ((*g.exits)[i], (Vector2Int{(*before.exits)[i].x + dx, (*before.exits)[i].y + dy}));
        for (size_t i = 0; i < before.corridorMonsterPoints.size(); ++i)
            EXPECT_EQ(g.corridorMonsterPoints[i], (Vector2Int{before.corridorMonsterPoints[i].x + dx,
                                                              before.corridorMonsterPoints[i].y + dy}));
        // The moved keys plus the boss corridor, nothing else.
        CellKeySet expected;
        // Keys have the form x_y, so shifting one means splitting it at the underscore and
        // building it again: with dx 15, 4_2 becomes 19_2.
        for (const auto& key : before.ProtectedCells) {
            const auto sep = key.find('_');
            expected.insert(CellKey(std::stoi(key.substr(0, sep)) + dx, std::stoi(key.substr(sep + 1)) + dy));
        }
        size_t corridorCells = 0;
        for (const auto& key : g.ProtectedCells) {
            if (expected.contains(key)) continue;
            const auto sep = key.find('_');
            const int x = std::stoi(key.substr(0, sep)), y = std::stoi(key.substr(sep + 1));
            EXPECT_EQ(g.map(x, y), RuinsCell::Floor) << key;
            EXPECT_FALSE(g.IsInsideAnyRoom(x, y)) << key;
            ++corridorCells;
        }
        // The boss corridor has eight cells, but those that were protected before the strip was
        // added are already in the expected set, so fewer may be counted here.
        EXPECT_LE(corridorCells, 8u);
        for (const auto& key : expected) EXPECT_TRUE(g.ProtectedCells.contains(key)) << key;
    }
    EXPECT_EQ(sidesSeen, (std::set<int>{0, 1, 2, 3}));
}

TEST(DungeonGeneratorTest, BossRoomHangsOnAnEightCellCorridorFromTheOutermostRoom) {
    for (const auto& s : kVariety) {
        const auto g = Generated(s);
        const int side = g.BossSide();
        ASSERT_GE(side, 0);
        const Room& boss = g.bossRoom;
        EXPECT_EQ(boss.w, 5);
        EXPECT_EQ(boss.h, 5);
        for (int x = boss.x; x < boss.x + 5; ++x)
            for (int y = boss.y; y < boss.y + 5; ++y) EXPECT_EQ(g.map(x, y), RuinsCell::Floor);
        // The corridor leaves the room next to the strip, ties going to the earliest room.
        const std::vector<Room> rooms(g.Rooms.begin(), g.Rooms.end() - 1);
        // A higher score means nearer to the strip. The low sides negate the coordinate, so on
        // side 2 a room at x 3 scores -3 and beats one at x 9 with -9. The rooms have all shifted
        // by the same amount, so final coordinates rank them as the original ones would.
        auto score = [&](const Room& r) {
            switch (side) {
                case 0:
                    return r.y + r.h;
                case 1:
                    return -r.y;
                case 2:
                    return -r.x;
                default:
                    return r.x + r.w;
            }
        };
        // max_element returns the first of equal maxima, which gives the tie to the earliest room.
        const Room anchor = *std::max_element(
            rooms.begin(), rooms.end(), [&](const Room& a, const Room& b) { return score(a) < score(b); });
        const int ex = side == 3 ? 1 : side == 2 ? -1 : 0, ey = side == 0 ? 1 : side == 1 ? -1 : 0;
        // The corridor starts on the first cell outside the room: x - 1 on the low side, x + w on
        // the high side. For side 3 and a room at x 20 with width 6, it covers columns 26 to 33
        // and the boss room begins at 34.
        const int sx = side <= 1 ? anchor.CenterX() : side == 2 ? anchor.x - 1 : anchor.x + anchor.w;
        const int sy = side >= 2 ? anchor.CenterY() : side == 1 ? anchor.y - 1 : anchor.y + anchor.h;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(g.map(sx + i * ex, sy + i * ey), RuinsCell::Floor)
                << "seed " << s.seed << " step " << i;
            EXPECT_TRUE(g.ProtectedCells.contains(CellKey(sx + i * ex, sy + i * ey)));
        }
        // Unclamped, the room is centred on the corridor's last cell and touches it.
        const Vector2Int last{sx + 7 * ex, sy + 7 * ey};
        // Only the axis across the corridor is centred; along the corridor the boss room starts
        // right after the last cell, as the check on the cell beyond shows.
        if (ex) {
            EXPECT_EQ(boss.CenterY(), last.y);
        }
        if (ey) {
            EXPECT_EQ(boss.CenterX(), last.x);
        }
        const Vector2Int beyond{last.x + ex, last.y + ey};
        EXPECT_TRUE(boss.Contains(beyond.x, beyond.y)) << "seed " << s.seed;
    }
}

TEST(DungeonGeneratorTest, BossRoomIsClampedInsideTheGrid) {
    // A single small room in a narrow grid: the boss room's origin would leave the grid.
    for (int seed = 0; seed < 40; ++seed) {
        // The 3 by 3 room can only sit at (1, 1), with its centre at 2. A five-cell boss room
        // centred there would start at 0, so the clamp has to move it to 1.
        const auto g = Generated({5, 5, seed, 10, 1, 3, 3, 1});
        ASSERT_EQ(g.Rooms.size(), 2u);
        const Room& boss = g.bossRoom;
        EXPECT_GE(boss.x, 1);
        EXPECT_GE(boss.y, 1);
        // The axis without the strip stays at 5, too short for a room of five cells starting at 1
        // or more, so the upper limit is checked only when it is at least 1. On the widened axis
        // of 20 the limit is 14, which puts the last boss cell at 18 and leaves column 19 free.
        if (g.finalWidth >= 7) {
            EXPECT_LE(boss.x, g.finalWidth - 6);
        }
        if (g.finalHeight >= 7) {
            EXPECT_LE(boss.y, g.finalHeight - 6);
        }
    }
}

TEST(DungeonGeneratorTest, SolidCellsAreVoidExactlyWhenNoWalkableCellTouchesThem) {
    for (const auto& s : kVariety) {
        const auto g = Generated(s);
        const auto& m = g.map;
        int voids = 0;
        for (int x = 0; x < m.Width(); ++x) {
            for (int y = 0; y < m.Height(); ++y) {
                const int code = m(x, y);
                if (RuinsCell::IsWalkable(code)) continue;
                // All eight neighbours count, diagonals included, so a solid cell that meets floor
                // only at a corner must still be wall. Neighbours off the grid do not count as
                // walkable.
                bool touches = false;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if ((dx || dy) && Walkable(m, x + dx, y + dy)) touches = true;
                ASSERT_EQ(code, touches ? RuinsCell::Wall : RuinsCell::Void)
                    << x << "," << y << " seed " << s.seed;
                voids += code == RuinsCell::Void;
            }
        }
        // Without this, a grid with no void cells at all would leave half of the rule untested.
        EXPECT_GT(voids, 0);
    }
}

TEST(DungeonGeneratorTest, EveryRoomIsReachableAndTheEntrancePathIsProtected) {
    for (const auto& s : kVariety) {
        const auto g = Generated(s);
        const auto reach = Reachable(g.map, g.entrance);
        // The list includes the boss room, so this covers its corridor too.
        for (const Room& r : g.Rooms)
            EXPECT_TRUE(reach.contains({r.CenterX(), r.CenterY()})) << "seed " << s.seed << " room " << r.x;
        ASSERT_TRUE(g.exits && !g.exits->empty());
        const auto path = g.FindPathCells(g.entrance, (*g.exits)[0]);
        ASSERT_FALSE(path.empty());
        for (const auto& c : path) EXPECT_TRUE(g.ProtectedCells.contains(CellKey(c)));
        EXPECT_TRUE(g.ProtectedCells.contains(CellKey(g.entrance)));
        for (const auto& e : *g.exits) EXPECT_TRUE(g.ProtectedCells.contains(CellKey(e)));
        // Protection also takes in neighbours of corridor cells, and those beyond the grid's edge
        // must be left out.
        for (const auto& key : g.ProtectedCells) {
            const auto sep = key.find('_');
            EXPECT_TRUE(g.map.InBounds(std::stoi(key.substr(0, sep)), std::stoi(key.substr(sep + 1)))) << key;
        }
        for (const auto& p : g.corridorMonsterPoints) {
            EXPECT_EQ(g.map(p.x, p.y), RuinsCell::Floor);
            EXPECT_TRUE(g.ProtectedCells.contains(CellKey(p)));  // corridor cells are protected
        }
    }
}

TEST(DungeonGeneratorTest, NoRoomLeavesSolidRockAndOneRoomHasNoEntranceOrExit) {
    // Zero attempts means no room is placed. The grid keeps its 20 by 20 size with every cell at
    // 0, while the final sizes read 0, so they cannot be used as the grid's size in this case.
    auto none = Make({20, 20, 3, 0, 12, 4, 8, 1});
    none.Generate();
    EXPECT_TRUE(none.Rooms.empty());
    EXPECT_EQ(none.finalWidth, 0);
    EXPECT_EQ(none.finalHeight, 0);
    EXPECT_EQ(none.map, RuinsGrid(20, 20, 0));
    EXPECT_FALSE(none.exits.has_value());
    EXPECT_TRUE(none.ProtectedCells.empty());

    const auto one = Generated({20, 20, 3, 1000, 1, 4, 8, 1});
    ASSERT_EQ(one.Rooms.size(), 2u);
    EXPECT_FALSE(one.Rooms[0].isEntrance);
    EXPECT_FALSE(one.Rooms[0].isExit);
    EXPECT_TRUE(one.Rooms[1].isBossRoom);
    EXPECT_FALSE(one.exits.has_value());
    const int side = one.BossSide();
    // With one placed room no entrance is chosen, yet the strip still shifts the entrance field:
    // (0, 0) becomes (15, 0) on side 2. It is therefore not a room centre here.
    EXPECT_EQ(one.entrance, (Vector2Int{side == 2 ? 15 : 0, side == 1 ? 15 : 0}));
}

TEST(DungeonGeneratorTest, FindPathBetweenHandlesSelfOutsideAndWalledOffCells) {
    const auto g = Generated({30, 30, 1, 300, 8, 4, 7, 2});
    const Vector2Int e = g.entrance;
    EXPECT_EQ(g.FindPathBetween(e, e), (CellKeySet{CellKey(e)}));

    // The capture must exist before the queries, because both the absence of a message and the
    // later warning are read from it.
    engine::LogCapture log;
    EXPECT_TRUE(g.FindPathBetween({-1, 0}, e).empty());
    EXPECT_TRUE(g.FindPathBetween(e, {g.width, 0}).empty());
    EXPECT_TRUE(log.Lines().empty());  // outside the grid is not a missing path

    // A void cell far from any floor cannot be reached.
    Vector2Int solid{-1, -1};
    // The break leaves only the inner loop; the test on solid.x is what ends the outer one once a
    // cell is found.
    for (int x = 0; x < g.width && solid.x < 0; ++x)
        for (int y = 0; y < g.height; ++y)
            if (g.map(x, y) == RuinsCell::Void) {
                solid = {x, y};
                break;
            }
    ASSERT_GE(solid.x, 0);
    EXPECT_TRUE(g.FindPathBetween(e, solid).empty());
    const std::string expected = "未找到从 (" + std::to_string(e.x) + ", " + std::to_string(e.y) + ") 到 (" +
                                 std::to_string(solid.x) + ", " + std::to_string(solid.y) +
                                 ") 的路径！入口/出口可能被墙包围。";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, expected));

    // A found path is a shortest chain of neighbours from end back to start.
    const auto exit = (*g.exits)[0];
    const auto path = g.FindPathCells(e, exit);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), exit);
    EXPECT_EQ(path.back(), e);
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y), 1);
    // The key set drops duplicates, so equal sizes also show that the path visits no cell twice.
    EXPECT_EQ(g.FindPathBetween(e, exit).size(), path.size());
}

// Room 2 is as far from room 0 as from room 1: the corridor leaves room 0, connected first.
// Dug row first, that corridor runs along room 0's row (y 4), never room 1's (y 10).
TEST(DungeonGeneratorTest, EqualDistancesConnectFromTheEarliestConnectedRoom) {
    // The centres are (4, 4), (4, 10) and (10, 7). Rooms 0 and 1 are 6 apart, while room 2 is 6
    // across and 3 up or down from either of them, so the tie is exact.
    const std::vector<Room> rooms = {Room(3, 3, 3, 3, false), Room(3, 9, 3, 3, false),
                                     Room(9, 6, 3, 3, false)};
    bool rowFirstSeen = false;
    for (int seed = 1; seed < 40; ++seed) {
        DungeonGenerator g(16, 16, seed);
        g.ConnectRooms(rooms);
        EXPECT_NE(g.map(10, 10), RuinsCell::Floor) << "seed " << seed;
        EXPECT_NE(g.map(7, 10), RuinsCell::Floor) << "seed " << seed;
        // Only a corridor dug row first could give away the wrong starting room, by running along
        // row 10. This flag proves that such a seed came up among those tried.
        rowFirstSeen |= g.map(10, 4) == RuinsCell::Floor;
        EXPECT_EQ(g.map(4, 7), RuinsCell::Floor);  // rooms 0 and 1 are joined first
    }
    EXPECT_TRUE(rowFirstSeen);
}

// Floor outside every room is protected with its four neighbours (inside the grid only);
// room floor away from corridors is not.
TEST(DungeonGeneratorTest, CorridorCellsAndTheirNeighboursAreProtected) {
    DungeonGenerator g(8, 6, 1);
    // The room list must be set as well as the floor carved, because it is what separates room
    // floor from corridor floor.
    g.Rooms = {Room(1, 1, 3, 3, false)};
    g.CarveRoom(g.Rooms[0]);
    for (const Vector2Int c : {Vector2Int{4, 2}, {5, 2}, {6, 2}, {7, 4}}) g.map(c.x, c.y) = RuinsCell::Floor;
    g.ProtectCorridorsAndNeighbors();
    // 3_2 lies inside the room but is protected as a neighbour of 4_2; the rest of the room is
    // not. The cell (7, 4) is in the last column, so it adds 6_4, 7_3 and 7_5 and no key for x 8.
    EXPECT_EQ(g.ProtectedCells, (CellKeySet{"4_2", "5_2", "6_2", "3_2", "4_1", "4_3", "5_1", "5_3", "6_1",
                                            "6_3", "7_2", "7_4", "6_4", "7_3", "7_5"}));
}

// Breadth-first over floor cells, neighbours in the order up, down, right, left: among equal
// paths the first found wins. Only floor is crossed; the end cell itself may hold anything.
TEST(DungeonGeneratorTest, PathTiesAndCellsThePathMayCross) {
    const std::vector<std::string> block = {"######", "#...##", "#...##", "#...##", "######", "######"};
    const std::vector<std::string> line = {"######", "#.X..#", "######", "######", "######", "######"};
    struct Case {
        const std::vector<std::string>* rows;  // rows[y][x]
        Vector2Int start, end;
        CellKeySet expected;
    };
    // Up means y + 1. From (1, 1), the cell (1, 2) is queued before (2, 1), so (2, 2) is reached
    // through 1_2. It is then queued ahead of (3, 1), which is why the path to (3, 2) also runs
    // through it. In the last two cases the exit mark at (2, 1) can be an end but not a step on
    // the way.
    const Case cases[] = {
        {&block, {1, 1}, {2, 2}, {"1_1", "1_2", "2_2"}},
        {&block, {1, 1}, {3, 2}, {"1_1", "1_2", "2_2", "3_2"}},
        {&block, {1, 1}, {3, 1}, {"1_1", "2_1", "3_1"}},
        {&block, {1, 1}, {0, 2}, {"1_1", "1_2", "0_2"}},  // a wall as the end cell
        {&line, {1, 1}, {4, 1}, {}},                      // an exit mark blocks the way
        {&line, {1, 1}, {2, 1}, {"1_1", "2_1"}},
    };
    for (const auto& c : cases) {
        DungeonGenerator g(6, 6, 1);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const char ch = (*c.rows)[static_cast<size_t>(y)][static_cast<size_t>(x)];
                g.map(x, y) = ch == '.' ? RuinsCell::Floor : ch == 'X' ? RuinsCell::Exit : RuinsCell::Wall;
            }
        EXPECT_EQ(g.FindPathBetween(c.start, c.end), c.expected) << c.end.x << "," << c.end.y;
    }
}

TEST(DungeonGeneratorTest, FreeCellQueriesPreferTheFirstColumnAndRowThenTheRest) {
    SharedRandom::Seed(11);
    const auto g = Generated({30, 30, 1, 300, 8, 4, 7, 2});
    // Covers columns 3 to 6 and rows 4 to 6, twelve cells. The first column and row make up 4 + 3
    // - 1 = 6 of them, because they share a corner, which leaves the 6 that the size checks below
    // expect.
    const Room room(3, 4, 4, 3, false);
    auto onEdge = [&](Vector2Int c) { return c.x == room.x || c.y == room.y; };
    CellKeySet used;
    for (int i = 0; i < 30; ++i) {
        auto c = g.GetRandomFreeCellInRoom(room, used);
        ASSERT_TRUE(c);
        EXPECT_TRUE(room.Contains(c->x, c->y));
        EXPECT_TRUE(onEdge(*c));
    }
    // Take the first column and row: what is left is an interior or far-edge cell.
    for (int x = room.x; x < room.x + room.w; ++x) used.insert(CellKey(x, room.y));
    for (int y = room.y; y < room.y + room.h; ++y) used.insert(CellKey(room.x, y));
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 60; ++i) {
        auto c = g.GetRandomFreeCellInRoom(room, used);
        ASSERT_TRUE(c);
        EXPECT_FALSE(onEdge(*c));
        EXPECT_FALSE(used.contains(CellKey(*c)));
        seen.insert({c->x, c->y});
    }
    EXPECT_EQ(seen.size(), 6u);  // every remaining cell can come up
    EXPECT_EQ(used.size(), 6u);  // the query does not add to the caller's set
    for (int x = room.x; x < room.x + room.w; ++x)
        for (int y = room.y; y < room.y + room.h; ++y) used.insert(CellKey(x, y));
    EXPECT_FALSE(g.GetRandomFreeCellInRoom(room, used));
    engine::ResetAll();
}

TEST(DungeonGeneratorTest, ThinRoomsOnlyOfferInteriorCells) {
    SharedRandom::Seed(5);
    const auto g = Generated({30, 30, 1, 300, 8, 4, 7, 2});
    struct Case {
        Room room;
        bool found;
    };
    // These rooms have cells in the first row and column and nothing is marked as used, yet the
    // query returns none: without a cell that has room on both sides along each axis, there is no
    // answer.
    const Case cases[] = {
        {Room(2, 2, 2, 6, false), false},  // no interior column
        {Room(2, 2, 6, 1, false), false},
        {Room(2, 2, 3, 2, false), false},
    };
    for (const auto& c : cases) EXPECT_EQ(g.GetRandomFreeCellInRoom(c.room, {}).has_value(), c.found);
    const Room room(2, 2, 4, 4, false);
    for (int i = 0; i < 20; ++i) {
        // Unlike the query above, this one gives no first row or column: of columns and rows 2 to
        // 5 only the inner 3 and 4 can come up, four cells in all. Excluding those four leaves no
        // result.
        auto c = g.GetRandomAnyCell(room, {CellKey(3, 3)});
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->x >= 3 && c->x <= 4 && c->y >= 3 && c->y <= 4);
        EXPECT_FALSE(*c == (Vector2Int{3, 3}));
    }
    EXPECT_FALSE(g.GetRandomAnyCell(room, {CellKey(3, 3), CellKey(3, 4), CellKey(4, 3), CellKey(4, 4)}));
    engine::ResetAll();
}

TEST(DungeonGeneratorTest, EyePositionIsAVoidCellBesideAWallAndFollowsTheSeed) {
    // Neither copy is const, because each query advances that generator's own source. The two stay
    // in step only while both get the same calls.
    auto a = Generated({40, 40, 7, 400, 11, 5, 8, 2});
    auto b = Generated({40, 40, 7, 400, 11, 5, 8, 2});
    // The rectangle reaches five cells past the grid on each side, so the search has to cope with
    // positions outside the grid and still return one inside.
    const Vector2Int lo{-5, -5}, hi{a.finalWidth + 5, a.finalHeight + 5};
    for (int i = 0; i < 20; ++i) {
        const auto c = a.GetRandomEyePosition(lo, hi);
        ASSERT_TRUE(c);
        EXPECT_EQ(a.map(c->x, c->y), RuinsCell::Void);
        EXPECT_TRUE(a.IsAdjacentToType(c->x, c->y, RuinsCell::Wall));
        EXPECT_EQ(b.GetRandomEyePosition(lo, hi), c);  // the seeded source, not the shared one
    }
    // A rectangle inside one room holds no void cell.
    const Room& r = a.Rooms[0];
    EXPECT_FALSE(a.GetRandomEyePosition({r.x, r.y}, {r.x + r.w - 1, r.y + r.h - 1}));
}

}  // namespace

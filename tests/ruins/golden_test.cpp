// Fixed seeds give fixed ruins. Each golden file holds the picture and the full JSON of one case;
// run with SEAL_UPDATE_GOLDEN=1 to rewrite them after an intended change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ruins/model/dungeon_generator.hpp"
#include "ruins/model/ruins_preview.hpp"
#include "ruins/model/tile_variants.hpp"

namespace {

// Filled by position in kCases, so a new field has to go at the end with a default or every row
// must be changed.
struct GoldenCase {
    const char* name;
    int width, height, seed;
    int roomAttempts, maxRooms, roomMin, roomMax, exits;
    int roadTiles = 0, wallTiles = 0;  // both 0: no tile layers in the file
};

// The name serves as both the golden file's name and the test's suffix, so it must be unique and
// use only letters, digits and underscores.
const GoldenCase kCases[] = {
    {"small_two_exits", 20, 16, 1, 300, 5, 3, 5, 2},
    {"square_default_rooms", 24, 24, 42, 1000, 12, 4, 8, 1},
    {"wide_many_exits", 30, 12, 2024, 400, 8, 3, 4, 5},
    {"single_room", 12, 12, 7, 100, 1, 4, 6, 1},
    {"raised_to_five", 3, 2, 9, 50, 3, 1, 2, 1},
    {"with_tiles", 16, 14, 555, 200, 4, 3, 5, 1, 4, 3},
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

std::string Render(const GoldenCase& c) {
    DungeonGenerator g(c.width, c.height, c.seed);
    g.Configure({c.roomAttempts, c.maxRooms, c.roomMin, c.roomMax, c.exits});
    g.Generate();
    std::optional<TileVariants> tiles;
    // One nonzero count is enough to paint the layers; otherwise tiles stays empty.
    if (c.roadTiles || c.wallTiles) tiles = PaintTileVariants(g.GetMap(), c.seed, c.roadTiles, c.wallTiles);
    return RuinsAscii(g) + "\n" + RuinsJson(g, tiles);
}

class RuinsGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(RuinsGoldenTest, MatchesItsGoldenFile) {
    const GoldenCase& c = GetParam();
    const std::string path = std::string(SEAL_SOURCE_DIR) + "/tests/ruins/golden/" + c.name + ".txt";
    const std::string actual = Render(c);
    // Only the exact value 1 rewrites; with any other value the test compares as usual. The skip
    // keeps a rewrite from counting as a pass.
    if (const char* update = std::getenv("SEAL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << path;
    }
    // Binary here and in the write above, so line endings aren't translated and the comparison is
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "ruins of case " << c.name << " changed";
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, RuinsGoldenTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

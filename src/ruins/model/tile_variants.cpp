/*
 * Turns a grid of cell codes into two flat layers of variant indices. Both layers share one seeded
 * generator, so a draw for either shifts the results of the cells after it, and changing the loop
 * order changes the picture.
 */
#include "ruins/model/tile_variants.hpp"

#include "engine/base/dotnet_random.hpp"

TileVariants PaintTileVariants(const RuinsGrid& grid, int seed, int roadTileCount, int wallTileCount) {
    TileVariants t;
    t.width = grid.GetLength(0);
    t.height = grid.GetLength(1);
    const size_t n = static_cast<size_t>(t.width) * t.height;
    t.road.assign(n, -1);
    t.wall.assign(n, -1);
    engine::DotNetRandom random(seed);
    for (int x = 0; x < t.width; ++x) {
        for (int y = 0; y < t.height; ++y) {
            const int code = grid(x, y);
            const size_t i = static_cast<size_t>(x + y * t.width);
            if (code == RuinsCell::Wall) {
                // Drawn before the count is tested, so an empty list does not skip a step of the
                // sequence.
                const int v = random.Next(wallTileCount);
                if (wallTileCount > 0) t.wall[i] = v;
            } else if (RuinsCell::IsWalkable(code)) {
                const int v = random.Next(roadTileCount);
                if (roadTileCount > 0) t.road[i] = v;
            }
        }
    }
    return t;
}

#pragma once
// The tile painter's variant choice: which floor and wall variant each ruins cell gets. Seeded
// with the run's seed and walked in a fixed order, so every load paints the same tiles.
#include <vector>

#include "ruins/model/dungeon_generator.hpp"

struct TileVariants {
    int width = 0;
    int height = 0;
    // Variant index per cell at x + y * width; -1 where that layer has no tile.
    std::vector<int> road;
    std::vector<int> wall;
    int Road(int x, int y) const { return road[static_cast<size_t>(x + y * width)]; }
    int Wall(int x, int y) const { return wall[static_cast<size_t>(x + y * width)]; }
};

// Walls draw from the wall variants, floor, entrance and exit from the floor variants; void
// cells get no tile and no draw. An empty variant list still draws but leaves no tile.
TileVariants PaintTileVariants(const RuinsGrid& grid, int seed, int roadTileCount, int wallTileCount);

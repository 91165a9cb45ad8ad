// Building the ruins of one run: Generate plus the tile painter's variant draw.
#include <benchmark/benchmark.h>

#include "ruins/model/dungeon_generator.hpp"
#include "ruins/model/tile_variants.hpp"

namespace {

struct BenchLevel {
    // The constants below fill these fields by position, so reordering them would silently swap
    // numbers: exits stands before maxRooms, and attempts comes last.
    int width, height, exits, maxRooms, roomMin, roomMax, attempts;
};

// The largest shipped level (60 x 60, 17 rooms of 6..10, 600 attempts, 3 exits) and a 100 x 100 map.
constexpr BenchLevel kLargestShipped{60, 60, 3, 17, 6, 10, 600};
constexpr BenchLevel kHundred{100, 100, 3, 24, 6, 10, 1000};

void BuildRuins(benchmark::State& state, const BenchLevel& level) {
    int seed = 1;
    for (auto _ : state) {
        // A new generator in every pass keeps results of the last map out of the next one; its
        // construction is part of the measured time.
        DungeonGenerator g(level.width, level.height, seed);
        g.Configure({.roomAttempts = level.attempts,
                     .maxRooms = level.maxRooms,
                     .roomMinSize = level.roomMin,
                     .roomMaxSize = level.roomMax,
                     .exitQuantity = level.exits});
        g.Generate();
        auto tiles = PaintTileVariants(g.GetMap(), seed, 6, 6);
        // The road tiles and the protected cell count are handed to the benchmark library so that
        // the compiler cannot drop the work that made them.
        benchmark::DoNotOptimize(tiles.road.data());
        benchmark::DoNotOptimize(g.ProtectedCells.size());
        // Each pass gets another map, yet the sequence is the same in every run: 1, 38, 1185. The
        // remainder keeps the seed at or below 10000006, so the product with 31 fits in an int.
        seed = seed * 31 % 10000000 + 7;
    }
}

void BM_RuinsLargestShippedLevel(benchmark::State& state) { BuildRuins(state, kLargestShipped); }
void BM_Ruins100x100(benchmark::State& state) { BuildRuins(state, kHundred); }

BENCHMARK(BM_RuinsLargestShippedLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ruins100x100)->Unit(benchmark::kMicrosecond);

}  // namespace

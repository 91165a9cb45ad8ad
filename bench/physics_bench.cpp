// Physics and synthesiser costs: a fixed step of a busy ruins map, ray casts across it, and
// rendering one background track.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/synth.hpp"
#include "engine/physics/physics2d.hpp"

namespace {

using namespace engine;

// A 60 x 75 map with a wall border and scattered pillars, 40 monsters and 60 container triggers.
void BuildRuins(PhysicsWorld2D& w) {
    const int W = 60, H = 75;
    std::vector<std::uint8_t> cells(W * H, 0);
    // Cells lie row by row, one byte each, with (x, y) at y * W + x. Pillars stand at x = 3, 10,
    // 17 and so on, in rows 2, 7, 12 and so on.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            cells[y * W + x] = x == 0 || y == 0 || x == W - 1 || y == H - 1 || (x % 7 == 3 && y % 5 == 2);
    w.AddTiles({0, 0}, 1, W, H, cells);
    // The remainders scatter the monsters inside the border without random numbers, so every run
    // has the same map. Monster 5 starts at (12.5, 17.5) with velocity (1, 0); every ninth one,
    // from monster 4 on, starts at rest.
    for (int i = 0; i < 40; ++i) {
        Collider2D* m = w.AddCircle({2.5f + (i * 13) % 55, 2.5f + (i * 17) % 70}, 0.4f);
        w.AddBody(m)->velocity = {(i % 3) - 1.0f, ((i / 3) % 3) - 1.0f};
    }
    for (int i = 0; i < 60; ++i) {
        Collider2D* t = w.AddBox({1.5f + (i * 11) % 57, 1.5f + (i * 7) % 72}, {1, 1});
        t->isTrigger = true;
    }
}

// The world is built once and each step carries on from the last, so the load shifts as the bodies
// move.
void BM_PhysicsStepBusyRuins(benchmark::State& state) {
    PhysicsWorld2D w;
    BuildRuins(w);
    for (auto _ : state) w.Step(0.02f);
}
BENCHMARK(BM_PhysicsStepBusyRuins);

void BM_RaycastAcrossRuins(benchmark::State& state) {
    PhysicsWorld2D w;
    BuildRuins(w);
    int i = 0;
    for (auto _ : state) {
        // Turns whole degrees into radians, one degree further per ray. The length of 100 exceeds
        // the map's diagonal of about 96.
        float a = (i++ % 360) * 0.0174533f;
        benchmark::DoNotOptimize(w.Raycast({30, 37}, {std::cos(a), std::sin(a)}, 100, LayerMask::All()));
    }
}
BENCHMARK(BM_RaycastAcrossRuins);

// Reading and parsing the recipe happen before the loop, so only the rendering is timed.
void BM_RenderMuseumTrack(benchmark::State& state) {
    std::ifstream in(std::filesystem::path(SEAL_SOURCE_DIR) / "content/audio/BGM_zhanting.json");
    std::stringstream ss;
    ss << in.rdbuf();
    synth::Recipe r;
    synth::ParseRecipe(ss.str(), r);
    for (auto _ : state) benchmark::DoNotOptimize(synth::Render(r, 44100));
}
BENCHMARK(BM_RenderMuseumTrack)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

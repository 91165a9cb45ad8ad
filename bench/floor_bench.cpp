// The floors themselves, so that every report lists them next to the figures they bound.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/text/fonts.hpp"
#include "floor.hpp"

namespace {

void BM_Floor_ThreeFramePasses(benchmark::State& state) {
    floors::FramePasses passes(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) passes.Run();
}
BENCHMARK(BM_Floor_ThreeFramePasses)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

// What start-up must at least do: read the fonts it uses and the imported tables.
void BM_Floor_ReadFontsAndTables(benchmark::State& state) {
    std::vector<std::filesystem::path> files;
    for (auto face : {engine::FontFace::Sans, engine::FontFace::Serif})
        if (auto f = engine::Fonts::Locate(face); !f.path.empty()) files.push_back(f.path);
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(SEAL_BINARY_DIR) + "/content/tables", ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::vector<char> buffer;
    std::size_t bytes = 0;
    for (auto _ : state) bytes = floors::ReadRaw(files, buffer);
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Floor_ReadFontsAndTables)->Unit(benchmark::kMillisecond);

}  // namespace

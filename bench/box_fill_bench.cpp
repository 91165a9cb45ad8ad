// Making a container's contents with the shipped tables: filling the largest purified kind to the
// brim (mythic first, at most 500 rounds) and a normal fill of the richest ordinary kind.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/model/config_manager.hpp"
#include "core/model/shared_random.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "ruins/model/box_rules.hpp"

namespace {

bool LoadTables() {
    engine::ResetAll();
    // Rolling a kind without affixes logs a warning per item; the console would dominate.
    engine::Log::SetConsole(false);
    SharedRandom::Seed(7);
    const auto dir = std::filesystem::path(SEAL_BINARY_DIR) / "content" / "tables";
    return std::filesystem::exists(dir) && ConfigManager::Instance().LoadFromDirectory(dir);
}

// The kind with the most cells among those that fill (or do not fill) to the brim.
const BoxDetails* LargestKind(bool fillAll) {
    const BoxDetails* best = nullptr;
    for (const BoxDetails& k : ConfigManager::Instance().BoxConfigs.GetItems())
        if (k.isFillInItems == fillAll &&
            (!best || k.width * k.height > best->width * best->height ||
             (k.width * k.height == best->width * best->height && k.items.size() > best->items.size())))
            best = &k;
    return best;
}

void BM_BoxFillAllLargestKind(benchmark::State& state) {
    if (!LoadTables()) return state.SkipWithError("imported tables not built");
    const BoxDetails* kind = LargestKind(true);
    if (!kind) return state.SkipWithError("no purified kind in the tables");
    GameInfo run;
    for (auto _ : state) {
        Inventory* inv = box_rules::CreateBoxItemsFillAll(run, "1_1", *kind, box_rules::NewContents(*kind));
        benchmark::DoNotOptimize(inv->GetOccupiedCellCount());
    }
}
BENCHMARK(BM_BoxFillAllLargestKind)->Unit(benchmark::kMicrosecond);

void BM_BoxNormalFill(benchmark::State& state) {
    if (!LoadTables()) return state.SkipWithError("imported tables not built");
    const BoxDetails* kind = LargestKind(false);
    GameInfo run;
    for (auto _ : state) {
        Inventory* inv = box_rules::CreateBoxItems(run, "1_1", *kind, box_rules::NewContents(*kind), {});
        benchmark::DoNotOptimize(inv->GetOccupiedCellCount());
    }
}
BENCHMARK(BM_BoxNormalFill)->Unit(benchmark::kMicrosecond);

}  // namespace

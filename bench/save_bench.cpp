// Save write and read of a large save: a full backpack and warehouse and 40 exhibits.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/model/config_manager.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "floor.hpp"

namespace fs = std::filesystem;

namespace {

void Fill(Inventory& inventory, const std::vector<const ItemDetails*>& kinds) {
    size_t next = 0;
    for (int misses = 0; misses < static_cast<int>(kinds.size()) && next < 100000; ++next) {
        const ItemDetails* kind = kinds[next % kinds.size()];
        auto placed = inventory.QuickPlace(kind->code, kind->width, kind->height, false,
                                           ItemProperty::Create(kind->code), 1);
        misses = placed.first ? 0 : misses + 1;
    }
}

struct LargeSave {
    fs::path dir;
    std::unique_ptr<SaveStore> store;

    LargeSave() {
        engine::Log::SetConsole(false);
        dir = fs::path(SEAL_BINARY_DIR) / "bench-tmp" / "save";
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::files::SetDataDir(dir);
        ConfigManager::Instance().LoadFromDirectory(fs::path(SEAL_BINARY_DIR) / "content" / "tables");
        store = std::make_unique<SaveStore>(dir);
        GameData::Bind(store.get());
        SaveData& save = store->CreateNewGame(false);
        std::vector<const ItemDetails*> kinds;
        for (const auto& row : ConfigManager::Instance().ItemConfigs.GetItems()) kinds.push_back(&row);
        if (kinds.empty()) return;
        Fill(save.playerInfo->inventory, kinds);
        Fill(save.museumInfo->inventory, kinds);
        auto exhibits = ConfigManager::Instance().ItemConfigs.GetExhibitsItems();
        for (int id = 0; id < 40 && !exhibits.empty(); ++id) {
            const ItemDetails* kind = exhibits[id % exhibits.size()];
            save.museumInfo->boothKeyValuePairs[id + 1] =
                BoothItem(kind->code, ItemProperty::Create(kind->code));
        }
        for (int code = 0; code < 200; ++code) save.museumInfo->collectedItemIds.push_back(1000 + code);
        store->SaveCurrentGame();
    }
    ~LargeSave() { GameData::Unbind(store.get()); }
};

LargeSave& Fixture() {
    static LargeSave fixture;
    return fixture;
}

// The whole save point: hooks, JSON text, temporary file, flush to disk, rename.
// Its floor: the same bytes written the safe way and nothing else (floors::SafeWrite).
void BM_SaveWrite(benchmark::State& state) {
    auto& f = Fixture();
    const std::string bytes = f.store->CurrentSaveText();
    const fs::path floorFile = f.dir / "floor.json";
    floors::VersusFloor versus(state, floors::Seconds([&] { floors::SafeWrite(floorFile, bytes); }));
    for (auto _ : state) benchmark::DoNotOptimize(f.store->SaveCurrentGame());
    state.counters["bytes"] = static_cast<double>(fs::file_size(f.store->SavePath()));
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

// The floor alone, so the report lists it beside the figure it bounds.
void BM_Floor_SafeSaveWrite(benchmark::State& state) {
    auto& f = Fixture();
    const std::string bytes = f.store->CurrentSaveText();
    const fs::path floorFile = f.dir / "floor.json";
    for (auto _ : state) benchmark::DoNotOptimize(floors::SafeWrite(floorFile, bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Floor_SafeSaveWrite)->Unit(benchmark::kMillisecond);

// The same without the disk: the hooks and the JSON text.
void BM_SaveToText(benchmark::State& state) {
    auto& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.store->CurrentSaveText());
}
BENCHMARK(BM_SaveToText)->Unit(benchmark::kMillisecond);

// A load at start: read, parse, after-load hooks (grids rebuilt).
void BM_SaveRead(benchmark::State& state) {
    auto& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.store->LoadCurrentGame());
}
BENCHMARK(BM_SaveRead)->Unit(benchmark::kMillisecond);

}  // namespace

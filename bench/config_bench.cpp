// Start-up cost of the configuration: reading every table the import step wrote.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/model/config_manager.hpp"
#include "core/model/table_import.hpp"
#include "engine/base/log.hpp"

namespace {

const std::filesystem::path kBuiltTables = std::filesystem::path(SEAL_BINARY_DIR) / "content/tables";

void BM_LoadAllTables(benchmark::State& state) {
    if (!std::filesystem::exists(kBuiltTables / ConfigManager::kItemFile)) {
        state.SkipWithError("content tables not built (target seal-content)");
        return;
    }
    for (auto _ : state) {
        ConfigManager tables;
        bool ok = tables.LoadFromDirectory(kBuiltTables);
        // First lookups build the two indexes, which start-up pays for too.
        benchmark::DoNotOptimize(tables.ItemConfigs.GetItemDetailsByCode(0));
        benchmark::DoNotOptimize(tables.dialogueConfig.Get(0));
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

// The build-time import of the CSV sources, for comparison.
void BM_ImportAllCsv(benchmark::State& state) {
    const auto source = std::filesystem::path(SEAL_SOURCE_DIR) / "content/tables";
    engine::Log::SetConsole(false);  // the importer's lines would drown the report
    for (auto _ : state) {
        ConfigManager tables;
        TableImport::ImportAll(source, tables);
        benchmark::DoNotOptimize(tables.ItemConfigs.list.size());
    }
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_ImportAllCsv)->Unit(benchmark::kMillisecond);

}  // namespace

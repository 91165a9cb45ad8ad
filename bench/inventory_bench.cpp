// Grid placement: first fit into a nearly full backpack-sized grid, and filling a purified
// container to the brim (the fill-all loop, at most 500 rounds).
#include <benchmark/benchmark.h>

#include "core/model/config_manager.hpp"
#include "core/model/shared_random.hpp"
#include "core/model/utility.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "items/model/inventory.hpp"

namespace {

ItemDetails BenchKind(int code, int w, int h, ItemQuality q = ItemQuality::普通物品) {
    ItemDetails d;
    d.code = code;
    d.itemName = "物品";
    d.width = w;
    d.height = h;
    d.quality = q;
    d.minSealValue = 1;
    d.maxSealValue = 9;
    return d;
}

// A container's drop list over every shape, as the shipped tables have it.
std::vector<AppearItems> InstallBenchTables() {
    // Rolling a kind without affixes logs a warning per item; the console would dominate.
    engine::Log::SetConsole(false);
    // The seed follows the reset, so each benchmark begins with the same random sequence whatever
    // ran before it.
    engine::ResetAll();
    SharedRandom::Seed(7);
    auto& items = ConfigManager::Instance().ItemConfigs.list;
    const int shapes[][2] = {{1, 1}, {2, 1}, {1, 2}, {3, 1}, {1, 3}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
    std::vector<AppearItems> drops;
    int code = 1;
    // Two passes over the nine shapes give codes 1 to 18; the second pass repeats the shapes as
    // kinds of their own, so shape 1 x 1 is both code 1 and code 10.
    for (int copy = 0; copy < 2; ++copy) {
        for (const auto& s : shapes) {
            // Code 6 is the 2 x 2 shape of the first pass and the one mythic kind. FillAll asks
            // for it by number, so reordering the shapes changes what it places first.
            items.push_back(
                BenchKind(code, s[0], s[1], code == 6 ? ItemQuality::神话物品 : ItemQuality::普通物品));
            // Shapes of one or two cells weigh 200, larger ones 60. Per pass that is 3 x 200
            // against 6 x 60, so small shapes come up in about 62% of the draws.
            drops.push_back(AppearItems{code, s[0] * s[1] <= 2 ? 200 : 60});
            ++code;
        }
    }
    return drops;
}

void BM_FirstFitNearlyFullGrid(benchmark::State& state) {
    InstallBenchTables();
    Inventory inv;
    inv.Init(8, 6, "背包");
    // Every cell taken but the last two of the bottom row.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            if (!(y == 5 && x >= 6)) inv.Place(1, 1, 1, x, y, false, nullptr, 1);
    // The only gap is the 2 x 1 one at (6, 5), so the search has to get to the bottom row to find
    // it. Clearing the item again restores that gap; without it the next iteration would have no
    // room.
    for (auto _ : state) {
        auto [ok, rec] = inv.QuickPlace(2, 2, 1, false, nullptr, 1);
        benchmark::DoNotOptimize(ok);
        inv.ClearItemCells(rec->UniqueID());
    }
}
BENCHMARK(BM_FirstFitNearlyFullGrid);

// Places the mythic kind while the grid is still empty, then draws kinds by weight until nothing
// in the drop list fits or 500 rounds are over. Needs the tables of InstallBenchTables, since the
// lookup of code 6 is used unchecked.
void FillAll(Inventory& inv, const std::vector<AppearItems>& drops) {
    const SO_ItemConfigs& table = ConfigManager::Instance().ItemConfigs;
    auto guaranteed = table.GetItemDetailsByCode(6);
    auto [ok, first] = inv.QuickPlaceFirstItemGuaranteed(6, guaranteed->width, guaranteed->height, false,
                                                         ItemProperty::Create(6), 1);
    if (ok) first->SetLoadEnd(false);
    // The drop list holds a 1 x 1 kind, so a single free cell keeps the loop going. Rounds that
    // place nothing count too, which is why the cap bounds the work even when large shapes keep
    // being drawn.
    for (int round = 0; Inventory::CanPlaceAnyItem(inv, drops); ++round) {
        if (round >= 500) break;
        const AppearItems* pick = Utility::SelectItemByWeight(drops);
        const ItemDetails* kind = pick ? table.GetItemDetailsByCode(pick->code) : nullptr;
        if (!kind) continue;
        int w = kind->width, h = kind->height;
        bool turned = false;
        // Upright is tried first, then turned; a square looks the same turned, so it gets one try.
        // In a gap one wide and three high, a 3 x 1 item fails upright, fits as 1 x 3, and is
        // placed with w = 1 and h = 3.
        auto at = inv.FindFirstFit(w, h);
        if (!at && w != h) {
            at = inv.FindFirstFit(h, w);
            turned = at.has_value();
        }
        if (!at) continue;
        if (turned) std::swap(w, h);
        auto rec = inv.Place(kind->code, w, h, at->x, at->y, turned, ItemProperty::Create(kind->code), 1);
        rec->SetLoadEnd(false);
    }
}

// Tables and seed are set once, outside the timing, while creating the empty grid is part of each
// iteration.
void BM_FillAllContainer(benchmark::State& state) {
    auto drops = InstallBenchTables();
    for (auto _ : state) {
        Inventory inv;
        inv.inventoryType = InventoryType::遗迹;
        inv.Init(8, 6, "宝箱");
        FillAll(inv, drops);
        benchmark::DoNotOptimize(inv.GetOccupiedCellCount());
    }
}
BENCHMARK(BM_FillAllContainer)->Unit(benchmark::kMicrosecond);

// The grid is filled once beforehand. Each iteration then writes it to JSON text and parses that
// into a new inventory, so the figure is the sum of both directions.
void BM_SaveAndLoadFullGrid(benchmark::State& state) {
    auto drops = InstallBenchTables();
    Inventory inv;
    inv.inventoryType = InventoryType::遗迹;
    inv.Init(8, 6, "宝箱");
    FillAll(inv, drops);
    for (auto _ : state) {
        Inventory loaded;
        engine::json::Parse(engine::json::Dump(inv, false), loaded);
        benchmark::DoNotOptimize(loaded.GetOccupiedCellCount());
    }
}
BENCHMARK(BM_SaveAndLoadFullGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

// The inventory screen on the software renderer at 540 x 960: opening it over two full 8 x 6
// grids (both panels built and the first frame drawn), and one frame while an item is dragged
// over a full grid. The floor beside them is an idle frame of the same screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "items/inventory_screen.hpp"
#include "items/inventory_ui_manager.hpp"

namespace {

// 1 x 1 kinds with different names and qualities, so pictures and labels are not all one.
void InstallKinds() {
    ConfigManager::Reset();
    auto& c = ConfigManager::Instance();
    PlayerDetails level;
    level.Level = 1;
    level.survivalDays = 1;
    level.inventoryWidth = 8;
    level.inventoryHeight = 6;
    level.propCapacity = 3;
    c.PlayerConfigs.list = {level};
    const char* names[] = {"碎瓷片",   "凝固蜡油", "骨粉",   "乌鸦黑羽",
                           "咸水珍珠", "陨铁碎屑", "血琥珀", "圣者之泪"};
    for (int i = 0; i < 8; ++i) {
        ItemDetails d;
        d.code = 100 + i;
        d.itemName = names[i];
        d.quality = static_cast<ItemQuality>(i % 5);
        d.itemType = i % 2 ? ItemType::材料 : ItemType::垃圾;
        d.isOverlay = i % 2 == 1;
        d.price = 10.0f * (i + 1);
        c.ItemConfigs.list.push_back(d);
    }
}

void Fill(Inventory& grid, InventoryType type, const char* name) {
    grid = Inventory{};
    grid.inventoryType = type;
    grid.Init(8, 6, name);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 6; ++y) {
            const int code = 100 + (x + y) % 8;
            grid.Place(code, 1, 1, x, y, false, ItemProperty::Create(code), code % 2 ? 3 : 1);
        }
}

struct Screen {
    Screen() {
        rt = std::make_unique<engine::TestRuntime>(engine::TestRuntime::Options{.renderer = true});
        engine::Log::SetConsole(false);
        InstallKinds();
        store = std::make_unique<SaveStore>(rt->dataDir());
        store->CreateNewGame(false);
        GameData::Bind(store.get());
        Fill(*GameData::GetPlayerInventory(), InventoryType::背包, "背包");
        Fill(*GameData::GetMuseumInventory(), InventoryType::仓库, "仓库");
        engine::SceneManager::RegisterScene("Bench", [](engine::Scene& scene) {
            InventoryScreen::Build(ContentScenes::MakeCanvas(scene, "Canvas"), true);
        });
        rt->LoadScene("Bench");
        rt->Step();
    }
    ~Screen() {
        rt.reset();
        store.reset();
    }
    static InventoryUIManager& Mgr() { return *InventoryUIManager::Instance(); }
    std::unique_ptr<engine::TestRuntime> rt;
    std::unique_ptr<SaveStore> store;
};

void BM_InventoryOpenTwoFullGrids540x960(benchmark::State& state) {
    Screen s;
    s.Mgr().OpenFromMuseum(false);
    s.rt->Step();
    for (auto _ : state) {
        s.Mgr().OpenFromMuseum(false);
        s.rt->Step();
    }
}
BENCHMARK(BM_InventoryOpenTwoFullGrids540x960)->Unit(benchmark::kMicrosecond);

void BM_InventoryDragFrameOverFullGrid540x960(benchmark::State& state) {
    Screen s;
    s.Mgr().OpenFromMuseum(false);
    s.rt->Step();
    ItemUI* view = s.Mgr().itemUIDictionary.begin()->second.get();
    const engine::Vec2 from = engine::RectOf(view->gameObject())->ScreenRect().Center();
    const engine::RectF grid = engine::RectOf(s.Mgr().boxInventoryUI->cellsLayer.get())->ScreenRect();
    engine::Input::InjectPointerDown(-1, from);
    s.rt->Step();
    engine::Input::InjectPointerMove(-1, from + engine::Vec2{20, -20});
    s.rt->Step();
    int i = 0;
    for (auto _ : state) {
        // Across the full warehouse, a different cell each frame: a red preview every time.
        const float fx = static_cast<float>(i % 16) / 16.0f, fy = static_cast<float>((i / 16) % 12) / 12.0f;
        engine::Input::InjectPointerMove(-1, {grid.x + grid.w * fx, grid.y + grid.h * fy});
        s.rt->Step();
        ++i;
    }
    engine::Input::InjectPointerUp(-1, from);
    s.rt->Step();
}
BENCHMARK(BM_InventoryDragFrameOverFullGrid540x960)->Unit(benchmark::kMicrosecond);

// The floor: the same open screen drawn again with nothing changing.
void BM_InventoryFloor_IdleFrame540x960(benchmark::State& state) {
    Screen s;
    s.Mgr().OpenFromMuseum(false);
    s.rt->Step();
    for (auto _ : state) s.rt->Step();
}
BENCHMARK(BM_InventoryFloor_IdleFrame540x960)->Unit(benchmark::kMicrosecond);

}  // namespace

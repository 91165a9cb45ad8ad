// The ruins on the software renderer at 540 x 960: one whole frame of the largest shipped level
// with 20 figures, the lights, the shrinking circle, the minimap and the HUD; and building the
// tile layers plus the minimap texture. Each beside its floor: three full-frame memory passes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "floor.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/player.hpp"
#include "ruins/ruins_art.hpp"
#include "ruins/ruins_scene.hpp"
#include "ruins/tile_map_manager.hpp"
#include "tests/game/ruins_setup.hpp"
#include "ui/global_hint_manager.hpp"

namespace {

// Used for both the renderer and the floor's memory passes; the comparison only means something
// while the two cover the same number of pixels.
constexpr int kW = 540, kH = 960;

// False when the table directory is missing or fails to load. The benchmarks then skip with an
// error instead of measuring an empty level.
bool LoadTables() {
    const auto dir = std::filesystem::path(SEAL_BINARY_DIR) / "content" / "tables";
    return std::filesystem::exists(dir) && ConfigManager::Instance().LoadFromDirectory(dir);
}

// The largest level of the shipped tables.
const MapLevelDetails* LargestLevel() {
    // Levels are compared by area, and the strict comparison keeps the first of equals. The
    // pointer leads into the ConfigManager's own tables, and it stays null if they hold no level.
    const MapLevelDetails* best = nullptr;
    for (const MapDetails& m : ConfigManager::Instance().MapConfigs.GetList())
        for (const MapLevelDetails& l : m.mapLevelDetails)
            if (!best || l.createWidth * l.createHeight > best->createWidth * best->createHeight) best = &l;
    return best;
}

// The frame floor is three full-frame passes at 540x960 (x_floor; BM_Floor_ThreeFramePasses).

void BM_RuinsFrameLargestLevel540x960(benchmark::State& state) {
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = kW;
    options.height = kH;
    engine::TestRuntime rt(options);  // resets the process first: tables after it
    engine::Log::SetConsole(false);
    if (!LoadTables()) {
        state.SkipWithError("imported tables not built");
        return;
    }
    SaveStore& store = ruins_setup::StartServices();
    SaveData& save = store.CreateNewGame(false);
    const MapLevelDetails* level = LargestLevel();
    save.gameInfo.emplace();
    // Map, level and seed are stored before the Init calls, which take no arguments and so have to
    // find their input in the save. The fixed seed gives each run the same request.
    save.gameInfo->mapId = level->mapCode;
    save.gameInfo->mapLevelId = level->code;
    save.gameInfo->seed = 1;
    save.gameInfo->InitDungeonGenerator();
    save.gameInfo->InitBox();
    save.gameInfo->InitShrinkCoilInfo();
    rt.LoadScene("GameScene");
    // Raised by hand between loading the scene and waiting for the map.
    EventHandler::CallAfterSceneLoadEvent();
    // The instance is tested first because the predicate may run before the manager exists. Player
    // and GameManager are used only after this wait.
    rt.RunUntil([] { return TileMapManager::Instance() && TileMapManager::Instance()->IsBuilt(); });
    // Twenty figures around the explorer, as monsters would stand.
    const engine::Vector3 p = Player::Instance()->GetPosition();
    // Four rows of five, one unit apart, from 2 left and 2 below the player. Figure 12 has column
    // 2 and row 2 and so stands exactly on the player.
    for (int i = 0; i < 20; ++i) {
        auto* o = engine::GameObject::Create("Figure" + std::to_string(i));
        o->SetPosition({p.x + static_cast<float>(i % 5) - 2, p.y + static_cast<float>(i / 5) - 2, 0});
        auto* f = o->AddComponent<engine::FigureAnimation>();
        f->SetFigure(ruins_art::ExplorerFigure());
        f->SetAnimation(0, "move", true);
    }
    GameManager::Instance()->StartShrinkCoil();
    // A constant direction stands in for the player's input, so the timed frames include a player
    // being steered and not an idle scene.
    Player::scriptedInput = [] { return std::optional<RuinsVec2>(RuinsVec2{1, 0.3f}); };
    // Thirty untimed steps let the circle, the animations and the movement get going before
    // anything is measured.
    rt.Step(30);
    floors::FramePasses passes(kW, kH);
    // The floor is timed here, before the loop, in the same process and at the same frame size as
    // the frames it is compared with.
    floors::VersusFloor versus(state, floors::Seconds([&] { passes.Run(); }));
    for (auto _ : state) rt.Step();
    // The input hook is static and outlives this runtime; left set, it would go on steering the
    // player in whatever runs next in the process.
    Player::scriptedInput = nullptr;
}
BENCHMARK(BM_RuinsFrameLargestLevel540x960)->Unit(benchmark::kMicrosecond);

void BM_RuinsTileLayersAndMiniMapLargestLevel(benchmark::State& state) {
    engine::Log::SetConsole(false);
    if (!LoadTables()) {
        state.SkipWithError("imported tables not built");
        return;
    }
    const MapLevelDetails* level = LargestLevel();
    DungeonGenerator gen(level->createWidth, level->createHeight, 1);
    gen.Configure({.roomAttempts = level->roomAttempts,
                   .maxRooms = level->maxRooms,
                   .roomMinSize = level->roomMinSize,
                   .roomMaxSize = level->roomMaxSize,
                   .exitQuantity = level->exitQuantity});
    // The dungeon is generated once, outside the loop, so the figure covers only the tile layers
    // and the minimap.
    gen.Generate();
    engine::TestRuntime rt;
    auto* o = engine::GameObject::Create("TileMapManager");
    auto* ground = engine::GameObject::Create("Ground");
    auto* wall = engine::GameObject::Create("Wall");
    auto* tiles = o->AddComponent<TileMapManager>();
    // The manager is put together by hand, without the game scene, so both tilemaps and the
    // palette must be assigned before BuildTiles runs.
    tiles->groundTilemap = ground;
    tiles->wallTilemap = wall;
    tiles->tilePalette = SO_TilePalette::MakeDefault(level->mapCode);
    for (auto _ : state) {
        // The same manager is built again in every pass, so from the second pass on it starts with
        // the tiles of the pass before. The seed 1 matches the generator's.
        tiles->BuildTiles(gen, 1, level->mapCode);
        benchmark::DoNotOptimize(tiles->GenerateMiniMapTexture().get());
    }
    state.counters["minimapPixels"] = static_cast<double>(tiles->colors.pixels.size());
}
BENCHMARK(BM_RuinsTileLayersAndMiniMapLargestLevel)->Unit(benchmark::kMicrosecond);

// The floor of the tile and minimap build: writing the minimap's pixels once and copying them.
void BM_RuinsFloor_MiniMapPixelsLargestLevel(benchmark::State& state) {
    if (!LoadTables()) {
        state.SkipWithError("imported tables not built");
        return;
    }
    const MapLevelDetails* level = LargestLevel();
    DungeonGenerator gen(level->createWidth, level->createHeight, 1);
    // Room settings keep their defaults, since only the width and height of the map are used
    // below.
    gen.Configure({.exitQuantity = level->exitQuantity});
    gen.Generate();
    // 32 x 32 pixels for each cell: a 60 x 60 map gives 3686400. The cast on the first factor
    // makes the whole product a size_t.
    const std::size_t n = static_cast<std::size_t>(gen.GetMap().Width()) * 32 * gen.GetMap().Height() * 32;
    std::vector<std::uint32_t> a(n), b(n);
    std::uint32_t v = 1;
    for (auto _ : state) {
        // The fill value changes with every pass, so no pass writes the same data as the one
        // before.
        std::fill(a.begin(), a.end(), v++);
        std::memcpy(b.data(), a.data(), n * sizeof(std::uint32_t));
        // Together with ClobberMemory this makes the compiler treat the copy as read, so the fill
        // and the copy must really happen.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RuinsFloor_MiniMapPixelsLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

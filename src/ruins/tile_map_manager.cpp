/*
 * Turns a generated dungeon grid into the scene's ground and wall layers, the wall collider and a
 * minimap texture. Start and the scene-load event both lead to one guarded build routine, which
 * waits a frame, takes the generator from the current run, fills the layers and then announces the
 * map. The minimap is painted into an image in memory, and later box and exit markers are drawn
 * into that same image and uploaded again, so they do nothing until it has been painted once. The
 * generator is borrowed through a plain pointer and has to outlive its use here.
 */
#include "ruins/tile_map_manager.hpp"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/runtime.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/model/tile_variants.hpp"
#include "ruins/ruins_art.hpp"
#include "ui/global_hint_manager.hpp"

// Compares sizes alone; the memcpy in UploadMiniMap also needs both types to hold their channels
// in the same order.
static_assert(sizeof(MiniMapRgba) == sizeof(engine::Color), "minimap pixels copy straight into textures");

void SO_TilePalette::RegisterAll(const std::vector<int>& mapCodes) {
    for (int code : mapCodes) {
        const std::string path = "Palette/" + std::to_string(code);
        // A palette already present under this path is kept, so calling this again with the same
        // codes changes nothing.
        if (engine::Resources::Exists(path)) continue;
        // The code is captured by value because the loader can run after this loop has ended.
        engine::Resources::Register<SO_TilePalette>(path, [code] { return MakeDefault(code); });
    }
}

std::shared_ptr<SO_TilePalette> SO_TilePalette::MakeDefault(int mapCode) {
    auto p = std::make_shared<SO_TilePalette>();
    ruins_art::TileSet set = ruins_art::TilesForMap(mapCode);
    p->roadTiles = std::move(set.roadTiles);
    p->wallTiles = std::move(set.wallTiles);
    p->exitInstancePrefab = [](engine::GameObject* parent) -> engine::GameObject* {
        auto* o = engine::GameObject::Create("ExitInstance", parent);
        auto* sprite = o->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = ruins_art::ExitGateSprite();
        sprite->SetSortingLayer("Default");
        sprite->sortingOrder = -50;
        return o;
    };
    return p;
}

// The fallback is not registered under the path, so each further call for a missing map logs and
// builds again. The result is not null in either case.
std::shared_ptr<SO_TilePalette> SO_TilePalette::LoadFor(int mapCode) {
    if (auto p = engine::Resources::Load<SO_TilePalette>("Palette/" + std::to_string(mapCode))) return p;
    engine::Log::Error("未找到指定tilePalette");
    return MakeDefault(mapCode);
}

void TileMapManager::OnSingletonAwake() {
    EventHandler::AfterSceneLoadEvent.Subscribe(this, &TileMapManager::OnAfterSceneLoad);
    EventHandler::ShowExitEvent.Subscribe(this, &TileMapManager::OnShowExit);
}

void TileMapManager::OnDestroy() {
    // Mirrors OnSingletonAwake: the registered instance made the subscriptions, so it is the one
    // to remove them.
    if (!IsRegisteredInstance()) return;
    EventHandler::AfterSceneLoadEvent.Unsubscribe(this, &TileMapManager::OnAfterSceneLoad);
    EventHandler::ShowExitEvent.Unsubscribe(this, &TileMapManager::OnShowExit);
}

void TileMapManager::Start() { BeginBuild(); }
void TileMapManager::OnAfterSceneLoad() { BeginBuild(); }
void TileMapManager::OnShowExit() { DrawExit(); }

void TileMapManager::BeginBuild() {
    // The flag goes up before the routine starts and is not lowered in this class, so Start and
    // the scene-load event cannot run two builds. An inactive object leaves the flag down, which
    // lets a later call still start the build.
    if (buildStarted_ || !gameObject()->activeInHierarchy()) return;
    buildStarted_ = true;
    StartRoutine(Build());
}

engine::Routine TileMapManager::Build() {
    // References that were set beforehand are kept; the tag search fills just the empty ones.
    if (!groundTilemap) groundTilemap = engine::GameObject::FindWithTag("Ground");
    if (!Grid && groundTilemap) Grid = groundTilemap->parent();
    if (!wallTilemap) wallTilemap = engine::GameObject::FindWithTag("Wall");
    // The run is read after this wait, so one set up by another component during the same frame is
    // still found.
    co_await engine::NextFrame{};
    GameInfo* run = GameData::gameInfo();
    if (!run) {
        engine::Log::Warning("[遗迹] 没有进行中的探索，不生成地图");
        co_return;
    }
    // A run that already has a generator keeps it. When none can be made, the player is sent back
    // to the museum and the map-loaded event is not raised.
    if (!run->dungeonGenerator && !run->InitDungeonGenerator()) {
        engine::Log::ErrorF("[遗迹] 找不到地图 {0} 的关卡 {1}", run->mapId, run->mapLevelId);
        if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint("遗迹数据缺失，已返回博物馆");
        EventHandler::CallBackMuseumEvent();
        co_return;
    }
    BuildTiles(*run->dungeonGenerator, run->seed, run->mapId);
    // Raised last, so listeners find the layers, the collider and dungeonGenerator in place.
    EventHandler::CallAfterMapLoadSucEvent();
}

void TileMapManager::BuildTiles(const DungeonGenerator& generator, int seed, int mapCode) {
    // A palette set beforehand wins over mapCode.
    if (!tilePalette) tilePalette = SO_TilePalette::LoadFor(mapCode);
    dungeonGenerator = &generator;
    const RuinsGrid& grid = generator.GetMap();
    const int W = grid.GetLength(0), H = grid.GetLength(1);
    w = W;
    h = H;
    // The list sizes go in because the returned numbers index these two lists below; a negative
    // number means no tile in that layer.
    const TileVariants v = PaintTileVariants(grid, seed, static_cast<int>(tilePalette->roadTiles.size()),
                                             static_cast<int>(tilePalette->wallTiles.size()));
    auto ground = std::make_shared<engine::TileLayer>(W, H, ruins_art::kTilePixels, origin_);
    auto wall = std::make_shared<engine::TileLayer>(W, H, ruins_art::kTilePixels, origin_);
    std::vector<std::uint8_t> solid(static_cast<size_t>(W) * H, 0);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            if (int r = v.Road(x, y); r >= 0) ground->SetTile(x, y, tilePalette->roadTiles[r]);
            if (int k = v.Wall(x, y); k >= 0) wall->SetTile(x, y, tilePalette->wallTiles[k]);
            // Collision follows the grid and not the wall tiles, so a cell that is not walkable
            // blocks even without a wall picture. The layout is row by row: in a grid 10 wide,
            // cell (3, 2) is entry 23.
            solid[static_cast<size_t>(x + y * W)] = RuinsCell::IsWalkable(grid(x, y)) ? 0 : 1;
        }
    if (auto* g = groundTilemap.get()) {
        // An existing renderer is reused, so building again replaces its layer instead of stacking
        // a second one.
        auto* r = g->GetComponent<engine::TilemapRenderer>();
        if (!r) r = g->AddComponent<engine::TilemapRenderer>();
        r->layer = ground;
    }
    if (auto* o = wallTilemap.get()) {
        auto* r = o->GetComponent<engine::TilemapRenderer>();
        if (!r) r = o->AddComponent<engine::TilemapRenderer>();
        r->layer = wall;
        auto* col = o->GetComponent<engine::TilemapCollider2D>();
        if (!col) col = o->AddComponent<engine::TilemapCollider2D>();
        col->SetTiles(W, H, std::move(solid));
    }
    built_ = true;
}

engine::Vector3 TileMapManager::CellToWorld(Vector2Int cell) const {
    return {origin_.x + static_cast<float>(cell.x), origin_.y + static_cast<float>(cell.y), 0};
}

engine::Vec2 TileMapManager::CellToWorld2D(Vector2Int cell) const {
    return {origin_.x + static_cast<float>(cell.x), origin_.y + static_cast<float>(cell.y)};
}

Vector2Int TileMapManager::WorldToCell(engine::Vec2 world) const {
    // Floor and not a plain cast, which rounds towards zero: with the origin at 0, x = -0.2
    // belongs to cell -1, while a cast would give 0.
    return {static_cast<int>(std::floor(world.x - origin_.x)),
            static_cast<int>(std::floor(world.y - origin_.y))};
}

engine::TexturePtr TileMapManager::GenerateMiniMapTexture() {
    if (!dungeonGenerator) return tex;
    const RuinsGrid& grid = dungeonGenerator->GetMap();
    w = grid.Width();
    h = grid.Height();
    int limit = maxTextureSize;
    // A positive maxTextureSize overrides the renderer's own limit. If the renderer cannot be
    // asked, the limit stays at zero or below, meaning unknown.
    if (limit <= 0) {
        SDL_RendererInfo info{};
        if (SDL_Renderer* r = engine::Runtime::Renderer(); r && SDL_GetRendererInfo(r, &info) == 0)
            limit = std::min(info.max_texture_width, info.max_texture_height);
    }
    const int cellPx = minimap::CellPixelsFor(w, h, limit);
    maskW = maskH = cellPx;
    // Paint replaces the whole image, so known boxes and an exit already shown have to be drawn
    // again below.
    colors = minimap::Paint(grid, cellPx);
    ruinsSprite = ruins_art::BoxMarker(cellPx);
    exitSprite = ruins_art::ExitMarker(cellPx);
    if (GameInfo* run = GameData::gameInfo()) {
        for (const auto& [key, box] : run->BoxDatas()) {
            int x = 0, y = 0;
            if (TryParseCellKey(key, x, y)) minimap::DrawMarker(colors, ruinsSprite, x, y);
        }
        if (run->showExit)
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y)
                    if (grid(x, y) == RuinsCell::Exit) minimap::DrawMarker(colors, exitSprite, x, y);
    }
    // The texture object is replaced only when the size differs; otherwise those who hold it see
    // the new pixels.
    if (!tex || tex->Width() != colors.width || tex->Height() != colors.height)
        tex = engine::Texture::Create(colors.width, colors.height);
    tex->filter = engine::FilterMode::Point;
    UploadMiniMap();
    return tex;
}

void TileMapManager::UploadMiniMap() {
    if (!tex || colors.pixels.empty()) return;
    // The byte count comes from the image, so the texture must have the same size, which
    // GenerateMiniMapTexture ensures before uploading.
    std::memcpy(static_cast<void*>(tex->Pixels().data()), colors.pixels.data(),
                colors.pixels.size() * sizeof(MiniMapRgba));
    tex->Apply();
}

void TileMapManager::DrawBox(int x, int y) {
    if (colors.pixels.empty()) return;
    minimap::DrawMarker(colors, ruinsSprite, x, y);
    UploadMiniMap();
    EventHandler::CallMiniMapTexChanget();
}

void TileMapManager::DrawExit() {
    if (colors.pixels.empty() || !dungeonGenerator) return;
    for (const Room& room : dungeonGenerator->Rooms)
        if (room.isExit) minimap::DrawMarker(colors, exitSprite, room.CenterX(), room.CenterY());
    UploadMiniMap();
    EventHandler::CallMiniMapTexChanget();
}

namespace {
// A texture limit a test may set.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { TileMapManager::maxTextureSize = 0; });
}  // namespace

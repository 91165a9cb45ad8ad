#pragma once
// The ruins' tile layers, the wall collider, cell <-> world conversion and the minimap texture.
#include <functional>
#include <memory>
#include <vector>

#include "core/singleton_component.hpp"
#include "engine/base/types.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime/object.hpp"
#include "ruins/model/dungeon_generator.hpp"
#include "ruins/model/minimap_image.hpp"

namespace engine {
class TilemapRenderer;
class TilemapCollider2D;
}  // namespace engine

// A map's tile recipe: floor and wall variants and the exit object template. Loaded as
// "Palette/{mapCode}".
struct SO_TilePalette {
    std::vector<engine::SpritePtr> roadTiles;
    std::vector<engine::SpritePtr> wallTiles;
    std::function<engine::GameObject*(engine::GameObject* parent)> exitInstancePrefab;

    // Registers the code-drawn palettes of the shipped maps (and the default one).
    static void RegisterAll(const std::vector<int>& mapCodes);
    // The palette of a map; the default recipe (with an error logged) when the map has none.
    static std::shared_ptr<SO_TilePalette> LoadFor(int mapCode);
    static std::shared_ptr<SO_TilePalette> MakeDefault(int mapCode);
};

class TileMapManager : public SingletonComponent<TileMapManager> {
  public:
    int maskW = minimap::kCellPixels;
    int maskH = minimap::kCellPixels;
    MiniMapMarker exitSprite, ruinsSprite;
    MiniMapImage colors;
    engine::TexturePtr tex;
    std::shared_ptr<SO_TilePalette> tilePalette;
    const DungeonGenerator* dungeonGenerator = nullptr;
    int w = 0, h = 0;
    engine::Ref<engine::GameObject> wallTilemap, groundTilemap, Grid;

    bool IsBuilt() const { return built_; }

    // World position of the cell's lower-left corner, and the cell holding a world point.
    engine::Vector3 CellToWorld(Vector2Int cell) const;
    engine::Vec2 CellToWorld2D(Vector2Int cell) const;
    Vector2Int WorldToCell(engine::Vec2 world) const;

    engine::TexturePtr GenerateMiniMapTexture();
    void DrawBox(int x, int y);
    void DrawExit();
    // Largest texture side the renderer takes (0 when unknown).
    static inline int maxTextureSize = 0;

    // Builds the layers now from a generator (the scene's build does this one frame after loading).
    void BuildTiles(const DungeonGenerator& generator, int seed, int mapCode);

  protected:
    void OnSingletonAwake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnAfterSceneLoad();
    void OnShowExit();
    void BeginBuild();
    engine::Routine Build();
    void UploadMiniMap();
    bool buildStarted_ = false;
    bool built_ = false;
    engine::Vec2 origin_;
};

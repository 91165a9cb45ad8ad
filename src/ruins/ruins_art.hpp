#pragma once
// The ruins' code-drawn art: tile variants per map, the exit gate, the minimap markers, the
// explorer and the watcher figures. Tiles and figures come from the art kit (ui/art_kit.hpp).
#include <vector>

#include "engine/anim/figure.hpp"
#include "engine/render/texture.hpp"
#include "ruins/model/minimap_image.hpp"

namespace ruins_art {

struct TileSet {
    std::vector<engine::SpritePtr> roadTiles;
    std::vector<engine::SpritePtr> wallTiles;
};

constexpr int kTilePixels = 32;

// Floor and wall variants in the colours of the map; unknown maps get the default stone.
TileSet TilesForMap(int mapCode);
// The exit gate standing on a cell: one unit wide, its foot at the sprite's bottom centre.
engine::SpritePtr ExitGateSprite();
// The arrow that points the way to the exit.
engine::SpritePtr ExitArrowSprite();
// Minimap markers at the given size per cell.
MiniMapMarker BoxMarker(int cellPx);
MiniMapMarker ExitMarker(int cellPx);
// The curator: clips idle/move/die with the San suffixes "", "2", "3".
engine::FigureRecipePtr ExplorerFigure();
// What stands where the curator fell.
engine::FigureRecipePtr WatcherFigure();

}  // namespace ruins_art

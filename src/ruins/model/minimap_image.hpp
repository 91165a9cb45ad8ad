#pragma once
// The minimap's pixels: one block of cellPx x cellPx pixels per ruins cell in the walkable or
// wall colour, with container and exit markers stamped on. Rows are stored top-down (as
// textures are), so the map's bottom row of cells is the image's last block of rows.
#include <cstdint>
#include <vector>

#include "ruins/model/dungeon_generator.hpp"

struct MiniMapRgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(MiniMapRgba, MiniMapRgba) = default;
};

struct MiniMapImage {
    int width = 0;   // pixels
    int height = 0;  // pixels
    int cellPx = 32;
    std::vector<MiniMapRgba> pixels;  // top-down rows

    MiniMapRgba At(int x, int yFromBottom) const {
        return pixels[static_cast<size_t>(height - 1 - yFromBottom) * width + x];
    }
};

// A marker picture, top-down rows.
struct MiniMapMarker {
    int width = 0;
    int height = 0;
    std::vector<MiniMapRgba> pixels;
};

namespace minimap {
constexpr int kCellPixels = 32;
constexpr MiniMapRgba kWalkable{52, 61, 65, 255};
constexpr MiniMapRgba kWall{0, 0, 0, 200};
// 32 pixels per cell, or fewer (down to 1) when the image would exceed maxTextureSize.
int CellPixelsFor(int gridWidth, int gridHeight, int maxTextureSize);
// Paints every cell's block.
MiniMapImage Paint(const RuinsGrid& grid, int cellPx);
// Copies the marker's opaque pixels with its lower-left corner at the cell block's lower-left
// corner; what falls outside the image is dropped.
void DrawMarker(MiniMapImage& image, const MiniMapMarker& marker, int cellX, int cellY);
}  // namespace minimap

/*
 * Renders a ruins grid into pixels and stamps markers on it. Paint keeps the block size, such as
 * one from CellPixelsFor, in the image, and DrawMarker reads it back to find a cell, so both agree
 * on the scale. Both flip y, because cell rows count upward while pixel rows are stored downward.
 */
#include "ruins/model/minimap_image.hpp"

#include <algorithm>

namespace minimap {

int CellPixelsFor(int gridWidth, int gridHeight, int maxTextureSize) {
    // The 1 keeps the division valid for an empty grid. A side of 100 cells and a limit of 1024
    // give 10 pixels per cell.
    const int side = std::max({gridWidth, gridHeight, 1});
    if (maxTextureSize <= 0) return kCellPixels;
    return std::clamp(maxTextureSize / side, 1, kCellPixels);
}

MiniMapImage Paint(const RuinsGrid& grid, int cellPx) {
    MiniMapImage img;
    img.cellPx = std::max(cellPx, 1);
    const int w = grid.Width(), h = grid.Height();
    img.width = w * img.cellPx;
    img.height = h * img.cellPx;
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    if (img.pixels.empty()) return img;
    // One pixel row per cell row, copied down the block: the same colours, written once each.
    std::vector<MiniMapRgba> row(static_cast<size_t>(img.width));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const MiniMapRgba c = RuinsCell::IsWalkable(grid(x, y)) ? kWalkable : kWall;
            std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(x) * img.cellPx, img.cellPx, c);
        }
        // With 3 cell rows of 32 pixels, y = 0 starts at pixel row 64 and y = 2 at row 0.
        const int top = (h - 1 - y) * img.cellPx;
        for (int r = 0; r < img.cellPx; ++r)
            std::copy(row.begin(), row.end(),
                      img.pixels.begin() + static_cast<std::ptrdiff_t>(top + r) * img.width);
    }
    return img;
}

void DrawMarker(MiniMapImage& img, const MiniMapMarker& m, int cellX, int cellY) {
    const int left = cellX * img.cellPx;
    const int bottom = cellY * img.cellPx;  // pixel row from the bottom
    for (int my = 0; my < m.height; ++my) {
        // Marker row my (top-down) sits m.height - 1 - my rows above the block's bottom.
        const int yFromBottom = bottom + (m.height - 1 - my);
        if (yFromBottom < 0 || yFromBottom >= img.height) continue;
        const int iy = img.height - 1 - yFromBottom;
        for (int mx = 0; mx < m.width; ++mx) {
            const int ix = left + mx;
            if (ix < 0 || ix >= img.width) continue;
            const MiniMapRgba c = m.pixels[static_cast<size_t>(my) * m.width + mx];
            // Any alpha above 0 replaces the pixel whole, without blending; alpha 0 leaves the map
            // showing.
            if (c.a > 0) img.pixels[static_cast<size_t>(iy) * img.width + ix] = c;
        }
    }
}

}  // namespace minimap

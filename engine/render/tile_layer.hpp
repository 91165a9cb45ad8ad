#pragma once
// A grid of tile sprites drawn by chunks: each chunk of cells is baked into one texture when
// a cell in it changes, so a frame draws a handful of textures instead of every cell.
#include <vector>

#include "engine/render/camera_math.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/texture.hpp"

namespace engine {

class TileLayer {
  public:
    static constexpr int kChunk = 16;

    // Cell (0, 0) has its lower-left corner at origin; each cell is one world unit.
    TileLayer(int width, int height, int pixelsPerCell = 32, Vec2 origin = {0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    int PixelsPerCell() const { return ppc_; }
    Vec2 Origin() const { return origin_; }
    void SetOrigin(Vec2 o) { origin_ = o; }

    // Outside the grid: ignored / none.
    void SetTile(int x, int y, SpritePtr sprite);
    const SpritePtr& GetTile(int x, int y) const;
    void ClearAll();
    // Re-bakes every chunk on the next draw (after tile art changed in place).
    void RefreshAll();

    Color tint = Color::White();

    void Draw(Renderer2D& r, const CameraView& view);
    // Bakes dirty chunks without drawing (loading screens).
    void BakeDirty();

  private:
    struct Chunk {
        TexturePtr texture;
        bool dirty = true;
        bool empty = true;
        // On the software renderer: a copy at the screen's scale, since scaled copies are slow there.
        TexturePtr screen;
        int screenPx = 0;
        bool screenDirty = true;
    };
    Chunk& ChunkAt(int cx, int cy) { return chunks_[static_cast<std::size_t>(cy) * chunksX_ + cx]; }
    void Bake(int cx, int cy);
    // Samples the chunk's tiles into a square texture of px pixels per side.
    void BakeInto(int cx, int cy, Texture& out, int px);

    int width_, height_, ppc_;
    Vec2 origin_;
    int chunksX_, chunksY_;
    std::vector<SpritePtr> cells_;
    std::vector<Chunk> chunks_;
};

}  // namespace engine

/*
 * Keeps sprites in a flat row-by-row array and draws them through square chunk textures. Changing
 * a cell flags its chunk, and the next Draw or BakeDirty redraws the flagged chunks from the
 * cells. Draw visits just the chunks that overlap the camera's view and skips those found empty.
 * On a software renderer it may use a second texture per chunk, already sized for the screen, with
 * its own dirty flag that Bake raises.
 */
#include "engine/render/tile_layer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Later sizes use the clamped members, so a negative width gives an empty grid. Chunk counts round
// up: 40 cells make (40 + 15) / 16 = 3 chunks, the last covering 8 cells.
TileLayer::TileLayer(int width, int height, int ppc, Vec2 origin)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      ppc_(std::max(1, ppc)),
      origin_(origin),
      chunksX_((width_ + kChunk - 1) / kChunk),
      chunksY_((height_ + kChunk - 1) / kChunk),
      cells_(static_cast<std::size_t>(width_) * height_),
      chunks_(static_cast<std::size_t>(chunksX_) * chunksY_) {}

void TileLayer::SetTile(int x, int y, SpritePtr sprite) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    auto& cell = cells_[static_cast<std::size_t>(y) * width_ + x];
    // Compares pointers, so setting the same sprite again costs no re-bake. Art changed inside a
    // shared sprite goes unnoticed here and needs RefreshAll.
    if (cell == sprite) return;
    cell = std::move(sprite);
    ChunkAt(x / kChunk, y / kChunk).dirty = true;
}

const SpritePtr& TileLayer::GetTile(int x, int y) const {
    // Gives the out-of-grid case something to return by reference that outlives the call.
    static const SpritePtr none;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return none;
    return cells_[static_cast<std::size_t>(y) * width_ + x];
}

void TileLayer::ClearAll() {
    std::fill(cells_.begin(), cells_.end(), nullptr);
    RefreshAll();
}

void TileLayer::RefreshAll() {
    for (auto& c : chunks_) c.dirty = true;
}

// Each output pixel picks one source pixel, so the same cells can be baked at whatever px the
// caller wants. The texture passed in must be px by px, since px is also the row stride of dst.
void TileLayer::BakeInto(int cx, int cy, Texture& out, int px) {
    out.Fill(Color::Clear());
    auto& dst = out.Pixels();
    // Chunks on the right and top border may be cut off by the grid; the rest of their texture
    // stays clear.
    const int cw = std::min(kChunk, width_ - cx * kChunk), chh = std::min(kChunk, height_ - cy * kChunk);
    const float cell = static_cast<float>(px) / kChunk;
    for (int ly = 0; ly < chh; ++ly)
        for (int lx = 0; lx < cw; ++lx) {
            const SpritePtr& sp =
                cells_[static_cast<std::size_t>(cy * kChunk + ly) * width_ + cx * kChunk + lx];
            if (!sp || !sp->texture) continue;
            // Cell edges are rounded from the shared boundary, so neighbours leave no gap or
            // overlap. With px = 100 a cell is 6.25 wide: cell 0 covers 0 to 6 and cell 1 covers 6
            // to 13.
            const Texture& src = *sp->texture;
            // Row 0 of the chunk texture is its top; cell rows count up from the bottom.
            int x0 = static_cast<int>(std::lround(lx * cell)),
                x1 = static_cast<int>(std::lround((lx + 1) * cell));
            int y0 = static_cast<int>(std::lround((kChunk - 1 - ly) * cell));
            int y1 = static_cast<int>(std::lround((kChunk - ly) * cell));
            for (int y = y0; y < y1; ++y) {
                // The 0.5 samples at pixel centres, which keeps the result inside the sprite's
                // rectangle.
                int sy = static_cast<int>(sp->rect.y + (y - y0 + 0.5f) * sp->rect.h / std::max(1, y1 - y0));
                for (int x = x0; x < x1; ++x) {
                    int sx =
                        static_cast<int>(sp->rect.x + (x - x0 + 0.5f) * sp->rect.w / std::max(1, x1 - x0));
                    Color c = src.GetPixel(sx, sy);
                    if (c.a == 0) continue;
                    Color& d = dst[static_cast<std::size_t>(y) * px + x];
                    d = (c.a == 255 || d.a == 0) ? c : Color::Lerp(d, c.WithAlpha(255), c.a / 255.0f);
                }
            }
        }
    out.Apply();
}

void TileLayer::Bake(int cx, int cy) {
    Chunk& ch = ChunkAt(cx, cy);
    ch.dirty = false;
    // The screen-sized copy was made from the old cells, so it must be redone too.
    ch.screenDirty = true;
    if (!ch.texture) ch.texture = Texture::Create(kChunk * ppc_, kChunk * ppc_);
    ch.texture->filter = FilterMode::Point;
    // A chunk without sprites is not painted and its texture may hold old pixels. Draw must
    // therefore test empty before using it.
    ch.empty = true;
    const int cw = std::min(kChunk, width_ - cx * kChunk), chh = std::min(kChunk, height_ - cy * kChunk);
    for (int ly = 0; ly < chh && ch.empty; ++ly)
        for (int lx = 0; lx < cw; ++lx)
            if (cells_[static_cast<std::size_t>(cy * kChunk + ly) * width_ + cx * kChunk + lx]) {
                ch.empty = false;
                break;
            }
    if (!ch.empty) BakeInto(cx, cy, *ch.texture, kChunk * ppc_);
}

void TileLayer::BakeDirty() {
    for (int cy = 0; cy < chunksY_; ++cy)
        for (int cx = 0; cx < chunksX_; ++cx)
            if (ChunkAt(cx, cy).dirty) Bake(cx, cy);
}

void TileLayer::Draw(Renderer2D& r, const CameraView& view) {
    RectF vis = view.WorldBounds();
    // A cell is one world unit, so dividing by kChunk gives chunk indices. A view from 20 to 50
    // relative to the origin covers chunks 1 to 3. A view beside the grid leaves the first index
    // above the last, and the loops do nothing.
    int cx0 = std::max(0, static_cast<int>(std::floor((vis.x - origin_.x) / kChunk)));
    int cy0 = std::max(0, static_cast<int>(std::floor((vis.y - origin_.y) / kChunk)));
    int cx1 = std::min(chunksX_ - 1, static_cast<int>(std::floor((vis.Right() - origin_.x) / kChunk)));
    int cy1 = std::min(chunksY_ - 1, static_cast<int>(std::floor((vis.Top() - origin_.y) / kChunk)));
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
            Chunk& ch = ChunkAt(cx, cy);
            if (ch.dirty) Bake(cx, cy);
            if (ch.empty) continue;
            RectF world{origin_.x + cx * kChunk, origin_.y + cy * kChunk, static_cast<float>(kChunk),
                        static_cast<float>(kChunk)};
            RectF dst = view.WorldRectToScreen(world);
            // Snap edges to whole pixels so neighbouring chunks meet without seams.
            float x0 = std::floor(dst.x), y0 = std::floor(dst.y);
            dst = {x0, y0, std::ceil(dst.Right()) - x0, std::ceil(dst.Top()) - y0};
            int px = static_cast<int>(std::lround(kChunk * view.PixelsPerUnit()));
            // At 96 pixels per unit px is 1536, which differs from the 512 of a 32-pixel-per-cell
            // bake, so a screen copy is used. Above 2048 the chunk texture is scaled instead,
            // which bounds the memory per chunk.
            if (r.IsSoftware() && px > 0 && px <= 2048 && px != kChunk * ppc_) {
                // Zooming changes px and forces a new copy, while plain camera movement reuses the
                // old one.
                if (!ch.screen || ch.screenPx != px) {
                    ch.screen = Texture::Create(px, px);
                    ch.screen->filter = FilterMode::Point;
                    ch.screenPx = px;
                    ch.screenDirty = true;
                }
                if (ch.screenDirty) {
                    BakeInto(cx, cy, *ch.screen, px);
                    ch.screenDirty = false;
                }
                // Same size on screen as in the texture: a plain copy.
                r.DrawTexture(*ch.screen, {}, {x0, y0, static_cast<float>(px), static_cast<float>(px)}, tint);
                continue;
            }
            r.DrawTexture(*ch.texture, {}, dst, tint);
        }
}

}  // namespace engine

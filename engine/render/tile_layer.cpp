#include "engine/render/tile_layer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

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
    if (cell == sprite) return;
    cell = std::move(sprite);
    ChunkAt(x / kChunk, y / kChunk).dirty = true;
}

const SpritePtr& TileLayer::GetTile(int x, int y) const {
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

void TileLayer::Bake(int cx, int cy) {
    Chunk& ch = ChunkAt(cx, cy);
    ch.dirty = false;
    int cw = std::min(kChunk, width_ - cx * kChunk), chh = std::min(kChunk, height_ - cy * kChunk);
    if (!ch.texture) ch.texture = Texture::Create(kChunk * ppc_, kChunk * ppc_);
    ch.texture->filter = FilterMode::Point;
    ch.texture->Fill(Color::Clear());
    ch.empty = true;
    auto& px = ch.texture->Pixels();
    const int texW = kChunk * ppc_;
    for (int ly = 0; ly < chh; ++ly)
        for (int lx = 0; lx < cw; ++lx) {
            const SpritePtr& sp =
                cells_[static_cast<std::size_t>(cy * kChunk + ly) * width_ + cx * kChunk + lx];
            if (!sp || !sp->texture) continue;
            ch.empty = false;
            const Texture& src = *sp->texture;
            // Nearest sampling of the sprite's rectangle into the cell; row 0 of the chunk is its top.
            int baseX = lx * ppc_, baseY = (kChunk - 1 - ly) * ppc_;
            for (int py = 0; py < ppc_; ++py) {
                int sy = static_cast<int>(sp->rect.y + (py + 0.5f) * sp->rect.h / ppc_);
                for (int pxl = 0; pxl < ppc_; ++pxl) {
                    int sx = static_cast<int>(sp->rect.x + (pxl + 0.5f) * sp->rect.w / ppc_);
                    Color c = src.GetPixel(sx, sy);
                    if (c.a == 0) continue;
                    Color& d = px[static_cast<std::size_t>(baseY + py) * texW + baseX + pxl];
                    if (c.a == 255 || d.a == 0)
                        d = c;
                    else
                        d = Color::Lerp(d, c.WithAlpha(255), c.a / 255.0f);
                }
            }
        }
    ch.texture->Apply();
}

void TileLayer::BakeDirty() {
    for (int cy = 0; cy < chunksY_; ++cy)
        for (int cx = 0; cx < chunksX_; ++cx)
            if (ChunkAt(cx, cy).dirty) Bake(cx, cy);
}

void TileLayer::Draw(Renderer2D& r, const CameraView& view) {
    RectF vis = view.WorldBounds();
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
            r.DrawTexture(*ch.texture, {}, dst, tint);
        }
}

}  // namespace engine

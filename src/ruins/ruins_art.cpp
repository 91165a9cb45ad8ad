/*
 * Paints the ruins' small pictures in code when they are asked for. The gate and the arrow are
 * drawn on a shared texture and finished as sprites, while the minimap markers are drawn on a
 * local texture one cell in size and copied out as plain colour values. Tiles and figures are
 * handed through from the art kit. Shapes are laid down back to front, so the order of the fill
 * calls decides what stays visible.
 */
#include "ruins/ruins_art.hpp"

#include <array>
#include <cmath>
#include <string>

#include "engine/art/canvas.hpp"
#include "engine/art/noise.hpp"
#include "engine/art/palette.hpp"
#include "ui/art_kit.hpp"

using engine::Color;
using engine::RectF;
using engine::Sprite;
using engine::Texture;
using engine::Vec2;

namespace ruins_art {

namespace {

// Call it once the drawing is done, since it applies the pixels. At kTilePixels (32) per unit, a
// 24-pixel sprite measures 0.75 units.
engine::SpritePtr WholeSprite(engine::TexturePtr tex, const std::string& name, Vec2 pivot = {0.5f, 0.5f}) {
    tex->filter = engine::FilterMode::Point;
    tex->Apply();
    auto s = Sprite::Whole(std::move(tex), kTilePixels, name);
    s->pivot = pivot;
    return s;
}

// Copies the pixels in the texture's own order, so the marker outlives the local texture.
MiniMapMarker FromTexture(const Texture& t) {
    MiniMapMarker m;
    m.width = t.Width();
    m.height = t.Height();
    m.pixels.reserve(t.Pixels().size());
    for (const Color& c : t.Pixels()) m.pixels.push_back({c.r, c.g, c.b, c.a});
    return m;
}

}  // namespace

TileSet TilesForMap(int mapCode) {
    const art::MapTiles& tiles = art::TilesForMap(mapCode);
    return {tiles.floors, tiles.walls};
}

engine::SpritePtr ExitGateSprite() {
    // 32 by 48 pixels at 32 per unit give a gate 1 unit wide and 1.5 high.
    auto tex = Texture::Create(32, 48);
    // A lit archway: warm glow inside a stone frame.
    engine::art::RadialGradient(*tex, {16, 30}, 18, Color{255, 214, 140, 200}, Color{255, 170, 80, 0});
    // The stone goes over the glow, leaving the glow only around the frame.
    engine::art::FillRoundedRect(*tex, RectF{4, 8, 24, 40}, 10, Color::Hex("#5b4a36"));
    engine::art::FillRoundedRect(*tex, RectF{8, 12, 16, 36}, 7, Color::Hex("#f2c77a"));
    engine::art::VerticalGradient(*tex, RectF{9, 14, 14, 34}, Color::Hex("#fff1c8"), Color::Hex("#d9a35b"),
                                  6);
    engine::art::FillRect(*tex, RectF{2, 44, 28, 4}, Color::Hex("#2a2219"));
    return WholeSprite(tex, "exit", {0.5f, 0.0f});
}

engine::SpritePtr ExitArrowSprite() {
    auto tex = Texture::Create(24, 24);
    const std::array<Vec2, 3> tri{Vec2{12, 1}, Vec2{22, 20}, Vec2{2, 20}};
    engine::art::FillPolygon(*tex, tri, Color::Hex("#e3d4b9"));
    engine::art::Outline(*tex, 1.5f, Color{30, 20, 10, 200});
    return WholeSprite(tex, "arrow");
}

MiniMapMarker BoxMarker(int cellPx) {
    Texture t(cellPx, cellPx);
    const float s = static_cast<float>(cellPx);
    // Sizes are fractions of the cell: at 20 pixels the box starts at (4, 6) and is 12 by 9, with
    // its band 9 pixels down.
    engine::art::FillRoundedRect(t, RectF{s * 0.2f, s * 0.3f, s * 0.6f, s * 0.45f}, s * 0.08f,
                                 Color::Hex("#d9a35b"));
    engine::art::FillRect(t, RectF{s * 0.2f, s * 0.45f, s * 0.6f, s * 0.06f}, Color::Hex("#5c3b1e"));
    return FromTexture(t);
}

MiniMapMarker ExitMarker(int cellPx) {
    Texture t(cellPx, cellPx);
    const float s = static_cast<float>(cellPx);
    engine::art::FillCircle(t, {s * 0.5f, s * 0.5f}, s * 0.42f, Color::Hex("#e3d4b9"));
    engine::art::FillRoundedRect(t, RectF{s * 0.33f, s * 0.22f, s * 0.34f, s * 0.56f}, s * 0.12f,
                                 Color::Hex("#3a8f5a"));
    return FromTexture(t);
}

engine::FigureRecipePtr ExplorerFigure() { return art::CuratorFigure(); }

engine::FigureRecipePtr WatcherFigure() { return art::WatcherFigure(); }

}  // namespace ruins_art

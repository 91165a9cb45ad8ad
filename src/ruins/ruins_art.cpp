#include "ruins/ruins_art.hpp"

#include <array>
#include <cmath>
#include <string>

#include "engine/art/canvas.hpp"
#include "engine/art/noise.hpp"
#include "engine/art/palette.hpp"

using engine::Color;
using engine::RectF;
using engine::Sprite;
using engine::Texture;
using engine::Vec2;

namespace ruins_art {

namespace {

struct MapColors {
    Color floorA, floorB, grout, wallFace, wallTop, moss;
};

MapColors ColorsFor(int mapCode) {
    switch (mapCode) {
        case 102:  // the sunken dock: wet planks and green stone
            return {Color::Hex("#3b3a30"), Color::Hex("#4a4638"), Color::Hex("#1c1d18"),
                    Color::Hex("#23302c"), Color::Hex("#3e5149"), Color::Hex("#3f5a3a")};
        case 103:  // the black abbey: dark slate
            return {Color::Hex("#34313a"), Color::Hex("#403c47"), Color::Hex("#15131a"),
                    Color::Hex("#1f1c25"), Color::Hex("#3a3545"), Color::Hex("#4b3b52")};
        case 104:  // the star crater: scorched rock
            return {Color::Hex("#3d3029"), Color::Hex("#4d3b30"), Color::Hex("#1a1210"),
                    Color::Hex("#2b1c17"), Color::Hex("#563a2c"), Color::Hex("#6b3f2a")};
        default:  // the fog town and any other map: old stone and lamp-warm dust
            return {Color::Hex("#3f372d"), Color::Hex("#4c4235"), Color::Hex("#1b1611"),
                    Color::Hex("#262019"), Color::Hex("#4b3d2d"), Color::Hex("#3d4a33")};
    }
}

engine::SpritePtr WholeSprite(engine::TexturePtr tex, const std::string& name, Vec2 pivot = {0.5f, 0.5f}) {
    tex->filter = engine::FilterMode::Point;
    tex->Apply();
    auto s = Sprite::Whole(std::move(tex), kTilePixels, name);
    s->pivot = pivot;
    return s;
}

engine::SpritePtr FloorTile(const MapColors& c, int variant, int mapCode) {
    const int n = kTilePixels;
    auto tex = Texture::Create(n, n, c.grout);
    const auto seed = static_cast<std::uint32_t>(mapCode * 131 + variant * 17);
    // Two flagstones with a grout seam, stained by noise.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool seam =
                (y == 15 || y == 16) || (x == (y < 16 ? 10 + variant * 3 % 12 : 22 - variant % 9));
            if (seam) continue;
            float t = engine::noise::Fractal(x / 9.0f, y / 9.0f, 3, seed);
            Color base = Color::Lerp(c.floorA, c.floorB, t);
            if (engine::noise::Hash01(x, y, seed) > 0.93f) base = engine::Shade(base, -0.25f);
            tex->SetPixel(x, y, base);
        }
    if (variant % 3 == 2)
        for (int i = 0; i < 6; ++i)
            tex->SetPixel(6 + i, 24 + i / 2, engine::Shade(c.grout, 0.1f));  // a crack
    return WholeSprite(tex, "road" + std::to_string(variant));
}

engine::SpritePtr WallTile(const MapColors& c, int variant, int mapCode) {
    const int n = kTilePixels;
    auto tex = Texture::Create(n, n, c.wallFace);
    const auto seed = static_cast<std::uint32_t>(mapCode * 71 + variant * 29 + 5);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int row = y / 8;
            const int offset = (row % 2) * 6 + variant;
            const bool mortar = y % 8 == 7 || (x + offset) % 14 == 0;
            float t = engine::noise::Fractal(x / 7.0f, y / 7.0f, 2, seed);
            Color brick = Color::Lerp(c.wallFace, c.wallTop, t * 0.7f);
            if (variant % 2 == 1 && y > 22 && engine::noise::Hash01(x, y, seed) > 0.6f) brick = c.moss;
            tex->SetPixel(x, y, mortar ? c.grout : brick);
        }
    for (int x = 0; x < n; ++x) tex->SetPixel(x, 0, engine::Shade(c.wallTop, 0.25f));  // lit top edge
    return WholeSprite(tex, "wall" + std::to_string(variant));
}

MiniMapMarker FromTexture(const Texture& t) {
    MiniMapMarker m;
    m.width = t.Width();
    m.height = t.Height();
    m.pixels.reserve(t.Pixels().size());
    for (const Color& c : t.Pixels()) m.pixels.push_back({c.r, c.g, c.b, c.a});
    return m;
}

engine::FigurePart Part(std::string name, engine::PartShape shape, Vec2 center, Vec2 size, Color color,
                        std::string parent = {}) {
    engine::FigurePart p;
    p.name = std::move(name);
    p.parent = std::move(parent);
    p.shape = shape;
    p.center = center;
    p.size = size;
    p.radius = std::min(size.x, size.y) * 0.3f;
    p.color = color;
    p.outline = Color::Hex("#120e0a");
    p.outlineWidth = 0.035f;
    return p;
}

engine::ClipKey Key(float t, std::string part, std::optional<Vec2> offset, std::optional<Vec2> scale = {},
                    std::optional<float> rotation = {}) {
    engine::ClipKey k;
    k.t = t;
    k.part = std::move(part);
    k.offset = offset;
    k.scale = scale;
    k.rotation = rotation;
    return k;
}

}  // namespace

TileSet TilesForMap(int mapCode) {
    const MapColors c = ColorsFor(mapCode);
    TileSet set;
    for (int v = 0; v < 4; ++v) set.roadTiles.push_back(FloorTile(c, v, mapCode));
    for (int v = 0; v < 3; ++v) set.wallTiles.push_back(WallTile(c, v, mapCode));
    return set;
}

engine::SpritePtr ExitGateSprite() {
    auto tex = Texture::Create(32, 48);
    // A lit archway: warm glow inside a stone frame.
    engine::art::RadialGradient(*tex, {16, 30}, 18, Color{255, 214, 140, 200}, Color{255, 170, 80, 0});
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

engine::FigureRecipePtr ExplorerFigure() {
    using engine::PartShape;
    auto f = std::make_shared<engine::FigureRecipe>();
    f->name = "curator";
    f->parts.push_back(Part("shadow", PartShape::Ellipse, {0, 0.02f}, {0.62f, 0.16f}, Color{0, 0, 0, 110}));
    f->parts.back().outline.reset();
    f->parts.push_back(
        Part("legs", PartShape::RoundedRect, {0, 0.2f}, {0.34f, 0.36f}, Color::Hex("#2a2219")));
    f->parts.push_back(
        Part("coat", PartShape::RoundedRect, {0, 0.55f}, {0.52f, 0.56f}, Color::Hex("#5a4632")));
    f->parts.push_back(
        Part("scarf", PartShape::RoundedRect, {0, 0.8f}, {0.46f, 0.1f}, Color::Hex("#8c3b2e"), "coat"));
    f->parts.push_back(
        Part("head", PartShape::Ellipse, {0, 1.0f}, {0.38f, 0.38f}, Color::Hex("#e3d4b9"), "coat"));
    f->parts.push_back(
        Part("hat", PartShape::RoundedRect, {0, 1.18f}, {0.5f, 0.12f}, Color::Hex("#1f1a14"), "head"));
    f->parts.push_back(
        Part("lamp", PartShape::Ellipse, {-0.34f, 0.5f}, {0.16f, 0.2f}, Color::Hex("#f2c77a"), "coat"));
    f->parts.back().pivot = {0.3f, 0.1f};
    // Clips per San state: a steady walk, then a shakier one with a tint of dread.
    const std::array<std::pair<const char*, Color>, 3> states{std::pair{"", Color::White()},
                                                              std::pair{"2", Color{225, 205, 205}},
                                                              std::pair{"3", Color{200, 160, 165}}};
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto& [suffix, tint] = states[i];
        const float shake = 0.015f * static_cast<float>(i);
        engine::FigureClip idle{"idle" + std::string(suffix), 1.2f, {}};
        idle.keys = {Key(0, "coat", Vec2{0, 0}, Vec2{1, 1}),
                     Key(0.6f, "coat", Vec2{shake, -0.02f}, Vec2{1.03f, 0.97f}),
                     Key(1.2f, "coat", Vec2{0, 0}, Vec2{1, 1})};
        idle.keys.push_back(Key(0, "", std::nullopt));
        idle.keys.back().tint = tint;
        engine::FigureClip move{"move" + std::string(suffix), 0.6f, {}};
        move.keys = {
            Key(0, "", Vec2{0, 0}, {}, 0.0f),           Key(0.15f, "", Vec2{shake, 0.05f}, {}, -3.0f),
            Key(0.3f, "", Vec2{0, 0}, {}, 0.0f),        Key(0.45f, "", Vec2{-shake, 0.05f}, {}, 3.0f),
            Key(0.6f, "", Vec2{0, 0}, {}, 0.0f),        Key(0, "lamp", std::nullopt, {}, -12.0f),
            Key(0.3f, "lamp", std::nullopt, {}, 12.0f), Key(0.6f, "lamp", std::nullopt, {}, -12.0f)};
        move.keys[0].tint = tint;
        engine::FigureClip die{"die" + std::string(suffix), 1.2f, {}};
        die.keys = {Key(0, "", Vec2{0, 0}, Vec2{1, 1}, 0.0f),
                    Key(0.5f, "", Vec2{0, -0.05f}, Vec2{1.05f, 0.8f}, 0.0f),
                    Key(1.2f, "", Vec2{0.1f, -0.1f}, Vec2{1.1f, 0.35f}, -8.0f)};
        die.keys[0].tint = tint;
        die.keys.back().tint = Color{120, 110, 110};
        for (auto* clip : {&idle, &move, &die}) f->clips[clip->name] = *clip;
    }
    return f;
}

engine::FigureRecipePtr WatcherFigure() {
    using engine::PartShape;
    auto f = std::make_shared<engine::FigureRecipe>();
    f->name = "watcher";
    f->parts.push_back(Part("robe", PartShape::RoundedRect, {0, 0.9f}, {0.8f, 1.8f}, Color::Hex("#0e0b10")));
    f->parts.push_back(
        Part("hood", PartShape::Ellipse, {0, 1.85f}, {0.7f, 0.6f}, Color::Hex("#17121a"), "robe"));
    f->parts.push_back(
        Part("eye", PartShape::Ellipse, {0, 1.82f}, {0.32f, 0.12f}, Color::Hex("#d8313a"), "hood"));
    f->parts.back().outline.reset();
    engine::FigureClip idle{"idle", 2.0f, {}};
    idle.keys = {Key(0, "", Vec2{0, 0}), Key(1.0f, "", Vec2{0, 0.06f}), Key(2.0f, "", Vec2{0, 0})};
    idle.keys.push_back(Key(0, "eye", std::nullopt, Vec2{1, 1}));
    idle.keys.push_back(Key(1.0f, "eye", std::nullopt, Vec2{1.2f, 0.6f}));
    idle.keys.push_back(Key(2.0f, "eye", std::nullopt, Vec2{1, 1}));
    f->clips["idle"] = idle;
    return f;
}

}  // namespace ruins_art

#include "museum/museum_art.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/art/canvas.hpp"
#include "engine/text/text_render.hpp"
#include "items/model/item.hpp"
#include "museum/hall/hall_layout.hpp"

using engine::Color;
using engine::RectF;
using engine::Texture;
using engine::Vec2;
namespace art = engine::art;

namespace museum_art {
namespace {

constexpr float kLeft = -8.5f, kTop = 12.0f, kWidth = 17.0f, kHeight = 14.5f;

Vec2 Px(float wx, float wy) { return {(wx - kLeft) * kPixelsPerUnit, (kTop - wy) * kPixelsPerUnit}; }

std::vector<Vec2> Diamond(int x, int y, float shrink = 0) {
    const WorldPoint c = PathFinder::GridToWorld({x, y, 0});
    const float hw = 0.5f - shrink, hh = 0.25f - shrink * 0.5f;
    return {Px(c.x, c.y - hh), Px(c.x + hw, c.y), Px(c.x, c.y + hh), Px(c.x - hw, c.y)};
}

Color Mix(Color a, Color b, float t) {
    auto m = [t](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(std::lround(p + (q - p) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

engine::SpritePtr Finish(engine::TexturePtr tex, Vec2 pivot, float ppu = kPixelsPerUnit) {
    auto s = engine::Sprite::Whole(std::move(tex), ppu);
    s->pivot = pivot;
    return s;
}

// The hall's cells that belong to an area's floor (0 left hall, 1 right hall).
bool InFloorArea(int x, int y, int area) { return area == 0 ? y > x : x > y; }

void Wall(Texture& t, Vec2 a, Vec2 b, float height, Color top, Color bottom) {
    const std::vector<Vec2> poly{Px(a.x, a.y), Px(b.x, b.y), Px(b.x, b.y + height), Px(a.x, a.y + height)};
    art::FillPolygon(t, poly, bottom);
    // Darker upper band: a soft gradient made of thin slices.
    const int bands = 12;
    for (int i = 0; i < bands; ++i) {
        const float f0 = height * (0.35f + 0.65f * i / bands),
                    f1 = height * (0.35f + 0.65f * (i + 1) / bands);
        const std::vector<Vec2> slice{Px(a.x, a.y + f0), Px(b.x, b.y + f0), Px(b.x, b.y + f1),
                                      Px(a.x, a.y + f1)};
        art::FillPolygon(t, slice, Mix(bottom, top, static_cast<float>(i + 1) / bands));
    }
    // Wainscot rail and skirting.
    art::Line(t, Px(a.x, a.y + 1.05f), Px(b.x, b.y + 1.05f), 3, Color::Hex("#6b5034"));
    art::Line(t, Px(a.x, a.y + 0.12f), Px(b.x, b.y + 0.12f), 5, Color::Hex("#24190f"));
    art::Line(t, Px(a.x, a.y + height), Px(b.x, b.y + height), 4, Color::Hex("#8c6b3e"));
    // Pilasters.
    for (int i = 1; i < 8; ++i) {
        const float f = i / 8.0f;
        const Vec2 p{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
        art::Line(t, Px(p.x, p.y + 0.1f), Px(p.x, p.y + height - 0.05f), 2, Color::Hex("#2a1f15"));
    }
}

}  // namespace

Color QualityColor(ItemQuality q) {
    switch (q) {
        case ItemQuality::非凡道具:
            return Color::Hex("#6fa8dc");
        case ItemQuality::禁忌道具:
            return Color::Hex("#a678d8");
        case ItemQuality::圣级物品:
            return Color::Hex("#e8b04a");
        case ItemQuality::神话物品:
            return Color::Hex("#e0583c");
        default:
            return Color::Hex("#cfc6b4");
    }
}

engine::SpritePtr Hall(const HallLayout& layout) {
    auto tex = Texture::Create(static_cast<int>(kWidth * kPixelsPerUnit),
                               static_cast<int>(kHeight * kPixelsPerUnit));
    Texture& t = *tex;
    // Walls behind the floor.
    Wall(t, {-8, 4}, {0, 8}, 3.4f, Color::Hex("#1a140f"), Color::Hex("#3b2d21"));
    Wall(t, {0, 8}, {8, 4}, 3.4f, Color::Hex("#16110c"), Color::Hex("#33271c"));
    // Street and approach.
    const GridMarks marks = BuildGridDict(layout.grid);
    for (const auto& [cell, set] : marks) {
        const bool hall = set.contains(GridBoolProperty::isHallPath);
        const bool outside = set.contains(GridBoolProperty::isOutsidePath);
        if (!outside || hall) continue;
        const Color stone = (cell.x + cell.y) % 2 ? Color::Hex("#2b2824") : Color::Hex("#25221f");
        art::FillPolygon(t, Diamond(cell.x, cell.y), stone);
        art::FillPolygon(t, Diamond(cell.x, cell.y, 0.06f), Mix(stone, Color::Hex("#3a352e"), 0.5f));
    }
    // The two floor halls and the aisle between them.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            const bool odd = (x + y) % 2;
            Color base = x == y  ? Color::Hex("#4a3f33")
                         : y > x ? Color::Hex("#4b3524")
                                 : Color::Hex("#45321f");
            if (odd) base = Mix(base, Color::Hex("#1b1611"), 0.18f);
            art::FillPolygon(t, Diamond(x, y), Mix(base, Color::Hex("#120e0a"), 0.35f));
            art::FillPolygon(t, Diamond(x, y, 0.035f), base);
        }
    // Edges of the floor.
    art::Line(t, Px(0, 0), Px(8, 4), 3, Color::Hex("#8c6b3e"));
    art::Line(t, Px(0, 0), Px(-8, 4), 3, Color::Hex("#8c6b3e"));
    // The doormat at the entrance.
    art::FillPolygon(t, Diamond(0, 0, 0.08f), Color::Hex("#6b2e24"));
    return Finish(tex, {-kLeft / kWidth, 1 - kTop / kHeight});
}

engine::SpritePtr Case(BoothType type) {
    static std::map<BoothType, engine::SpritePtr> cache;
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    engine::SpritePtr s;
    if (type == BoothType::地面展柜) {
        // A plinth in isometric view with a glass box on top.
        auto tex = Texture::Create(72, 96);
        Texture& t = *tex;
        const Vec2 top{36, 52}, right{66, 67}, bottom{36, 82}, left{6, 67};
        const std::vector<Vec2> leftFace{left, bottom, {36, 94}, {6, 79}};
        const std::vector<Vec2> rightFace{bottom, right, {66, 79}, {36, 94}};
        art::FillPolygon(t, leftFace, Color::Hex("#5a4330"));
        art::FillPolygon(t, rightFace, Color::Hex("#3e2d20"));
        const std::vector<Vec2> cap{top, right, bottom, left};
        art::FillPolygon(t, cap, Color::Hex("#7a5c3e"));
        // Glass.
        const std::vector<Vec2> glassL{{10, 66}, {36, 79}, {36, 30}, {10, 17}};
        const std::vector<Vec2> glassR{{36, 79}, {62, 66}, {62, 17}, {36, 30}};
        art::FillPolygon(t, glassL, Color{170, 200, 210, 46});
        art::FillPolygon(t, glassR, Color{150, 180, 195, 34});
        art::Line(t, {10, 17}, {36, 4}, 1.5f, Color{220, 230, 235, 120});
        art::Line(t, {36, 4}, {62, 17}, 1.5f, Color{220, 230, 235, 120});
        art::Line(t, {10, 17}, {36, 30}, 1.5f, Color{220, 230, 235, 140});
        art::Line(t, {36, 30}, {62, 17}, 1.5f, Color{220, 230, 235, 140});
        art::Line(t, {36, 30}, {36, 79}, 1.2f, Color{220, 230, 235, 90});
        art::Line(t, {10, 17}, {10, 66}, 1.2f, Color{220, 230, 235, 90});
        art::Line(t, {62, 17}, {62, 66}, 1.2f, Color{220, 230, 235, 90});
        s = Finish(tex, {0.5f, 1 - 82.0f / 96});
    } else {
        // A framed niche hung on the wall, leaning with it.
        auto tex = Texture::Create(64, 84);
        Texture& t = *tex;
        const float lean = type == BoothType::左墙展柜 ? 1 : -1;
        auto P = [lean](float x, float y) { return Vec2{x, y - lean * (x - 32) * 0.5f}; };
        const std::vector<Vec2> frame{P(4, 18), P(60, 18), P(60, 78), P(4, 78)};
        const std::vector<Vec2> inner{P(10, 24), P(54, 24), P(54, 70), P(10, 70)};
        art::FillPolygon(t, frame, Color::Hex("#8c6b3e"));
        art::FillPolygon(t, inner, Color::Hex("#1d1510"));
        const std::vector<Vec2> shelf{P(10, 62), P(54, 62), P(54, 70), P(10, 70)};
        art::FillPolygon(t, shelf, Color::Hex("#5a4330"));
        art::Line(t, P(12, 26), P(52, 26), 1.5f, Color{220, 230, 235, 110});
        s = Finish(tex, {0.5f, 0.2f});
    }
    cache[type] = s;
    return s;
}

engine::SpritePtr Lampshade(ItemQuality quality, bool dark) {
    static std::map<std::pair<int, bool>, engine::SpritePtr> cache;
    const auto key = std::make_pair(static_cast<int>(quality), dark);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto tex = Texture::Create(40, 24);
    const std::vector<Vec2> shade{{8, 4}, {32, 4}, {38, 18}, {2, 18}};
    art::FillPolygon(*tex, shade, dark ? Color::Hex("#2a231c") : Color::Hex("#6b5034"));
    art::FillEllipse(*tex, {20, 19}, {15, 3.5f},
                     dark ? Color::Hex("#15110d") : Mix(QualityColor(quality), Color::White(), 0.5f));
    art::Line(*tex, {20, 0}, {20, 4}, 2, Color::Hex("#24190f"));
    auto s = Finish(tex, {0.5f, 0.2f});
    cache[key] = s;
    return s;
}

engine::SpritePtr LightCone(ItemQuality quality) {
    static std::map<int, engine::SpritePtr> cache;
    if (auto it = cache.find(static_cast<int>(quality)); it != cache.end()) return it->second;
    const int w = 80, h = 110;
    auto tex = Texture::Create(w, h);
    const Color c = QualityColor(quality);
    for (int y = 0; y < h; ++y) {
        const float f = static_cast<float>(y) / h;
        const float half = 8 + f * 30;
        const float alpha = 70 * (1 - f * 0.55f);
        for (int x = 0; x < w; ++x) {
            const float d = std::abs(x + 0.5f - w / 2.0f);
            if (d > half) continue;
            const float edge = std::clamp((half - d) / 6.0f, 0.0f, 1.0f);
            tex->Pixels()[static_cast<size_t>(y) * w + x] =
                c.WithAlpha(static_cast<std::uint8_t>(alpha * edge));
        }
    }
    art::FillEllipse(*tex, {w / 2.0f, h - 8.0f}, {30, 7}, c.WithAlpha(60));
    auto s = Finish(tex, {0.5f, 0.0f});
    cache[static_cast<int>(quality)] = s;
    return s;
}

engine::SpritePtr Veil(const HallLayout& layout, int area) {
    (void)layout;
    auto tex = Texture::Create(static_cast<int>(kWidth * kPixelsPerUnit),
                               static_cast<int>(kHeight * kPixelsPerUnit));
    Texture& t = *tex;
    const Color veil{8, 6, 5, 190};
    Vec2 centre;
    if (area == 0 || area == 1) {
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                if (InFloorArea(x, y, area)) art::FillPolygon(t, Diamond(x, y), veil);
        centre = area == 0 ? Vec2{-4, 4} : Vec2{4, 4};
    } else {
        const bool left = area == 2;
        const Vec2 a = left ? Vec2{-8, 4} : Vec2{0, 8}, b = left ? Vec2{0, 8} : Vec2{8, 4};
        const std::vector<Vec2> poly{Px(a.x, a.y), Px(b.x, b.y), Px(b.x, b.y + 3.4f), Px(a.x, a.y + 3.4f)};
        art::FillPolygon(t, poly, veil);
        centre = left ? Vec2{-4, 7.7f} : Vec2{4, 7.7f};
    }
    // Padlock.
    const Vec2 p = Px(centre.x, centre.y);
    art::Ring(t, {p.x, p.y - 14}, 11, 16, Color::Hex("#b08d57"));
    art::FillRoundedRect(t, RectF{p.x - 22, p.y - 12, 44, 36}, 6, Color::Hex("#b08d57"));
    art::FillRoundedRect(t, RectF{p.x - 18, p.y - 8, 36, 28}, 5, Color::Hex("#7a5c3e"));
    art::FillCircle(t, {p.x, p.y + 3}, 5, Color::Hex("#1b1611"));
    art::FillRect(t, RectF{p.x - 2, p.y + 4, 4, 10}, Color::Hex("#1b1611"));
    return Finish(tex, {-kLeft / kWidth, 1 - kTop / kHeight});
}

int TouristVariants() { return 4; }

engine::SpritePtr Tourist(int variant) {
    static std::map<int, engine::SpritePtr> cache;
    variant = std::clamp(variant, 0, TouristVariants() - 1);
    if (auto it = cache.find(variant); it != cache.end()) return it->second;
    const Color coats[] = {Color::Hex("#5b6b7a"), Color::Hex("#7a4b3a"), Color::Hex("#4f6b4a"),
                           Color::Hex("#6b5a7a")};
    const Color hats[] = {Color::Hex("#2a231c"), Color::Hex("#3a2f23"), Color::Hex("#e3d4b9"),
                          Color::Hex("#2a231c")};
    auto tex = Texture::Create(32, 72);
    Texture& t = *tex;
    art::FillEllipse(t, {16, 69}, {11, 3}, Color{0, 0, 0, 90});
    art::FillRoundedRect(t, RectF{10, 50, 5, 18}, 2, Color::Hex("#1d1711"));
    art::FillRoundedRect(t, RectF{17, 50, 5, 18}, 2, Color::Hex("#1d1711"));
    art::FillRoundedRect(t, RectF{6, 22, 20, 32}, 7, coats[variant]);
    art::FillCircle(t, {16, 14}, 8, Color::Hex("#d9b48f"));
    if (variant == 2)
        art::FillEllipse(t, {16, 8}, {9, 4}, hats[variant]);
    else
        art::FillRoundedRect(t, RectF{8, 3, 16, 6}, 3, hats[variant]);
    auto s = Finish(tex, {0.5f, 4.0f / 72});
    cache[variant] = s;
    return s;
}

engine::SpritePtr ItemIcon(int code, int sizePx) {
    static std::map<std::pair<int, int>, engine::SpritePtr> cache;
    if (auto it = cache.find({code, sizePx}); it != cache.end()) return it->second;
    const ItemDetails* d = FindItemKind(code);
    art::IconStyle style;
    style.size = sizePx;
    style.frame = QualityColor(d ? d->quality : ItemQuality::普通物品);
    std::string glyph = d && !d->itemName.empty() ? d->itemName : "?";
    // The first character (UTF-8).
    size_t n = 1;
    while (n < glyph.size() && (static_cast<unsigned char>(glyph[n]) & 0xC0) == 0x80) ++n;
    glyph = glyph.substr(0, n);
    engine::TextStyle ts;
    ts.face = engine::FontFace::Serif;
    ts.fontSize = static_cast<float>(sizePx) * 0.55f;
    ts.rich = false;
    ts.wrap = false;
    auto rendered = engine::RenderText(glyph, ts, 1.0f, 0);
    engine::TexturePtr tex;
    if (rendered && rendered->texture)
        tex = art::GlyphIcon(*rendered->texture, style);
    else
        tex = art::GlyphIcon(nullptr, style);
    auto s = engine::Sprite::Whole(tex, static_cast<float>(sizePx) * 2.2f);
    cache[{code, sizePx}] = s;
    return s;
}

engine::SpritePtr PollutedMark() {
    static engine::SpritePtr s;
    if (s) return s;
    auto tex = Texture::Create(40, 40);
    art::FillCircle(*tex, {20, 20}, 17, Color::Hex("#5c1c18"));
    art::Ring(*tex, {20, 20}, 13, 17, Color::Hex("#c44536"));
    art::FillCircle(*tex, {20, 20}, 6, Color::Hex("#c44536"));
    art::FillCircle(*tex, {20, 20}, 2.5f, Color::Hex("#120e0a"));
    s = engine::Sprite::Whole(tex, 80);
    return s;
}

}  // namespace museum_art

namespace museum_art {

std::shared_ptr<const engine::TextSpriteSheet> DigitSheet() {
    static std::shared_ptr<engine::TextSpriteSheet> sheet;
    if (sheet) return sheet;
    sheet = std::make_shared<engine::TextSpriteSheet>();
    for (int d = 0; d <= 10; ++d) {
        auto tex = Texture::Create(64, 88);
        art::FillRoundedRect(*tex, RectF{2, 2, 60, 84}, 10, Color::Hex("#3a2f23"));
        art::StrokeRoundedRect(*tex, RectF{2, 2, 60, 84}, 10, 3, Color::Hex("#b08d57"));
        engine::TextStyle ts;
        ts.face = engine::FontFace::Serif;
        ts.fontSize = 64;
        ts.rich = false;
        ts.wrap = false;
        auto glyph = engine::RenderText(d == 10 ? "?" : std::to_string(d), ts, 1.0f, 0);
        if (glyph && glyph->texture) {
            const float gw = glyph->size.x, gh = glyph->size.y;
            art::StampScaled(*tex, *glyph->texture, RectF{32 - gw / 2, 44 - gh / 2, gw, gh},
                             Color::Hex("#e3d4b9"), true);
        }
        sheet->sprites.push_back(engine::Sprite::Whole(tex, 100, "digit" + std::to_string(d)));
    }
    return sheet;
}

}  // namespace museum_art

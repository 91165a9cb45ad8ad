#include "museum/museum_art.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/art/canvas.hpp"
#include "engine/text/text_render.hpp"
#include "items/model/item.hpp"
#include "museum/hall/hall_layout.hpp"
#include "ui/art_kit.hpp"

using engine::Color;
using engine::RectF;
using engine::Texture;
using engine::Vec2;
namespace ea = engine::art;

namespace museum_art {
namespace {

constexpr float kLeft = -8.5f, kTop = 12.0f, kWidth = 17.0f, kHeight = 14.5f;
constexpr float kWallHeight = 3.4f;
constexpr float kRunnerHalfWidth = 0.36f;  // the aisle's rug, either side of x = 0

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
    tex->Apply();
    auto s = engine::Sprite::Whole(std::move(tex), ppu);
    s->pivot = pivot;
    return s;
}

// A picture that covers a part of the hall keeps only the box around what it shows (and a
// transparent pixel of margin, so that filtering at its edges stays the same), placed where it
// stood: a hall-sized texture held megabytes of transparent pixels.
engine::SpritePtr FinishTrimmed(const engine::TexturePtr& tex, Vec2 pivot) {
    const int w = tex->Width(), h = tex->Height();
    const auto& px = tex->Pixels();
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[static_cast<std::size_t>(y) * w + x].a != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0) return Finish(tex, pivot);
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(w, x1 + 1);
    y1 = std::min(h, y1 + 1);
    auto out = Texture::Create(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        std::copy_n(&px[static_cast<std::size_t>(y) * w + x0], x1 - x0,
                    &out->Pixels()[static_cast<std::size_t>(y - y0) * (x1 - x0)]);
    // The pivot counts up from the bottom edge, in fractions of the picture.
    const Vec2 at{(pivot.x * w - x0) / static_cast<float>(x1 - x0),
                  (pivot.y * h - (h - y1)) / static_cast<float>(y1 - y0)};
    return Finish(out, at);
}

// Source pixel at (u, v), wrapped: the kit's pieces tile.
Color Sample(const Texture& src, float u, float v) {
    const int w = src.Width(), h = src.Height();
    int x = static_cast<int>(std::floor(u)) % w, y = static_cast<int>(std::floor(v)) % h;
    if (x < 0) x += w;
    if (y < 0) y += h;
    return src.GetPixel(x, y);
}

// Lays src over the parallelogram origin + a·U + b·V (a, b in 0…1) of dst, src's top-left at
// the origin, U along src's rows repeated tilesU times and V down its columns.
void Warp(Texture& dst, const Texture& src, Vec2 origin, Vec2 U, Vec2 V, float tilesU = 1, float alpha = 1) {
    const float det = U.x * V.y - U.y * V.x;
    if (std::abs(det) < 1e-6f) return;
    const float xs[4] = {origin.x, origin.x + U.x, origin.x + V.x, origin.x + U.x + V.x};
    const float ys[4] = {origin.y, origin.y + U.y, origin.y + V.y, origin.y + U.y + V.y};
    const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
    const int x1 = std::min(dst.Width() - 1, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
    const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
    const int y1 = std::min(dst.Height() - 1, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f - origin.x, py = y + 0.5f - origin.y;
            const float a = (px * V.y - py * V.x) / det, b = (U.x * py - U.y * px) / det;
            if (a < 0 || a >= 1 || b < 0 || b >= 1) continue;
            Color c = Sample(src, a * tilesU * src.Width(), b * src.Height());
            c.a = static_cast<std::uint8_t>(c.a * alpha);
            if (c.a) dst.BlendPixel(x, y, c);
        }
}

// A hall wall from a to b (its foot), the kit's damask and wainscot laid along it.
void Wall(Texture& t, Vec2 a, Vec2 b, art::HallPiece piece) {
    const Vec2 foot = Px(a.x, a.y), top = Px(a.x, a.y + kWallHeight), end = Px(b.x, b.y);
    const Vec2 U{end.x - foot.x, end.y - foot.y}, V{foot.x - top.x, foot.y - top.y};
    auto tex = art::HallPicture(piece);
    // One panel of the picture per 1.6 units of wall, upright.
    const float length = std::abs(b.x - a.x);
    Warp(t, *tex, top, U, V, std::max(1.0f, std::round(length / 1.6f)));
    const art::MuseumStyle& s = art::MuseumColors();
    ea::Line(t, top, {top.x + U.x, top.y + U.y}, 5, s.wallTop);
    ea::Line(t, foot, end, 4, Mix(s.wood, Color::Black(), 0.6f));
}

void Pillar(Texture& t, Vec2 worldFoot) {
    auto tex = art::HallPicture(art::HallPiece::Pillar);
    const Vec2 foot = Px(worldFoot.x, worldFoot.y);
    const float h = (kWallHeight + 0.25f) * kPixelsPerUnit, w = h * tex->Width() / tex->Height();
    ea::StampScaled(t, *tex, RectF{foot.x - w / 2, foot.y - h + 6, w, h}, Color::White());
}

// The floor: herringbone in the left hall, chequered stone in the right, a runner between them.
void Floor(Texture& t) {
    auto left = art::HallPicture(art::HallPiece::FloorLeft);
    auto right = art::HallPicture(art::HallPiece::FloorRight);
    auto rug = art::HallPicture(art::HallPiece::Rug);
    const art::MuseumStyle& s = art::MuseumColors();
    constexpr float kCell = 64;  // source pixels per grid cell
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            const float wx = kLeft + (x + 0.5f) / kPixelsPerUnit, wy = kTop - (y + 0.5f) / kPixelsPerUnit;
            const float gx = wx + 2 * wy, gy = 2 * wy - wx;
            if (gx < 0 || gy < 0 || gx >= 16 || gy >= 16) continue;
            Color c;
            if (std::abs(wx) < kRunnerHalfWidth) {
                // The runner: the rug's width across, its length along the aisle.
                c = Sample(*rug, std::fmod((gx + gy) * 24.0f, static_cast<float>(rug->Width())),
                           (wx / (2 * kRunnerHalfWidth) + 0.5f) * (rug->Height() - 1));
            } else if (gy > gx) {
                c = Sample(*left, gx * kCell, gy * kCell * 0.5f);
            } else {
                c = Sample(*right, gx * kCell, gy * kCell * 0.5f);
            }
            // Darker towards the walls and the front: the lamps light the middle of each hall.
            const float back = std::clamp(std::max(gx, gy) / 16.0f, 0.0f, 1.0f);
            const float lit = 0.72f + 0.28f * std::sin(back * 3.14159f);
            c = Mix(Color::Black().WithAlpha(255), c, lit);
            c.a = 255;
            t.SetPixel(x, y, c);
        }
    // The walls' shadow on the floor and the brass edge of the front.
    for (int i = 0; i < 10; ++i) {
        const float d = i * 0.05f;
        const Color shade = Color{0, 0, 0, static_cast<std::uint8_t>(80 - i * 8)};
        ea::Line(t, Px(-8 + d * 2, 4 + d), Px(0, 8 - d * 2 + d), 3.5f, shade);
        ea::Line(t, Px(0, 8 - d * 2 + d), Px(8 - d * 2, 4 + d), 3.5f, shade);
    }
    ea::Line(t, Px(0, 0), Px(8, 4), 4, s.brass);
    ea::Line(t, Px(0, 0), Px(-8, 4), 4, s.brass);
}

Texture& Dark(Texture& t) {
    // An unlit lamp: the brass and glass in shadow, no glow.
    for (auto& c : t.Pixels()) {
        if (c.a < 200) {
            c.a = static_cast<std::uint8_t>(c.a * 0.15f);
        }
        c = {static_cast<std::uint8_t>(c.r * 0.3f), static_cast<std::uint8_t>(c.g * 0.32f),
             static_cast<std::uint8_t>(c.b * 0.28f), c.a};
    }
    return t;
}

engine::TexturePtr Copy(const engine::TexturePtr& src) {
    auto t = Texture::Create(src->Width(), src->Height());
    t->Pixels() = src->Pixels();
    return t;
}

}  // namespace

Color QualityColor(ItemQuality q) { return art::QualityColors(q).frame; }

engine::SpritePtr Hall(const HallLayout& layout) {
    // Opaque, on the screen's own black: an opaque picture is copied, not blended, which halves
    // its cost on the software renderer.
    auto tex = Texture::Create(static_cast<int>(kWidth * kPixelsPerUnit),
                               static_cast<int>(kHeight * kPixelsPerUnit), Color{0, 0, 0, 255});
    Texture& t = *tex;
    // Street and approach.
    const GridMarks marks = BuildGridDict(layout.grid);
    const art::MuseumStyle& s = art::MuseumColors();
    for (const auto& [cell, set] : marks) {
        const bool hall = set.contains(GridBoolProperty::isHallPath);
        const bool outside = set.contains(GridBoolProperty::isOutsidePath);
        if (!outside || hall) continue;
        const Color stone = (cell.x + cell.y) % 2 ? Color::Hex("#2b2824") : Color::Hex("#25221f");
        ea::FillPolygon(t, Diamond(cell.x, cell.y), stone);
        ea::FillPolygon(t, Diamond(cell.x, cell.y, 0.06f), Mix(stone, Color::Hex("#3a352e"), 0.5f));
    }
    Floor(t);
    Wall(t, {-8, 4}, {0, 8}, art::HallPiece::WallLeft);
    Wall(t, {0, 8}, {8, 4}, art::HallPiece::WallRight);
    Pillar(t, {0, 8});
    Pillar(t, {-8, 4});
    Pillar(t, {8, 4});
    // The doormat at the entrance.
    ea::FillPolygon(t, Diamond(0, 0, 0.04f), s.rugEdge);
    ea::FillPolygon(t, Diamond(0, 0, 0.1f), s.rug);
    return Finish(tex, {-kLeft / kWidth, 1 - kTop / kHeight});
}

engine::SpritePtr Case(BoothType type) {
    static std::map<BoothType, engine::SpritePtr> cache;
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    engine::SpritePtr s;
    if (type == BoothType::地面展柜) {
        // The kit's glass case on its plinth, one unit wide, its foot a little in front of the cell.
        auto tex = art::HallPicture(art::HallPiece::FloorCase);
        const float ppu = static_cast<float>(tex->Width());
        s = engine::Sprite::Whole(tex, ppu);
        s->pivot = {0.5f, 0.2f * ppu / static_cast<float>(tex->Height())};
    } else {
        // The kit's shadow box, sheared onto its wall.
        auto src = art::HallPicture(type == BoothType::左墙展柜 ? art::HallPiece::WallCaseLeft
                                                                : art::HallPiece::WallCaseRight);
        constexpr float ppu = 128, w = 0.9f, h = 0.8f, rise = w * 0.5f;
        auto tex = Texture::Create(static_cast<int>(w * ppu) + 2, static_cast<int>((h + rise) * ppu) + 2);
        const float slope = type == BoothType::左墙展柜 ? -1 : 1;  // pixels: y down
        const Vec2 origin{1, 1 + (slope < 0 ? rise * ppu : 0)};
        Warp(*tex, *src, origin, {w * ppu, slope * rise * ppu}, {0, h * ppu});
        // The box's centre sits 0.4 above the pivot.
        s = Finish(tex, {0.5f, 0.5f - 0.4f * ppu / static_cast<float>(tex->Height())}, ppu);
    }
    cache[type] = s;
    return s;
}

engine::SpritePtr Lampshade(ItemQuality quality, bool dark) {
    (void)quality;
    static std::map<bool, engine::SpritePtr> cache;
    if (auto it = cache.find(dark); it != cache.end()) return it->second;
    auto tex = Copy(art::HallPicture(art::HallPiece::Lamp));
    if (dark) Dark(*tex);
    auto s = Finish(tex, {0.5f, 0}, 220);
    cache[dark] = s;
    return s;
}

engine::SpritePtr LightCone(ItemQuality quality) {
    static std::map<int, engine::SpritePtr> cache;
    if (auto it = cache.find(static_cast<int>(quality)); it != cache.end()) return it->second;
    const int w = 80, h = 110;
    auto tex = Texture::Create(w, h);
    const Color c = Mix(art::QualityColors(quality).light, art::MuseumColors().lamp, 0.25f);
    for (int y = 0; y < h; ++y) {
        const float f = static_cast<float>(y) / h;
        const float half = 5 + f * 31;
        const float alpha = 95 * (0.35f + f * 0.65f) * (f < 0.08f ? f / 0.08f : 1);
        for (int x = 0; x < w; ++x) {
            const float d = std::abs(x + 0.5f - w / 2.0f);
            if (d > half) continue;
            const float edge = std::clamp((half - d) / (half * 0.6f), 0.0f, 1.0f);
            tex->Pixels()[static_cast<size_t>(y) * w + x] =
                c.WithAlpha(static_cast<std::uint8_t>(alpha * edge));
        }
    }
    ea::RadialGradient(*tex, {w / 2.0f, h - 8.0f}, 34, c.WithAlpha(90), c.WithAlpha(0));
    auto s = Finish(tex, {0.5f, 0.0f});
    cache[static_cast<int>(quality)] = s;
    return s;
}

engine::SpritePtr Veil(const HallLayout& layout, int area) {
    (void)layout;
    auto tex = Texture::Create(static_cast<int>(kWidth * kPixelsPerUnit),
                               static_cast<int>(kHeight * kPixelsPerUnit));
    Texture& t = *tex;
    const Color veil{8, 6, 5, 200};
    Vec2 centre;
    if (area == 0 || area == 1) {
        // The closed hall's floor up to the runner's edge.
        const float side = area == 0 ? -1 : 1;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) {
                const float wx = kLeft + (x + 0.5f) / kPixelsPerUnit, wy = kTop - (y + 0.5f) / kPixelsPerUnit;
                const float gx = wx + 2 * wy, gy = 2 * wy - wx;
                if (gx >= 0 && gy >= 0 && gx < 16 && gy < 16 && wx * side >= kRunnerHalfWidth)
                    t.SetPixel(x, y, veil);
            }
        centre = area == 0 ? Vec2{-4, 4} : Vec2{4, 4};
        // The rope along the closed hall's side of the aisle.
        auto rope = art::HallPicture(art::HallPiece::Rope);
        for (int i = 0; i < 3; ++i) {
            const Vec2 foot = Px(side * 0.75f, 1.6f + i * 2.2f);
            const float rw = 1.6f * kPixelsPerUnit, rh = rw * rope->Height() / rope->Width();
            ea::StampScaled(t, *rope, RectF{foot.x - rw / 2, foot.y - rh, rw, rh}, Color::White());
        }
    } else {
        const bool left = area == 2;
        const Vec2 a = left ? Vec2{-8, 4} : Vec2{0, 8}, b = left ? Vec2{0, 8} : Vec2{8, 4};
        const std::vector<Vec2> poly{Px(a.x, a.y), Px(b.x, b.y), Px(b.x, b.y + kWallHeight),
                                     Px(a.x, a.y + kWallHeight)};
        ea::FillPolygon(t, poly, veil);
        centre = left ? Vec2{-4, 7.7f} : Vec2{4, 7.7f};
    }
    // The kit's padlock; the price sits under it as a button.
    auto lock = art::IconPicture(art::Icon::Lock, 96);
    const Vec2 p = Px(centre.x, centre.y);
    ea::Stamp(t, *lock, static_cast<int>(p.x - lock->Width() / 2.0f),
              static_cast<int>(p.y - lock->Height() + 12));
    return FinishTrimmed(tex, {-kLeft / kWidth, 1 - kTop / kHeight});
}

int TouristVariants() { return art::TouristVariantCount(); }

engine::FigureRecipePtr TouristFigure(int variant) { return art::TouristFigure(variant); }

const FigureFrames& TouristFrames(int variant, const std::string& clip, bool facingRight) {
    static std::map<std::tuple<int, std::string, bool>, FigureFrames> cache;
    variant = ((variant % TouristVariants()) + TouristVariants()) % TouristVariants();
    const auto key = std::make_tuple(variant, clip, facingRight);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    FigureFrames f;
    const engine::FigureRecipePtr figure = TouristFigure(variant);
    constexpr int kFrames = 8, kHeightPx = 112;
    // The kit's stills are 0.78 of their height per figure unit, feet at 0.96 of it.
    constexpr float kUnitsTall = 1.05f, ppu = kHeightPx * 0.78f / kUnitsTall;
    f.length = figure ? std::max(0.05f, figure->ClipLength(clip)) : 1;
    for (int i = 0; i < kFrames && figure; ++i) {
        auto tex = art::FigureStill(figure, clip, f.length * i / kFrames, kHeightPx, facingRight);
        if (!tex) continue;
        auto sprite = engine::Sprite::Whole(tex, ppu);
        sprite->pivot = {0.5f, 0.04f};
        f.frames.push_back(std::move(sprite));
    }
    return cache.emplace(key, std::move(f)).first->second;
}

engine::SpritePtr ItemIcon(int code, int sizePx) {
    static std::map<std::pair<int, int>, engine::SpritePtr> cache;
    if (auto it = cache.find({code, sizePx}); it != cache.end()) return it->second;
    const ItemDetails* d = FindItemKind(code);
    ItemDetails unknown;
    unknown.itemName = "?";
    const art::ItemLook look = art::LookOf(d ? *d : unknown);
    // The kit's item picture, its longer side sizePx.
    const int cells = std::max(look.width, look.height);
    auto s = engine::Sprite::Whole(art::ItemPicture(look, std::max(8, sizePx / cells)),
                                   static_cast<float>(sizePx) * 2.2f);
    cache[{code, sizePx}] = s;
    return s;
}

engine::SpritePtr PollutedMark() {
    static engine::SpritePtr s;
    if (s) return s;
    auto tex = Texture::Create(40, 40);
    ea::FillCircle(*tex, {20, 20}, 17, Color::Hex("#5c1c18"));
    ea::Ring(*tex, {20, 20}, 13, 17, Color::Hex("#c44536"));
    ea::FillCircle(*tex, {20, 20}, 6, Color::Hex("#c44536"));
    ea::FillCircle(*tex, {20, 20}, 2.5f, Color::Hex("#120e0a"));
    s = engine::Sprite::Whole(tex, 80);
    return s;
}

}  // namespace museum_art

namespace museum_art {

std::shared_ptr<const engine::TextSpriteSheet> DigitSheet() { return art::DigitSheet(); }

}  // namespace museum_art

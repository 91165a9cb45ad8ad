/*
 * Paints item pictures, panel backgrounds and small marks into textures and keeps the sprites in
 * one shared cache. Picture, GridBackground, PanelBackground and Mark work alike: build a key from
 * the inputs, return the cached sprite if there is one, otherwise paint a texture, call Apply and
 * store the result. AtPixels takes a finished sprite and caches a copy at an exact size, which
 * ScreenPixels works out from canvas units. ClearCache empties the maps together and also runs as
 * a hook of the Game reset stage.
 */
#include "items/item_art.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/art/canvas.hpp"
#include "engine/base/reset.hpp"
#include "ui/art_kit.hpp"

using engine::Color;
using engine::RectF;
using engine::SpritePtr;
using engine::Texture;
using engine::TexturePtr;
using engine::Vec2;
namespace ea = engine::art;

namespace ItemArt {

namespace {

const Color kBone = Color::Hex("#e3d4b9");

// Each key holds the inputs that change the drawing, so an input added to a drawing function must
// join its key too, or old pictures come back for new requests. The panels and resampled maps are
// emptied when they grow past a limit; the other three grow until ClearCache.
struct Cache {
    std::map<std::tuple<int, int, int, bool>, SpritePtr> pictures;  // code, w, h, rotated
    std::map<std::tuple<int, int, int, int, int>, SpritePtr> grids;
    std::map<std::string, SpritePtr> marks;
    std::map<std::vector<int>, SpritePtr> panels;
    std::map<std::tuple<const Texture*, std::uint64_t, int, int>, SpritePtr> resampled;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

// White text coverage of one short string, or none without a font.
TexturePtr Glyph(const std::string& text, float pixelSize, engine::FontFace face = engine::FontFace::Serif) {
    engine::TextStyle style;
    style.face = face;
    style.fontSize = pixelSize;
    style.color = Color::White();
    style.wrap = false;
    style.rich = false;
    auto rendered = engine::RenderText(text, style, 1.0f, 0);
    return rendered ? rendered->texture : nullptr;
}

// The factor is capped at 1, so a small glyph keeps its size and a large one shrinks in
// proportion. A 40 x 50 glyph in a 34 x 34 box gets min(0.85, 0.68, 1) = 0.68 and lands as 27.2 x
// 34 around the centre. Without a rendered glyph the texture is left as it was.
void StampCentered(Texture& t, const TexturePtr& glyph, Vec2 centre, float maxW, float maxH, Color tint) {
    if (!glyph || glyph->Width() == 0 || glyph->Height() == 0) return;
    const float k = std::min({maxW / glyph->Width(), maxH / glyph->Height(), 1.0f});
    const float w = glyph->Width() * k, h = glyph->Height() * k;
    ea::StampScaled(t, *glyph, {centre.x - w / 2, centre.y - h / 2, w, h}, tint, true);
}

// The kit's picture of a kind; a turned kind is drawn on the turned footprint, so its glyph stays
// upright. A missing kind gets a plain frame with "?".
TexturePtr DrawPicture(const ItemDetails* d, bool rotated) {
    if (d) {
        art::ItemLook look = art::LookOf(*d);
        // Only the local look is turned, so a 1 x 3 kind is drawn as 3 x 1 and the details stay
        // untouched.
        if (rotated) std::swap(look.width, look.height);
        return art::ItemPicture(look, kCellPixels);
    }
    auto t = Texture::Create(kCellPixels, kCellPixels);
    ea::Stamp(*t, *art::QualityFrame(ItemQuality::普通物品, 1, 1, kCellPixels), 0, 0);
    const float W = static_cast<float>(kCellPixels);
    StampCentered(*t, Glyph("?", W * 0.5f), {W / 2, W / 2}, W * 0.6f, W * 0.6f, kBone);
    t->Apply();
    return t;
}

}  // namespace

Color QualityColor(ItemQuality quality) { return art::QualityColors(quality).frame; }

SpritePtr Picture(const ItemDetails* details, bool rotated) {
    // A missing kind is cached under code -1 with a 1 x 1 footprint. Width and height stand in the
    // key beside the code, so a kind whose footprint changes in the tables gets a new picture.
    const int code = details ? details->code : -1;
    const int w = details ? details->width : 1, h = details ? details->height : 1;
    auto key = std::make_tuple(code, w, h, rotated);
    auto& cache = TheCache().pictures;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    SpritePtr s =
        engine::Sprite::Whole(DrawPicture(details, rotated), 100.0f, rotated ? "item-turned" : "item");
    cache[key] = s;
    return s;
}

std::shared_ptr<const engine::TextSpriteSheet> DigitSheet() { return art::DigitSheet(); }

SpritePtr GridBackground(int w, int h, int cellPx, int spacingPx, int insetPx) {
    auto key = std::make_tuple(w, h, cellPx, spacingPx, insetPx);
    auto& cache = TheCache().grids;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // A step is one cell plus the gap after it; the last gap is taken off again. Two cells of 96
    // with spacing 2 and inset 4 give 8 + 98 * 2 - 2 = 202 pixels, and max keeps an empty grid at
    // 1 pixel or more.
    const int step = cellPx + spacingPx;
    auto t = Texture::Create(std::max(1, insetPx * 2 + step * w - spacingPx),
                             std::max(1, insetPx * 2 + step * h - spacingPx));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const RectF r{static_cast<float>(insetPx + step * x), static_cast<float>(insetPx + step * y),
                          static_cast<float>(cellPx), static_cast<float>(cellPx)};
            ea::VerticalGradient(*t, r, Color::Hex("#2e251b"), Color::Hex("#241d15"), 5);
            ea::StrokeRoundedRect(*t, r, 5, 1.5f, Color::Hex("#5a4630"));
        }
    }
    t->Apply();
    auto sprite = engine::Sprite::Whole(t, 100.0f, "grid");
    cache[key] = sprite;
    return sprite;
}

SpritePtr PanelBackground(const PanelLook& k) {
    // Lengths enter the key as whole hundredths, since floats that differ by a tiny rounding error
    // would otherwise miss the cache: 95.04 becomes 9504.
    auto q = [](float v) { return static_cast<int>(std::lround(v * 100)); };
    const std::vector<int> key{k.width,       k.height,  k.cols,    k.rows,      q(k.origin.x),
                               q(k.origin.y), q(k.cell), q(k.step), q(k.corner), q(k.edge)};
    auto& cache = TheCache().panels;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto t = Texture::Create(std::max(1, k.width), std::max(1, k.height));
    const RectF all{0, 0, static_cast<float>(k.width), static_cast<float>(k.height)};
    ea::VerticalGradient(*t, all, Color::Hex("#4b3d2d"), Color::Hex("#3a2f23"), k.corner);
    ea::StrokeRoundedRect(*t, all, k.corner, k.edge, Color::Hex("#8c6b3e"));
    const float r = std::max(2.0f, k.cell * 0.08f);
    for (int x = 0; x < k.cols; ++x)
        for (int y = 0; y < k.rows; ++y) {
            const RectF c{k.origin.x + k.step * x, k.origin.y + k.step * y, k.cell, k.cell};
            ea::VerticalGradient(*t, c, Color::Hex("#2e251b"), Color::Hex("#241d15"), r);
            ea::StrokeRoundedRect(*t, c, r, std::max(1.0f, k.cell / 40), Color::Hex("#5a4630"));
        }
    t->Apply();
    auto sprite = engine::Sprite::Whole(t, 100.0f, "panel");
    if (cache.size() > 32) cache.clear();
    cache[key] = sprite;
    return sprite;
}

SpritePtr Mark(const std::string& name) {
    auto& cache = TheCache().marks;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    TexturePtr t;
    if (name == "lock") {
        t = Texture::Create(64, 64);
        ea::FillRoundedRect(*t, {14, 28, 36, 28}, 5, Color::Hex("#b3a286"));
        ea::Ring(*t, {32, 28}, 9, 14, Color::Hex("#b3a286"));
        ea::FillRect(*t, {14, 28, 36, 4}, Color::Hex("#b3a286"));
        ea::FillCircle(*t, {32, 40}, 4, Color::Hex("#2a2219"));
    } else if (name == "glass") {
        t = Texture::Create(64, 64);
        ea::Ring(*t, {26, 26}, 14, 20, Color::Hex("#e3d4b9"));
        ea::FillCircle(*t, {26, 26}, 14, Color::Hex("#d9a35b").WithAlpha(60));
        ea::Line(*t, {40, 40}, {58, 58}, 8, Color::Hex("#e3d4b9"));
    } else if (name == "check") {
        t = Texture::Create(48, 48);
        ea::FillCircle(*t, {24, 24}, 22, Color::Hex("#d9a35b"));
        ea::Line(*t, {13, 25}, {21, 33}, 5, Color::Hex("#1b1611"));
        ea::Line(*t, {21, 33}, {36, 15}, 5, Color::Hex("#1b1611"));
    } else if (name == "unchecked") {
        t = Texture::Create(48, 48);
        ea::Ring(*t, {24, 24}, 18, 22, Color::Hex("#e3d4b9"));
        ea::FillCircle(*t, {24, 24}, 18, Color{0, 0, 0, 90});
    } else if (name == "polluted") {
        t = Texture::Create(48, 48);
        ea::FillCircle(*t, {24, 24}, 20, Color::Hex("#5c1c18"));
        StampCentered(*t, Glyph("污", 30), {24, 24}, 34, 34, Color::Hex("#e3d4b9"));
    } else if (name == "task") {
        t = Texture::Create(48, 48);
        ea::FillCircle(*t, {24, 24}, 20, Color::Hex("#9a5e2b"));
        StampCentered(*t, Glyph("祭", 30), {24, 24}, 34, 34, Color::Hex("#e3d4b9"));
    } else if (name == "search") {
        // An item still hidden by the search: a cloth over it, lighter than an empty cell so
        // that the covered shape reads, with a woven diagonal and a hem.
        t = Texture::Create(64, 64, Color::Clear());
        ea::FillRoundedRect(*t, {2, 2, 60, 60}, 6, Color::Hex("#4a3d2c"));
        // Each thread runs 64 right and 64 down, so the starts must begin at -64 for the stripes
        // to reach the lower left half. The hem is stroked afterwards, over their ends.
        for (int i = -64; i < 64; i += 10)
            ea::Line(*t, {float(i), 0}, {float(i + 64), 64}, 2, Color::Hex("#5a4a35"));
        ea::StrokeRoundedRect(*t, {2, 2, 60, 60}, 6, 2, Color::Hex("#8c6b3e"));
    } else {
        t = Texture::Create(8, 8, Color::Clear());
    }
    t->Apply();
    auto sprite = engine::Sprite::Whole(t, 100.0f, name);
    cache[name] = sprite;
    return sprite;
}

// A cell of 95.04 canvas units at a scale of 1.25 gives 118.8, cut to 118; rounding to 119 would
// make AtPixels produce a picture one pixel larger than the drawn size. A negative length gives 0,
// for which AtPixels returns its source.
int ScreenPixels(float canvasUnits, float scaleFactor) {
    // SDL's software copy truncates the destination size.
    return std::max(0, static_cast<int>(canvasUnits * scaleFactor));
}

SpritePtr AtPixels(const SpritePtr& sprite, int w, int h) {
    if (!sprite || !sprite->texture || w <= 0 || h <= 0) return sprite;
    const Texture& src = *sprite->texture;
    if (src.Width() == w && src.Height() == h) return sprite;
    // The version is part of the key, so a texture whose version has changed is resampled again.
    auto key = std::make_tuple(&src, src.Version(), w, h);
    auto& cache = TheCache().resampled;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Box-filtered downscale (or bilinear upscale) into a fresh texture of exactly that size.
    auto t = Texture::Create(w, h);
    const float sx = static_cast<float>(src.Width()) / w, sy = static_cast<float>(src.Height()) / h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each target pixel covers the source range from x0 up to but not including x1, and
            // max keeps at least one pixel in it. Shrinking 96 to 40 gives sx = 2.4, so x = 1
            // reads columns 2 and 3; enlarging 48 to 96 gives 0.5, so x = 3 reads column 1 alone.
            const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int yy = y0; yy < y1 && yy < src.Height(); ++yy)
                for (int xx = x0; xx < x1 && xx < src.Width(); ++xx) {
                    const Color c = src.GetPixel(xx, yy);
                    // Colours are weighted by alpha so that clear pixels do not darken the edges.
                    // One opaque red and one clear black pixel sum to r = 255, a = 1, n = 2: the
                    // result is full red at alpha 128.
                    const float ca = c.a / 255.0f;
                    r += c.r * ca, g += c.g * ca, b += c.b * ca, a += ca;
                    ++n;
                }
            // A fully clear block is skipped, which also avoids dividing by a = 0 below.
            if (n == 0 || a <= 0) continue;
            t->SetPixel(x, y,
                        Color{static_cast<std::uint8_t>(std::lround(r / a)),
                              static_cast<std::uint8_t>(std::lround(g / a)),
                              static_cast<std::uint8_t>(std::lround(b / a)),
                              static_cast<std::uint8_t>(std::lround(a / n * 255.0f))});
        }
    }
    t->Apply();
    auto out = engine::Sprite::Whole(t, sprite->pixelsPerUnit, sprite->name);
    if (cache.size() > 512) cache.clear();
    cache[key] = out;
    return out;
}

void ClearCache() { TheCache() = Cache{}; }

}  // namespace ItemArt

namespace {
// Item pictures drawn so far.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { ItemArt::ClearCache(); });
}  // namespace

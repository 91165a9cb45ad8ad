#include "items/item_art.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/art/canvas.hpp"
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

struct Cache {
    std::map<std::tuple<int, int, int, bool>, SpritePtr> pictures;  // code, w, h, rotated
    std::map<std::tuple<int, int, int, int, int>, SpritePtr> grids;
    std::map<std::string, SpritePtr> marks;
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
        // An item still hidden by the search: dark cloth with a faint weave.
        t = Texture::Create(64, 64, Color::Hex("#2b241b"));
        for (int i = -64; i < 64; i += 10)
            ea::Line(*t, {float(i), 0}, {float(i + 64), 64}, 2, Color::Hex("#3a3024"));
    } else {
        t = Texture::Create(8, 8, Color::Clear());
    }
    t->Apply();
    auto sprite = engine::Sprite::Whole(t, 100.0f, name);
    cache[name] = sprite;
    return sprite;
}

void ClearCache() { TheCache() = Cache{}; }

}  // namespace ItemArt
